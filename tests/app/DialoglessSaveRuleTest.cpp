// Every batch page with 打开TXT and a save that writes without a dialog:
// a file the import did not take whole (a refused record, a format error)
// is never overwritten by 保存 / 保存数据 or the leave question's save, which
// ask for a file instead; a file taken whole is written back unasked.
#include "bills/CBatchDigitalTicketDlg.h"
#include "bills/CBatchTicketDlg.h"
#include "counter/CGMAddAccountDlg.h"
#include "counter/CGMAddAllAccountDlg.h"
#include "counter/CGMKuaHangProxyPayrollDlg.h"
#include "counter/CGMProxyPayrollDlg.h"
#include "vuvuv/CBatchTansforAddAccountDlg.h"
#include "vuvuv/CBatchTansforKuahangDlg.h"
#include "vuvuv/CBatchTansforKuahangNDlg.h"
#include "vuvuv/CBatchTransforDlg.h"
#include "vuvuv/CProxyPayrollDlg.h"
#include "vuvuv/CProxyReimbursementDlg.h"

#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CMyMessageBox.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/BankTable.h"
#include "refdata/TableLoader.h"

#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;

struct PageCase {
    const char* name;
    std::function<CBatchPageDlg*()> make;
    const char* fixture; // a file every line of which the page takes
    bool bankTable = false; // the fixture's bank numbers must be known
    const char* regionTable = nullptr; // the fixture's region codes, put into the program folder first
};

std::ostream& operator<<(std::ostream& os, const PageCase& c) { return os << c.name; }

const PageCase kPages[] = {
    {"IntraBankTransfer", [] { return new CBatchTransforDlg; }, "vuvuv/batch_transfer.txt"},
    {"InterBankTransfer", [] { return new CBatchTansforKuahangDlg; }, "vuvuv/kuahang_transfer.txt", true},
    {"InterBankPayroll", [] { return new CBatchTansforKuahangNDlg; }, "vuvuv/kuahang_payroll.txt"},
    {"AddAccount", [] { return new CBatchTansforAddAccountDlg; }, "vuvuv/add_account.txt"},
    {"ProxyPayroll", [] { return new CProxyPayrollDlg; }, "vuvuv/proxy_payroll.txt"},
    {"ProxyReimbursement", [] { return new CProxyReimbursementDlg; }, "vuvuv/proxy_reimbursement.txt"},
    {"EBill", [] { return new CBatchDigitalTicketDlg; }, "bills/ebill_issue.txt"},
    {"BillPool", [] { return new CBatchTicketDlg; }, "bills/bill_pool_two_rows.txt"},
    {"CounterPayroll", [] { return new CGMProxyPayrollDlg; }, "counter/gm_proxy_payroll.txt"},
    {"CounterInterBankPayroll", [] { return new CGMKuaHangProxyPayrollDlg; }, "counter/gm_kuahang_payroll.txt"},
    {"CounterAddAccount", [] { return new CGMAddAccountDlg; }, "counter/add-account.txt"},
    {"CounterAddAllAccount", [] { return new CGMAddAllAccountDlg; }, "counter/gm_add_all_account.txt", false,
     "counter/citynum.txt"},
};

