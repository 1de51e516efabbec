// The roster windows write a row the clerk did not change with the bytes it
// was read with, whatever the page shows of it; a change that must reach the
// roster file changes the list only once the file holds it; a load that left
// a line out never lets the file be rewritten; an import that takes nothing
// changes nothing.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/RosterTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using qf::test::ListWindow;

// Three lines (GBK, LF ends) whose every row the page shows otherwise than
// the file holds it: blanks around names, a clearing number or a transfer
// mode the page drops or takes from the bank table, amounts and codes the
// page would write otherwise.
struct AwkwardRoster {
    const char* window;
    QStringList lines;
};

QList<AwkwardRoster> AwkwardRosters()
{
    const QString a0 = qf::test::Account15(0), a1 = qf::test::Account15(1), a2 = qf::test::Account15(2);
    return {
        {"TicketDrawerRoster", {"|6222001| 甲  | 甲行|307640519001|", "|6222002|  乙|乙行 ||", "|6222003|丙 |||"}},
        {"DigitalTicketAcceptorRoster", {"|6222001| 甲  |甲行||", "|6222002|乙 |||", "|6222003| 丙|||"}},
        // Own-bank payees with a clearing bank and a transfer mode the page drops.
        {"PayeeRoster",
         {"|6222001| 张三 |澜屿银行杭州分行||1|1|302000000011|1|", "|3301002|杭州甲公司 |澜屿银行杭州分行||1|0|302000000011|0|",
          "|6222003|李四|澜屿银行杭州分行||1|1|302000000011|1|"}},
        // Other-bank payees whose clearing bank is not the bank table's.
        {"OtherBankPayeeRoster",
         {"|6228001| 张三|澜屿银行苏州分行|307640519012|0|1|302000000011|1|",
          "|6228002|杭州甲公司|澜屿银行苏州分行|307640519012|0|0|302000000011|1|",
          "|6228003|李四 |澜屿银行苏州分行|307640519012|0|1|302000000011|1|"}},
        {"QuickChannelRoster", {"|1111111111| 甲 |1|甲行|", "|2222222222|乙  |2| 乙行|", "|3333333333|  丙|3|丙行|"}},
        {"OutsideCollectionChannelRoster",
         {"|1111111111| 甲|1| 甲行 |X1|", "|2222222222|乙 |2|乙行|X2|", "|3333333333| 丙 |3|丙行 |X3|"}},
        // The disbursement roster writes ".00" for every amount, the payroll
        // roster two decimals and the purpose code 5017.
        {"DisbursementRoster", {"|" + a0 + "| N0 |1.00| r0 |", "|" + a1 + "|N1 |2.50|r1|", "|" + a2 + "| N2|.00| r2|"}},
        {"PayrollRoster", {"|" + a0 + "| N0 |1500|5001|", "|" + a1 + "|N1 |2.5|5017|", "|" + a2 + "| N2|3|5002|"}},
    };
}

void PrintTo(const AwkwardRoster& roster, std::ostream* os)
{
    *os << roster.window;
}

class RosterRowsAsRead : public ::testing::TestWithParam<AwkwardRoster> {
protected:
    void SetUp() override
    {
        window = qf::test::MakeListWindow(GetParam().window);
        ASSERT_TRUE(window);
        QByteArray bytes;
        for (const QString& line : GetParam().lines)
            bytes += qf::AnsiCodec::encode(line) + "\n";
        source = appDir.filePath(QStringLiteral("awkward.txt"));
        qf::test::WriteBytes(source, bytes);
        prompt->clear();
        window->Open(source);
        ASSERT_EQ(Doc().CommittedCount(), 3) << prompt->messages().join(';').toStdString();
        ASSERT_TRUE(Doc().File().whole());
        file = Doc().File().path();
    }
    void TearDown() override { window.reset(); }

