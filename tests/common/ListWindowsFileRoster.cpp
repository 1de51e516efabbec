// The file rosters (general disbursement, payroll) in the catalogue: each
// opened through 打开名册 and worked through its roster buttons, which stand
// hidden on the payroll page but keep their commands.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/CardBin.h"
#include "framework/CMyEdit.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/CPayrollCreditAccountListDlg.h"
#include "rosters/CProxyReimbursementListDlg.h"
#include "rosters/RosterTestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace qf::test {

namespace {

class FileRosterWindow : public ListWindow {
public:
    bool KeepsReadLines() override { return true; }
    FileRosterWindow(CFileRosterPageDlg* page, QList<FieldValues> values, RowLimit limit)
        : m_page(page), m_values(std::move(values)), m_limit(std::move(limit))
    {
        // The card BINs of the fixture, for the 19-digit cards: a test may
        // make a second window before the first goes, and the last one to
        // go empties the table.
        if (++CardWindows() == 1) {
            ClearCardBinTable();
            WriteBytes(QDir(GetAppDirectory()).filePath(QStringLiteral("system/cardbin.txt")),
                       ReadBytes(FixturePath(QStringLiteral("cardbin/cardbin.txt"))));
            LoadCardBinTable();
        }
        m_page->resize(1100, 640);
        m_page->show();
    }
    ~FileRosterWindow() override
    {
        m_page.reset();
        if (--CardWindows() == 0)
            ClearCardBinTable();
    }

    CBaseDialog* Page() override { return m_page.get(); }

    QByteArray WholeSource() override
    {
        QString text;
        for (int i = 0; i < 3; ++i)
            text += QStringLiteral("|%1|N%2|1.00|5017|\r\n").arg(Account15(i)).arg(i);
        return AnsiCodec::encode(text);
    }
    // An account of three digits, which 确定 refuses: the open leaves the
    // record out and reads on.
    QByteArray RefusedLine() override { return "|123|R|1.00|5017|"; }
    void Open(const QString& path) override
    {
        if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            scripted->pushFile(path);
        m_page->m_btnOpen->click();
        // The first row chosen, as a clerk does before working on the list:
        // after a load that stopped early only that enables 删除 and 删除全部.
        if (m_page->m_list->GetItemCount() > 0)
            m_page->m_list->SetItemSelected(0, true);
    }

    CListControl* List() override { return m_page->m_list; }
    void PressAdd() override { m_page->m_btnNew->click(); }
    QAbstractButton* ModifyButton() override { return m_page->m_btnModify; }
    void PressOk() override { m_page->m_btnOk->click(); }
    QAbstractButton* OkButton() override { return m_page->m_btnOk; }
    void PressCancel() override { m_page->m_btnCancel->click(); }
    void ChangeField() override { m_page->m_editName->setText(QStringLiteral("Changed")); }
    void PressDelete() override { m_page->m_btnDelete->click(); }

    QAbstractButton* UnaskedSaveButton() override { return m_page->m_btnSave; }
    QAbstractButton* DeleteAllButton() override { return m_page->m_btnDeleteAll; }
    Prompt::Answer DeleteAllConfirmation() override { return Prompt::Answer::Ok; }
    QList<SaveDialog> SaveDialogs() override
    {
        QList<SaveDialog> dialogs{{m_page->m_btnSaveAs, QStringLiteral(".txt")}};
        // The payroll page's 导出 writes the transfer file.
        if (m_page->m_btnExport)
            dialogs.append({m_page->m_btnExport, QStringLiteral(".txt"), false});
        return dialogs;
    }

    QList<FileField> FileFields() override
    {
        QList<FileField> fields = AfterLeadingBar(FileFieldsOf(m_page->Table().fields, m_values));
        // The disbursement roster's amount place, which it never reads: a
        // row the clerk left alone keeps what the file held there.
        if (!m_page->m_editAmount)
            fields.append({QStringLiteral("金额"), 3, FieldKind::Amount});
        return fields;
    }
    // Every line gets a valid account of its own (field 1); the
    // disbursement roster's amount field is always ".00".
    RowLimit NewRowLimit() override { return m_limit; }
    QByteArray NumberedLine(int number) override { return LineWith(0, QString(), number); }
    QByteArray LineWith(int index, const QString& value, int number) override
    {
        QStringList fields{QString(), Account15(100 + number), QStringLiteral("N"),
                           m_page->m_editAmount ? QStringLiteral("1.00") : QStringLiteral(".00"),
                           QStringLiteral("5017"), QString()};
        fields[index] = value;
        return AnsiCodec::encode(fields.join(QLatin1Char('|')));
    }

private:
    static int& CardWindows()
    {
        static int windows = 0;
        return windows;
    }

    std::unique_ptr<CFileRosterPageDlg> m_page;
    QList<FieldValues> m_values;
    RowLimit m_limit;
};

template <typename Page>
ListWindowEntry FileRoster(const char* name, QList<FieldValues> values, ListWindow::RowLimit limit = {})
{
    return {name, [values, limit] { return std::make_unique<FileRosterWindow>(new Page, values, limit); }};
}

// Accounts the rosters take: own-bank personal accounts, 15 digits or a card
// of 19 under the fixture's card BINs.
QStringList ValidAccounts()
{
    return {Account15(1), Account15(99), QStringLiteral("6221881001234567871")};
}

} // namespace

void AddFileRosterListWindows(std::vector<ListWindowEntry>& windows)
{
    // Names and remarks are shown trimmed, the payroll roster's amounts
    // with two decimals and its purpose codes as 5017; a row the clerk did
    // not change is written back as it was read all the same.
    const FieldValues account{"账号", ValidAccounts()};
    // A remark longer than the clerk may type comes back whole.
    windows.push_back(FileRoster<CProxyReimbursementListDlg>(
        "DisbursementRoster", {account, {"备注", {QString(11, QChar(0x6C49))}}},
        {3000, QStringLiteral("已超过通用发放上限三千条!新增失败")}));
    // Its form stands hidden: no 新增.
    windows.push_back(FileRoster<CPayrollCreditAccountListDlg>(
        "PayrollRoster",
        {account, {"金额", {QStringLiteral("1500")}}, {"摘要码", {QStringLiteral("5017"), QStringLiteral("5001")}}}));
}

} // namespace qf::test
