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
#include "framework/ListHelpers.h"
#include "framework/ReadFileLine.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "rosters/RosterTestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>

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
        Open([](const QString& line) { return qf::AnsiCodec::encode(line); });
    }
    // Opens the lines, each encoded so, with LF ends.
    void Open(const std::function<QByteArray(const QString&)>& encode)
    {
        QByteArray bytes;
        for (const QString& line : GetParam().lines)
            bytes += encode(line) + "\n";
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

// The same roster saved by a Linux editor (UTF-8, LF ends) reads as typed;
// its first rewrite writes every line in GBK, and says so once.
TEST_P(RosterRowsAsRead, AUtf8RosterIsWrittenBackWholeInGbk)
{
    Open([](const QString& line) { return line.toUtf8(); });
    window->DeleteRow(0, *prompt);
    ASSERT_EQ(Doc().CommittedCount(), 2) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(Written(), GetParam().lines.mid(1));
    // A roster of ASCII alone reads the same in both: nothing to tell.
    const QString all = GetParam().lines.join(QString());
    const QString told = qf::RosterRewrittenInGbkMessage(file, qf::TextEncoding::Utf8);
    EXPECT_EQ(prompt->messages().count(told), all.toUtf8().size() > all.size() ? 1 : 0)
        << prompt->messages().join(';').toStdString();
    window->DeleteRow(0, *prompt);
    EXPECT_EQ(Written(), GetParam().lines.mid(2));
    EXPECT_EQ(prompt->messages().count(told), 0) << "told once";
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

// A file whose list shows a code no choice knows, and a number the page
// derives from the bank table, opened by a window: the list shows the code
// as it is and the number derived; an edit of one row's name writes that
// name and every other field's text as the file held it (a field the window
// fixes as it fixes it); the choosers over the file list what the window
// shows.
struct ReadAndEdited {
    const char* window;
    QStringList lines;
    QList<QPair<int, QString>> shown; // cells of row 0: list column, text
    QString edited;                   // row 0's line after its name was changed
    int offered = 0;                  // rows the choosers list
};

QList<ReadAndEdited> ReadAndEditedFiles()
{
    const QString a0 = qf::test::Account15(0), a1 = qf::test::Account15(1), a2 = qf::test::Account15(2);
    return {
        // An own-bank payee of an unknown type, with a clearing bank and an
        // unknown transfer mode the page does not show.
        {"PayeeRoster",
         {"|6222001| 张三 | 澜屿银行杭州分行 ||1|9|302000000011|9|", "|3301002|杭州甲公司|澜屿银行杭州分行||1|0|||",
          "|6222003|李四|澜屿银行杭州分行||1|1|||"},
         {{2, "张三"}, {3, "澜屿银行杭州分行"}, {5, "本行"}, {6, "9"}, {7, ""}, {8, ""}},
         "|6222001|改过的名称| 澜屿银行杭州分行 ||1|9|302000000011|9|",
         2},
        // Other-bank payees: an unknown type and transfer mode, an empty
        // clearing bank the page takes from the bank table.
        {"OtherBankPayeeRoster",
         {"|6228001|张三|澜屿银行苏州分行|307640519012|0|9||9|", "|6228002|杭州甲公司|澜屿银行苏州分行|307640519012|0|0||1|",
          "|6228003|李四|澜屿银行苏州分行|307640519012|0|1|302000000011|9|"},
         {{5, "他行"}, {6, "9"}, {7, "307640519899"}, {8, "9"}},
         "|6228001|改过的名称|澜屿银行苏州分行|307640519012|0|9||9|",
         2},
        {"TicketDrawerRoster",
         {"|6222001| 甲  | 甲行|307640519001|", "|6222002|乙|乙行||", "|6222003|丙|||"},
         {{2, "甲"}, {3, "甲行"}},
         "|6222001|改过的名称| 甲行|307640519001|",
         3},
        {"QuickChannelRoster",
         {"|1111111111| 甲 | 1 | 甲行 |", "|2222222222|乙|2|乙行|", "|3333333333|丙|3|丙行|"},
         {{2, "甲"}, {3, "1"}},
         "|1111111111|改过的名称| 1 | 甲行 |"},
        // The payroll roster pays every row as 5017; the disbursement roster
        // writes ".00" for every amount.
        {"PayrollRoster",
         {"|" + a0 + "| N0 |1500|5001|", "|" + a1 + "|N1|2.50|5017|", "|" + a2 + "|N2|3.00|5017|"},
         {{1, "N0"}, {3, "1500.00"}, {4, "5017"}},
         "|" + a0 + "|Changed|1500|5017|"},
        {"DisbursementRoster",
         {"|" + a0 + "| N0 |1.00| r0 |", "|" + a1 + "|N1|.00|r1|", "|" + a2 + "|N2|.00|r2|"},
         {{1, "N0"}, {3, "r0"}},
         "|" + a0 + "|Changed|.00| r0 |"},
        // Counter account openings: an identity type and a nationality of no
        // choice, codes of their codes' length, stand as they are.
        {"CounterAddAccount",
         {"000001~|~张三~|~09~|~11010519491231002X~|~13800138000~|~", "000002~|~李四~|~01~|~110105194912310021~|~13900139000~|~"},
         {{2, "09"}},
         "000001~|~改过的名称~|~09~|~11010519491231002X~|~13800138000~|~"},
        {"CounterAddAllAccount",
         {"000001~|~张三~|~女~|~999~|~002~|~220000~|~220100~|~220104~|~人民大街1号~|~13800138000~|~01~|~"
          "11010519491231002X~|~20200101~|~100.50~|~12~|~130000~|~20400101~|~长春市公安局~|~"},
         {{3, "999"}},
         "000001~|~改过的名称~|~女~|~999~|~002~|~220000~|~220100~|~220104~|~人民大街1号~|~13800138000~|~01~|~"
         "11010519491231002X~|~20200101~|~100.50~|~12~|~130000~|~20400101~|~长春市公安局~|~"},
    };
}

void PrintTo(const ReadAndEdited& file, std::ostream* os)
{
    *os << file.window;
}

class RosterReadAndEdited : public ::testing::TestWithParam<ReadAndEdited> {
protected:
    void TearDown() override { window.reset(); }
    // The file the window writes its rows to: its own, the one it opened,
    // or the one its first text save asks for.
    QString Save()
    {
        if (!window->OwnFile().isEmpty())
            return window->OwnFile();
        if (QAbstractButton* save = window->UnaskedSaveButton()) {
            save->click();
            return window->Document().File().path();
        }
        const QString path = appDir.filePath(QStringLiteral("saved.txt"));
        for (const ListWindow::SaveDialog& dialog : window->SaveDialogs()) {
            if (dialog.extension == QLatin1String(".txt")) {
                prompt->pushFile(path);
                dialog.button->click();
                break;
            }
        }
        return path;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

TEST_P(RosterReadAndEdited, TheListShowsTheFileAndAnEditChangesOnlyTheName)
{
    const ReadAndEdited& file = GetParam();
    window = qf::test::MakeListWindow(file.window);
    ASSERT_TRUE(window);
    QByteArray bytes;
    for (const QString& line : file.lines)
        bytes += qf::AnsiCodec::encode(line) + "\r\n";
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    qf::test::WriteBytes(source, bytes);
    window->Open(source);
    const qf::ListDocument& doc = window->Document();
    ASSERT_EQ(doc.CommittedCount(), file.lines.size()) << prompt->messages().join(';').toStdString();
    for (const auto& [column, text] : file.shown)
        EXPECT_EQ(doc.Cell(0, column), text) << "column " << column;

    const QList<QStringList> offered = window->ChooserRows();
    EXPECT_EQ(offered.size(), file.offered);
    for (const QStringList& row : offered) {
        int r = 0;
        while (r < doc.CommittedCount() && doc.Cell(r, 1) != row.value(0))
            ++r;
        ASSERT_LT(r, doc.CommittedCount()) << row.join('|').toStdString();
        EXPECT_EQ(row, doc.RowTexts(r).mid(1, row.size())) << "the chooser gives what the page shows";
    }

    ASSERT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
    QByteArray expected = qf::AnsiCodec::encode(file.edited) + "\r\n";
    for (const QString& line : file.lines.mid(1))
        expected += qf::AnsiCodec::encode(line) + "\r\n";
    EXPECT_EQ(qf::test::ReadBytes(Save()), expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, RosterReadAndEdited, ::testing::ValuesIn(ReadAndEditedFiles()),
                         [](const ::testing::TestParamInfo<ReadAndEdited>& info) {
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

// A roster that writes every change at once writes its file only for a
// change of its list, and never over a change it did not read: a line
// another program added since (a page's 添加账户名册) stays unless the clerk
// says to write over it. An open entry gets the leave question.
class RosterOwnFile : public RosterChange {
protected:
    // A line the window would take, added by another writer of the file.
    QByteArray AddLineElsewhere()
    {
        const QByteArray line = window->LineWith(2, QStringLiteral("别处添加"), 99) + "\r\n";
        EXPECT_EQ(qf::AppendUniqueRecord(file, qf::AnsiCodec::decode(line.chopped(2))), 1);
        EXPECT_EQ(qf::test::ReadBytes(file), window->WholeSource() + line);
        return line;
    }
};

TEST_P(RosterOwnFile, LeavingWithoutAChangeWritesNothing)
{
    const QByteArray added = AddLineElsewhere();
    prompt->clear();
    EXPECT_GE(window->Page()->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_EQ(qf::test::ReadBytes(file), window->WholeSource() + added);
}

TEST_P(RosterOwnFile, AChangeOverAFileChangedSinceItWasReadAsksFirst)
{
    const QByteArray added = AddLineElsewhere();
    const QString question
        = QStringLiteral("名册文件%1读入后已被其他程序修改，保存将覆盖这些修改。是否仍要保存？").arg(file);
    // 删除 of the first row, 是 to its question and `answer` to the one about the file.
    const auto deleteFirstRow = [&](Answer answer) {
        window->ClickRow(0);
        prompt->clear();
        prompt->pushAnswer(Answer::Yes);
        prompt->pushAnswer(answer);
        window->PressDelete();
        EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("确认删除选中的信息？"), question}));
    };
    // 否: nothing is written, nothing deleted.
    deleteFirstRow(Answer::No);
    EXPECT_EQ(Doc().CommittedCount(), 3);
    EXPECT_EQ(qf::test::ReadBytes(file), window->WholeSource() + added);
    // 是: the clerk's list is written over the other change.
    deleteFirstRow(Answer::Yes);
    EXPECT_EQ(Doc().CommittedCount(), 2);
    const QByteArray source = window->WholeSource();
    EXPECT_EQ(qf::test::ReadBytes(file), source.mid(source.indexOf('\n') + 1));
}

TEST_P(RosterOwnFile, AnOpenEntryGetsTheLeaveQuestion)
{
    window->PressAdd();
    ASSERT_TRUE(Doc().Adding());
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    EXPECT_EQ(window->Page()->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{qf::OpenEntryQuestionText()});
    EXPECT_TRUE(Doc().Adding()) << "the entry stays open";
    prompt->clear();
    prompt->pushAnswer(Answer::Discard);
    EXPECT_GE(window->Page()->ConfirmLeave(), 0);
    EXPECT_EQ(qf::test::ReadBytes(file), window->WholeSource());
}

INSTANTIATE_TEST_SUITE_P(Rosters, RosterOwnFile,
                         ::testing::Values("TicketAcceptorRoster", "PayeeRoster", "QuickChannelRoster",
                                           "UrgentChannelRoster", "NormalChannelRoster",
                                           "OutsideCollectionChannelRoster", "InsideChannelRoster"));

// A roster made past its limit elsewhere, two lines more: the lines its
// page keeps unread are the roster's all the same. The load says how many
// it keeps and a chooser offers them; no 修改 or 新增 takes an unread row's
// account; one 删除 makes room for one 新增, which goes before them; every
// rewrite keeps them byte for byte.
class RosterPastItsLimit : public ::testing::TestWithParam<qf::test::ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
    }
    void TearDown() override { window.reset(); }
    const qf::ListDocument& Doc() { return window->Document(); }
    // The page's lines numbered 1..count, CR LF ends.
    QList<QByteArray> NumberedLines(int count)
    {
        QList<QByteArray> lines;
        for (int n = 1; n <= count; ++n)
            lines << window->NumberedLine(n) + "\r\n";
        return lines;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

TEST_P(RosterPastItsLimit, KeepsItsUnreadRowsUnderEveryRule)
{
    const ListWindow::RowLimit limit = window->NewRowLimit();
    const QString own = window->OwnFile();
    ASSERT_GT(limit.rows, 0);
    const QList<QByteArray> lines = NumberedLines(limit.rows + 2);
    const auto joined = [](const QList<QByteArray>& part) { return part.join(QByteArray()); };
    const QByteArray unread = joined(lines.mid(limit.rows));
    const QString source = appDir.filePath(QStringLiteral("long.txt"));
    qf::test::WriteBytes(source, joined(lines));
    const QString kept = QStringLiteral("已超过代发工具上限一万条!导入终止\n名册文件中其后的2条记录未读入，已原样保留在文件中");
    prompt->clear();
    window->Open(source);
    ASSERT_EQ(Doc().CommittedCount(), limit.rows);
    EXPECT_EQ(prompt->messages(), QStringList{kept});
    // A chooser over the file writes nothing: it offers every row.
    if (const QList<QStringList> offered = window->ChooserRows(); !offered.isEmpty()) {
        EXPECT_EQ(offered.size(), limit.rows + 2);
    }

    // Every roster line opens with '|' and its account.
    const QString unreadAccount = QString::fromLatin1(lines.last().split('|').value(1));
    const auto commitAccount = [&](const QString& account) {
        window->AccountEdit()->setText(account);
        prompt->clear();
        window->PressOk();
    };
    window->ClickRow(0);
    window->PressModify();
    ASSERT_TRUE(Doc().Editing());
    commitAccount(unreadAccount);
    EXPECT_EQ(prompt->messages(), QStringList{window->RepeatedAccountRefusal()}) << "修改";
    EXPECT_TRUE(Doc().Editing());
    window->PressCancel();
    EXPECT_EQ(qf::test::ReadBytes(own), joined(lines));

    window->DeleteRow(0, *prompt);
    EXPECT_EQ(qf::test::ReadBytes(own), joined(lines.mid(1)));
    ASSERT_TRUE(window->EnterNewRecord()) << prompt->messages().join(';').toStdString();
    const QString newAccount = window->AccountEdit()->text();
    commitAccount(unreadAccount);
    EXPECT_EQ(prompt->messages(), QStringList{window->RepeatedAccountRefusal()}) << "新增";
    ASSERT_TRUE(Doc().Adding());
    commitAccount(newAccount);
    EXPECT_TRUE(Doc().Idle()) << prompt->messages().join(';').toStdString();
    ASSERT_EQ(Doc().CommittedCount(), limit.rows);
    const QByteArray written = qf::test::ReadBytes(own);
    const QByteArray before = joined(lines.mid(1, limit.rows - 1));
    EXPECT_TRUE(written.startsWith(before));
    EXPECT_TRUE(written.endsWith(unread)) << "the new row goes before the unread ones";
    EXPECT_TRUE(written.mid(before.size()).startsWith("|" + newAccount.toLatin1() + "|"));
    EXPECT_EQ(written.count("\r\n"), limit.rows + 2);
    prompt->clear();
    window->PressAdd();
    EXPECT_EQ(prompt->messages(), QStringList{limit.refusal}) << "新增 is taken once";
    EXPECT_FALSE(Doc().EntryOpen());

    ASSERT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
    EXPECT_TRUE(qf::test::ReadBytes(own).endsWith(unread)) << "修改";
    window->Page()->hide();
    prompt->clear();
    window->Page()->show();
    EXPECT_EQ(Doc().CommittedCount(), limit.rows);
    EXPECT_EQ(prompt->messages(), QStringList{kept}) << "read again";
}

// Lines past the limit that the page would refuse (an account of letters)
// or that are of another form stay as they stand: 删除 of a row read still
// writes the file, and they go back byte for byte.
TEST_P(RosterPastItsLimit, AFaultyLinePastItStopsNoDelete)
{
    const ListWindow::RowLimit limit = window->NewRowLimit();
    const QString own = window->OwnFile();
    ASSERT_GT(limit.rows, 0);
    QList<QByteArray> lines = NumberedLines(limit.rows + 1);
    QByteArray& lettered = lines.last();
    lettered.replace(1, lettered.indexOf('|', 1) - 1, "ABC");
    lines << "|faulty|\r\n";
    const QString source = appDir.filePath(QStringLiteral("long.txt"));
    qf::test::WriteBytes(source, lines.join(QByteArray()));
    prompt->clear();
    window->Open(source);
    ASSERT_EQ(Doc().CommittedCount(), limit.rows) << prompt->messages().join(';').toStdString();
    window->DeleteRow(0, *prompt);
    EXPECT_EQ(Doc().CommittedCount(), limit.rows - 1) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(qf::test::ReadBytes(own), lines.mid(1).join(QByteArray()));
}

// Every roster page once: the payee roster's other-bank rows are keyed
// through the bank chooser, which EnterNewRecord does not drive.
INSTANTIATE_TEST_SUITE_P(Rosters, RosterPastItsLimit, ::testing::ValuesIn([] {
                             std::vector<qf::test::ListWindowEntry> rosters;
                             qf::test::AddRosterListWindows(rosters);
                             std::erase_if(rosters, [](const qf::test::ListWindowEntry& e) {
                                 return std::string(e.name) == "OtherBankPayeeRoster";
                             });
                             return rosters;
                         }()),
                         [](const ::testing::TestParamInfo<qf::test::ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

// A roster at a file the clerk chooses asks the same before its 保存名册
// writes over a change another program made since the file was read.
using FileRosterSave = RosterOwnFile;

TEST_P(FileRosterSave, SaveOverAFileChangedSinceItWasReadAsksFirst)
{
    const QByteArray added = AddLineElsewhere();
    ASSERT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
    QAbstractButton* save = window->UnaskedSaveButton();
    ASSERT_TRUE(save);
    const QString question
        = QStringLiteral("名册文件%1读入后已被其他程序修改，保存将覆盖这些修改。是否仍要保存？").arg(file);
    // 否: nothing is written, and nothing said to have failed.
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    save->click();
    EXPECT_EQ(prompt->messages(), QStringList{question});
    EXPECT_EQ(qf::test::ReadBytes(file), window->WholeSource() + added);
    EXPECT_TRUE(Doc().Modified());
    // 是: the clerk's list is written over the other change.
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    save->click();
    EXPECT_EQ(prompt->messages(), QStringList{question});
    const QByteArray written = qf::test::ReadBytes(file);
    EXPECT_FALSE(written.contains(added));
    const QByteArray source = window->WholeSource();
    EXPECT_TRUE(written.endsWith(source.mid(source.indexOf('\n') + 1))) << "the rows kept as read";
    EXPECT_FALSE(Doc().Modified());
    // Written by the page, the file asks nothing the next time.
    window->DeleteRow(0, *prompt);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
    EXPECT_EQ(qf::test::ReadBytes(file), source.mid(source.indexOf('\n') + 1));
}

// 否 to that question on 删除 keeps the row and the other program's change,
// and names no failure: the clerk chose not to write.
TEST_P(FileRosterSave, DeleteDeclinedOverAChangedFileSaysNoFailure)
{
    const QByteArray added = AddLineElsewhere();
    const int rows = Doc().CommittedCount();
    window->ClickRow(0);
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::No);
    window->PressDelete();
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("确认删除选中的信息？"),
                           QStringLiteral("名册文件%1读入后已被其他程序修改，保存将覆盖这些修改。是否仍要保存？").arg(file)}));
    EXPECT_EQ(Doc().CommittedCount(), rows);
    EXPECT_EQ(qf::test::ReadBytes(file), window->WholeSource() + added);
}

INSTANTIATE_TEST_SUITE_P(Rosters, FileRosterSave, ::testing::Values("DisbursementRoster", "PayrollRoster"));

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