    const qf::ListDocument& Doc() { return window->Document(); }
    // The lines of the file written, without their line ends.
    QStringList Written()
    {
        const QByteArray bytes = qf::test::ReadBytes(file);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << "every line ends with CR LF";
        QStringList lines;
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.isEmpty())
                lines << qf::AnsiCodec::decode(line.endsWith('\r') ? line.chopped(1) : line);
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        return lines;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
    QString source;
    QString file;
};

TEST_P(RosterRowsAsRead, DeletingOneRowWritesTheOthersAsRead)
{
    window->DeleteRow(0, *prompt);
    ASSERT_EQ(Doc().CommittedCount(), 2) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(Written(), GetParam().lines.mid(1));
}

TEST_P(RosterRowsAsRead, EditingOneRowWritesTheOthersAsRead)
{
    ASSERT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
    // A roster that keeps its file by itself has written it; the others save.
    if (QAbstractButton* save = window->UnaskedSaveButton()) {
        prompt->clear();
        save->click();
    }
    const QStringList written = Written();
    ASSERT_EQ(written.size(), 3);
    EXPECT_NE(written.at(0), GetParam().lines.at(0)) << "the edited row is written anew";
    EXPECT_EQ(written.mid(1), GetParam().lines.mid(1));
}

INSTANTIATE_TEST_SUITE_P(Rosters, RosterRowsAsRead, ::testing::ValuesIn(AwkwardRosters()),
                         [](const ::testing::TestParamInfo<AwkwardRoster>& info) {
                             return std::string(info.param.window);
                         });

// A window and a file it takes whole.
class RosterChange : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        window = qf::test::MakeListWindow(GetParam());
        ASSERT_TRUE(window);
        const QString source = appDir.filePath(QStringLiteral("source.txt"));
        qf::test::WriteBytes(source, window->WholeSource());
        prompt->clear();
        window->Open(source);
        ASSERT_GE(Doc().CommittedCount(), 3);
        ASSERT_TRUE(Doc().File().whole());
        file = Doc().File().path();
    }
    void TearDown() override { window.reset(); }
    const qf::ListDocument& Doc() { return window->Document(); }
    QList<QStringList> Rows()
    {
        QList<QStringList> rows;
        for (int r = 0; r < Doc().CommittedCount(); ++r)
            rows << Doc().RowTexts(r);
        return rows;
    }
    // A folder where the roster file stood: it can be neither written nor removed.
    void BlockFile()
    {
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/kept")));
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
    QString file;
};

TEST_P(RosterChange, ADeleteTheFileCannotHoldChangesNothingAndIsToldOnce)
{
    window->List()->SetItemSelected(1, true);
    const QList<QStringList> rows = Rows();
    const QList<int> selected = window->List()->GetSelectedRows();
    const bool modified = Doc().Modified();
    BlockFile();
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->PressDelete();
    const QStringList messages = prompt->messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(';').toStdString();
    EXPECT_EQ(messages.at(0), QStringLiteral("确认删除选中的信息？"));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Doc().Modified(), modified);
    EXPECT_EQ(window->List()->GetSelectedRows(), selected);
}

TEST_P(RosterChange, DeleteAllWhoseFileCannotGoChangesNothingAndIsToldOnce)
{
    QAbstractButton* deleteAll = window->DeleteAllButton();
    if (!deleteAll)
        GTEST_SKIP() << "no 删除全部";
    const QList<QStringList> rows = Rows();
    BlockFile();
    prompt->clear();
    prompt->pushAnswer(window->DeleteAllConfirmation());
    deleteAll->setEnabled(true);
    deleteAll->click();
    EXPECT_EQ(prompt->messages().size(), 2) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(Doc().Modified());
}

