#include "common/ListWindowCatalogue.h"

#include "common/PageControls.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CAccountListOfPaymentDlg.h"
#include "rosters/CollectionAgreement.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qf::test {

namespace {

// The collection-agreement page: 导入TXT opens, 导出TXT and 导出Excel ask
// for their files; it has no search, no save without a dialog and no
// 删除全部 (its before-import and leave saves are the writes without a
// dialog).
class AgreementWindow : public ListWindow {
public:
    AgreementWindow() : m_page(std::make_unique<CAccountListOfPaymentDlg>()) { m_page->show(); }

    CBaseDialog* Page() override { return m_page.get(); }

    QByteArray WholeSource() override
    {
        return AnsiCodec::encode(
            QStringLiteral("个人客户编号|个人客户姓名|缴费账号|证件类型|证件号码|联系方式|付方账号是否澜屿银行\r\n"
                           "C1|甲|6221|01|D1|138|1\r\n"
                           "C2|乙|6222|18|D2||1\r\n"
                           "C3|丙|6223|01|D3|139|1\r\n"));
    }
    // A document type outside the table.
    QByteArray RefusedLine() override { return AnsiCodec::encode(QStringLiteral("C9|癸|6229|99|D9||1")); }
    void Open(const QString& path) override
    {
        // The tests answer through the scripted prompt they installed.
        if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            scripted->pushFile(path);
        ClickControl(m_page.get(), 1552);
    }

    CListControl* List() override { return m_page->m_list; }
    void PressAdd() override { ClickControl(m_page.get(), 1333); }
    QAbstractButton* ModifyButton() override { return FindControl<QAbstractButton>(m_page.get(), 1335); }
    void PressOk() override { ClickControl(m_page.get(), 1334); }
    QAbstractButton* OkButton() override { return FindControl<QAbstractButton>(m_page.get(), 1334); }
    void PressCancel() override { ClickControl(m_page.get(), 1336); }
    void ChangeField() override { FindControl<QLineEdit>(m_page.get(), 1411)->setText(QStringLiteral("改过的姓名")); }
    void PressDelete() override { ClickControl(m_page.get(), 1337); }
    RowLimit NewRowLimit() override { return {5000, QStringLiteral("已超过代发工具上限五千条!新增失败")}; }
    QByteArray NumberedLine(int number) override
    {
        return LineWith(2, QStringLiteral("62%1").arg(number, 8, 10, QLatin1Char('0')), number);
    }

    // "信息尚未保存，是否退出该页面?": 是 leaves without a save. The save the
    // import question offers is the page's write without a dialog.
    bool LeaveQuestionSaves() override { return false; }

    QList<SaveDialog> SaveDialogs() override
    {
        return {{m_page->m_btnExportTxt, QStringLiteral(".txt")}, {m_page->m_btnExportExcel, QStringLiteral(".xlsx")}};
    }

    // The texts are shown and written trimmed, the contact as typed; the
    // document type and the own-bank answer travel as codes. "0" (他行) is no row 确定 takes.
    QList<FileField> FileFields() override
    {
        const QPair<QString, QString> kSpacesTrimmed{QStringLiteral("  两头有空格  "), QStringLiteral("两头有空格")};
        QStringList docTypes;
        for (const QString& name : agreement::DocTypeNames())
            docTypes << agreement::DocTypeCode(name);
        return FileFieldsOf(
            agreement::Fields(),
            {{"个人客户编号", {}, {kSpacesTrimmed}},
             {"个人客户姓名", {}, {kSpacesTrimmed}},
             {"缴费账号", {QStringLiteral("0000000000000000001"), QString(agreement::kAccountMaxDigits, QLatin1Char('9'))}},
             {"证件类型", docTypes},
             {"证件号码", {}, {kSpacesTrimmed}},
             {"联系方式", {QStringLiteral("01234567890"), QString()}},
             {"付方账号是否澜屿银行", {QStringLiteral("1")}}});
    }
    QByteArray FileHead() override { return AnsiCodec::encode(agreement::FileHeader()) + "\r\n"; }
    bool OpenWorkbook(const QString& path) override
    {
        if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            scripted->pushFile(path);
        ClickControl(m_page.get(), 1339);
        return true;
    }
    bool WorkbookHeading() override { return true; }

private:
    std::unique_ptr<CAccountListOfPaymentDlg> m_page;
};

} // namespace

void AddAgreementListWindows(std::vector<ListWindowEntry>& windows)
{
    windows.push_back({"CollectionAgreement", [] { return std::make_unique<AgreementWindow>(); }});
}

} // namespace qf::test