class DialoglessSaveRule : public ::testing::TestWithParam<PageCase> {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        BankTable().clear();
        if (GetParam().bankTable) {
            ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("vuvuv/kuahang_roleid.txt")),
                                    Path(QStringLiteral("system/roleid.txt"))));
            qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
        }
        if (const char* regions = GetParam().regionTable)
            qf::test::WriteBytes(Path(QStringLiteral("system/citynum.txt")),
                                 qf::test::ReadBytes(qf::test::FixturePath(QString::fromLatin1(regions))));
        page.reset(GetParam().make());
        ASSERT_TRUE(qf::test::ShowPage(page.get()));
        fixture = qf::test::ReadBytes(qf::test::FixturePath(QString::fromLatin1(GetParam().fixture)));
    }
    void TearDown() override
    {
        page.reset();
        BankTable().clear();
        qf::Clock::reset();
    }

    const qf::BatchPageTable& Table() const { return page->Core().Table(); }
    // The page's 保存 / 保存数据 when it writes text; null when it has none.
    QPushButton* TextSaveButton() const
    {
        if (Table().controls.save.id == 0
            || Table().saveButtonRole == qf::BatchPageTable::SaveButtonRole::EncryptedFile)
            return nullptr;
        return qf::test::PageControl<QPushButton>(page.get(), Table().controls.save.id);
    }
    QString Path(const QString& name) const { return appDir.filePath(name); }

    // The fixture with one more line at its end, as the page's file.
    QString SourceWith(const QByteArray& extraLine)
    {
        const QString path = Path(QStringLiteral("source.txt"));
        QByteArray bytes = fixture;
        if (!extraLine.isEmpty())
            bytes += extraLine + "\r\n";
        qf::test::WriteBytes(path, bytes);
        return path;
    }

    // A data line of the fixture with every field emptied: the right form,
    // a record no page takes.
    QByteArray EmptyFieldsLine() const
    {
        const QList<QByteArray> lines = fixture.split('\n');
        QByteArray line = lines.value(lines.size() > 2 ? lines.size() - 2 : 0).trimmed();
        const QByteArray separator = line.contains("~|~") ? QByteArray("~|~") : QByteArray("|");
        const int fields = int(line.count(separator));
        QByteArray empty;
        for (int i = 0; i < fields; ++i)
            empty += separator;
        return empty;
    }

    void Open(const QString& path)
    {
        prompt->clear();
        prompt->pushFile(path);
        qf::test::ClickControl(page.get(), Table().controls.openTxt.id);
    }

    bool AskedForAFile()
    {
        for (const auto& call : prompt->calls()) {
            if (call.kind == Kind::SaveFile)
                return true;
        }
        return false;
    }

    // 保存 (or 保存数据) and the leave question's save, each with its save
    // dialog cancelled: the source stays as it was and a dialog was asked.
    void ExpectEveryDialoglessSaveAsks(const QString& source)
    {
        const QByteArray before = qf::test::ReadBytes(source);
        if (QPushButton* save = TextSaveButton(); save && save->isEnabled()) {
            prompt->clear();
            qf::test::ClickControl(page.get(), Table().controls.save.id);
            EXPECT_TRUE(AskedForAFile()) << "保存";
            EXPECT_EQ(qf::test::ReadBytes(source), before) << "保存";
        }
        ASSERT_TRUE(page->m_bModified) << "a list that is not the whole file is unsaved";
        prompt->clear();
        prompt->pushAnswer(Answer::Yes);
        EXPECT_EQ(page->ConfirmLeave(), -1);
        EXPECT_TRUE(AskedForAFile()) << "the leave question's save";
        EXPECT_EQ(qf::test::ReadBytes(source), before) << "the leave question's save";
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<CBatchPageDlg> page;
    QByteArray fixture;
};

TEST_P(DialoglessSaveRule, ARefusedRecordKeepsTheSourceFile)
{
    const QString source = SourceWith(EmptyFieldsLine());
    Open(source);
    EXPECT_FALSE(page->Core().File().whole());
    ExpectEveryDialoglessSaveAsks(source);
}

TEST_P(DialoglessSaveRule, AFormatErrorKeepsTheSourceFile)
{
    const QString source = SourceWith("x");
    Open(source);
    EXPECT_FALSE(page->Core().File().whole());
    ExpectEveryDialoglessSaveAsks(source);
}

TEST_P(DialoglessSaveRule, AWholeFileIsWrittenBackUnasked)
{
    const QString source = SourceWith(QByteArray());
    Open(source);
    ASSERT_TRUE(page->Core().File().whole());
    ASSERT_TRUE(page->Core().File().MayWriteUnasked());
    qf::test::WriteBytes(source, "changed outside");
    prompt->clear();
    if (QPushButton* save = TextSaveButton(); save && save->isEnabled()) {
        qf::test::ClickControl(page.get(), Table().controls.save.id);
        EXPECT_FALSE(page->m_bModified);
    } else {
        // Where 保存 waits for a change, the leave question's save after one.
        page->m_bModified = 1;
        prompt->pushAnswer(Answer::Yes);
        EXPECT_EQ(page->ConfirmLeave(), 0);
    }
    EXPECT_FALSE(AskedForAFile());
    EXPECT_NE(qf::test::ReadBytes(source), QByteArray("changed outside")) << "written back";
}

INSTANTIATE_TEST_SUITE_P(BatchPages, DialoglessSaveRule, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

} // namespace