// 确定 writes the roster file first: a file that cannot take the entry
// leaves the list as it was and the entry open, and says so once.
TEST_P(RosterChange, ACommitTheFileCannotHoldChangesNothingAndIsToldOnce)
{
    if (window->OwnFile().isEmpty())
        GTEST_SKIP() << "确定 writes no file";
    const QList<QStringList> rows = Rows();
    ASSERT_TRUE(window->EnterNewRecord());
    BlockFile();
    prompt->clear();
    window->PressOk();
    EXPECT_EQ(prompt->messages().size(), 1) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(Rows(), rows) << "新增";
    EXPECT_TRUE(Doc().Adding());
    window->PressCancel();

    // A row chosen anew, so the page shows it and offers 修改.
    window->List()->ClearSelection();
    window->List()->SetItemSelected(1, true);
    window->PressModify();
    window->ChangeField();
    prompt->clear();
    window->PressOk();
    EXPECT_EQ(prompt->messages().size(), 1) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(Rows(), rows) << "修改";
    EXPECT_TRUE(Doc().Editing());
}

INSTANTIATE_TEST_SUITE_P(Rosters, RosterChange,
                         ::testing::Values("TicketAcceptorRoster", "PayeeRoster", "UrgentChannelRoster",
                                           "InsideChannelRoster", "DisbursementRoster", "PayrollRoster"));

// A channel roster leaves out a later line that repeats an account: the file
// was not taken whole, so neither a delete nor leaving the page rewrites it.
TEST(ChannelRosterRepeats, ALineLeftOutKeepsTheFileFromBeingRewritten)
{
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window = qf::test::MakeListWindow("QuickChannelRoster");
    ASSERT_TRUE(window);
    const QByteArray bytes = qf::AnsiCodec::encode(
        QStringLiteral("|1111111111|甲|1|甲行|\r\n|1111111111|乙|2|乙行|\r\n|3333333333|丙|3|丙行|\r\n"));
    const QString source = appDir.filePath(QStringLiteral("repeats.txt"));
    qf::test::WriteBytes(source, bytes);
    window->Open(source);
    ASSERT_EQ(window->Document().CommittedCount(), 2);
    EXPECT_FALSE(window->Document().File().whole());
    const QString file = window->Document().File().path();

    window->List()->SetItemSelected(1, true);
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->PressDelete();
    EXPECT_EQ(window->Document().CommittedCount(), 2);
    EXPECT_EQ(qf::test::ReadBytes(file), bytes);
    window->Page()->ConfirmLeave();
    EXPECT_EQ(qf::test::ReadBytes(file), bytes);
}

// An import whose file gives no row leaves the list, its file and the flag.
TEST(RosterImportOfNothing, ChangesNeitherTheListNorItsFileNorTheFlag)
{
    for (const char* name : {"DisbursementRoster", "PayrollRoster", "CollectionAgreement"}) {
        SCOPED_TRACE(name);
        qf::test::TempAppDirectory appDir;
        qf::ScopedScriptedPrompt prompt;
        std::unique_ptr<ListWindow> window = qf::test::MakeListWindow(name);
        ASSERT_TRUE(window);
        const QString whole = appDir.filePath(QStringLiteral("whole.txt"));
        qf::test::WriteBytes(whole, window->WholeSource());
        window->Open(whole);
        ASSERT_GE(window->Document().CommittedCount(), 3);
        const int rows = window->Document().CommittedCount();
        const bool modified = window->Document().Modified();

        QByteArray refused = window->WholeSource().startsWith('|') ? QByteArray() : window->WholeSource().split('\n').first() + "\n";
        refused += window->RefusedLine() + "\r\n";
        const QString nothing = appDir.filePath(QStringLiteral("nothing.txt"));
        qf::test::WriteBytes(nothing, refused);
        prompt->clear();
        window->Open(nothing);
        EXPECT_EQ(window->Document().CommittedCount(), rows);
        EXPECT_EQ(window->Document().File().path(), whole);
        EXPECT_TRUE(window->Document().File().whole());
        EXPECT_EQ(window->Document().Modified(), modified);
    }
}

} // namespace
