/*
 * These tests cover the list helpers that link a page's form to its main list, its search results
 * and roster text files. They split a '|' line into form fields, sum an amount column, delete
 * selected records with a confirmation and a roster rewrite, and commit the form as a new or
 * edited row. They also delete the selected row in either view and append to, search and read
 * rosters. A scripted prompt queues the answers and records each message with its caption and
 * buttons, so dialogs are checked without a window. TestPage supplies the form fields, both list
 * controls and the document tying them.
 */
#include "TestPage.h"

#include "common/TestSupport.h"
#include "framework/ListHelpers.h"
#include "platform/FileSaver.h"
#include "platform/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using qf::test::ReadBytes;
using qf::test::WriteBytes;
using Answer = qf::Prompt::Answer;

TEST(SplitFields, HandsEveryFieldOnEmptyOnesToo)
{
    TestPage page;
    page.a = QStringLiteral("left over");
    // The closing '|' ends the fourth field rather than opening a fifth, so this line has four
    // fields with an empty third.
    QString line = QStringLiteral("1|A||9|");
    // Every field, empty ones included, reaches the page in order as an index and text pair.
    EXPECT_TRUE(qf::SplitFields(&page, line, 4));
    const QList<QPair<int, QString>> expected{{0, QStringLiteral("1")}, {1, QStringLiteral("A")},
                                              {2, QString()}, {3, QStringLiteral("9")}};
    EXPECT_EQ(page.imported, expected);
    EXPECT_EQ(page.b, QString()) << "an empty field clears the form, never keeps the last record's value";

    page.imported.clear();
    line = QStringLiteral("1|A||9|");
    // Asking for five fields fails, yet the four present are still handed over.
    EXPECT_FALSE(qf::SplitFields(&page, line, 5));
    EXPECT_EQ(page.imported.size(), 4);
}

TEST(SumListColumn, SumsExactly)
{
    CListControl list;
    list.InsertColumn(0, QStringLiteral("序号"));
    list.InsertColumn(1, QStringLiteral("金额"));
    QString sum = QStringLiteral("x"), count = QStringLiteral("x");
    // An empty list returns 0, gives count 0 and shows the sum as 0.00.
    EXPECT_EQ(qf::SumListColumn(&sum, &list, 1, &count), 0);
    EXPECT_EQ(count, QStringLiteral("0"));
    EXPECT_EQ(sum, QStringLiteral("0.00"));

    // abc is counted among the three rows but adds nothing, and 1.005 with 2 shows as 3.00.
    for (const char* amount : {"1.005", "2", "abc"})
        AddRow(&list, {QString(), QString::fromLatin1(amount)});
    qf::SumListColumn(&sum, &list, 1, &count);
    EXPECT_EQ(count, QStringLiteral("3"));
    EXPECT_EQ(sum, QStringLiteral("3.00"));
    // Adding -7.01 takes the shown sum to -4.01.
    AddRow(&list, {QString(), QStringLiteral("-7.01")});
    qf::SumListColumn(&sum, &list, 1, &count);
    EXPECT_EQ(sum, QStringLiteral("-4.01"));

    // Amounts a double-and-cut sum gets wrong: 0.10 + 0.20 + ... ten thousand times.
    EmptyRows(&list);
    // 5,000 rows of 0.20 and 5,000 of 0.10 must come to exactly 1500.00.
    for (int i = 0; i < 10000; ++i)
        AddRow(&list, {QString(), i % 2 ? QStringLiteral("0.10") : QStringLiteral("0.20")});
    qf::SumListColumn(&sum, &list, 1, &count);
    EXPECT_EQ(sum, QStringLiteral("1500.00"));
    // A null list gives -1.
    EXPECT_EQ(qf::SumListColumn(&sum, nullptr, 1, &count), -1);
}

// A roster page writes the rows its document gives it: while a deletion
// waits for the file, the rows that stay.
class RosterPage : public TestPage {
public:
    // This writes each document file row without its number column, between '|' signs and ended by
    // CR LF, so row 1, a, x becomes |a|x|. It returns 1 when FileSaver saved the bytes and 0
    // otherwise.
    int ExportTxt(CListControl*, QString name, int) override
    {
        exports << name;
        QByteArray bytes;
        for (const qf::ListDocument::FileRow& row : Document().FileRows())
            bytes += '|' + row.texts.mid(1).join(QLatin1Char('|')).toUtf8() + "|\r\n";
        return qf::FileSaver::save(name, bytes).ok ? 1 : 0;
    }
    QStringList exports;
};

TEST(DeleteSelectedRecords, AsksDeletesRenumbersAndRewritesTheRoster)
{
    qf::ScopedScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString roster = dir.path() + QStringLiteral("/recacc.txt");
    RosterPage page;
    page.list->SetSingleSelection(false);
    int number = 0;
    for (const char* name : {"a", "b", "c", "d"})
        AddRow(page.list, {QString::number(++number), QString::fromLatin1(name), QStringLiteral("x")});

    // Nothing selected: the choice message, no question.
    EXPECT_EQ(qf::DeleteSelectedRecords(&page, roster, page.list), 1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请选择需要删除的记录")});
    EXPECT_EQ(prompt->calls().at(0).caption, QStringLiteral("提示"));

    page.list->SetItemSelected(1, true);
    page.list->SetItemSelected(2, true);
    prompt->clear();
    prompt->pushAnswer(Answer::No);
    // Answering No keeps all four rows and writes no roster.
    EXPECT_EQ(qf::DeleteSelectedRecords(&page, roster, page.list), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
    EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::YesNo);
    EXPECT_EQ(page.list->GetItemCount(), 4);
    EXPECT_TRUE(page.exports.isEmpty());

    prompt->pushAnswer(Answer::Yes);
    // Yes deletes b and c and renumbers a and d as 1 and 2. It selects d, now in the first deleted
    // row's place, and rewrites the roster once.
    EXPECT_EQ(qf::DeleteSelectedRecords(&page, roster, page.list), 2);
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "a", "x"}, {"2", "d", "x"}}));
    EXPECT_EQ(page.list->GetSelectedRows(), QList<int>{1});
    EXPECT_EQ(page.exports, QStringList{roster});
    EXPECT_EQ(ReadBytes(roster), QByteArray("|a|x|\r\n|d|x|\r\n"));
    // A null list gives -1.
    EXPECT_EQ(qf::DeleteSelectedRecords(&page, roster, nullptr), -1);
}

TEST(DeleteSelectedRecords, ARosterThatCannotBeRewrittenKeepsItsRows)
{
    qf::ScopedScriptedPrompt prompt;
    QTemporaryDir dir;
    // The folder gone does not exist, so the roster cannot be saved there.
    const QString roster = dir.path() + QStringLiteral("/gone/recacc.txt");
    RosterPage page;
    int number = 0;
    for (const char* name : {"a", "b", "c"})
        AddRow(page.list, {QString::number(++number), QString::fromLatin1(name), QStringLiteral("x")});
    page.Document().SetCheck(2, true);
    page.list->SetItemSelected(1, true);

    prompt->pushAnswer(Answer::Yes);
    // The save fails, so 0 is returned. The rows, the selection and the check on row 2 stay as
    // they were, and no roster file is created.
    EXPECT_EQ(qf::DeleteSelectedRecords(&page, roster, page.list), 0);
    EXPECT_EQ(page.exports, QStringList{roster});
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("确认删除选中的信息？"),
                           QStringLiteral("保存文件失败，记录未删除\n\n无法保存文件%1：文件或文件夹不存在").arg(roster)}));
    EXPECT_EQ(prompt->calls().at(1).caption, QStringLiteral("提示"));
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "a", "x"}, {"2", "b", "x"}, {"3", "c", "x"}}));
    EXPECT_EQ(page.list->GetSelectedRows(), QList<int>{1});
    EXPECT_TRUE(page.list->GetCheck(2));
    EXPECT_FALSE(QFile::exists(roster));

    // A host whose rewrite says why itself gets no second box.
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    // With ToldByHost the helper shows no failure box of its own after the question.
    EXPECT_EQ(qf::DeleteSelectedRecords(&page, roster, page.list, qf::RewriteFailure::ToldByHost), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
    EXPECT_EQ(page.list->GetItemCount(), 3);
}

TEST(CommitFormToList, AppendsNumberedRowsAndEditsTheRowFixedWhenTheEditOpened)
{
    TestPage page;
    qf::ListDocument& document = page.Document();
    page.a = QStringLiteral("p");
    page.b = QStringLiteral("1.00");
    // The form commits as a new row numbered 1, after which the document is changed and idle.
    document.BeginAdd();
    qf::CommitFormToList(&page, page.list, page.results);
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "p", "1.00"}}));
    EXPECT_TRUE(document.Modified());
    EXPECT_TRUE(document.Idle());
    page.a = QStringLiteral("x");
    qf::CommitFormToList(&page, page.list, page.results); // no entry open: a new record
    EXPECT_EQ(Rows(page.list).last(), (QStringList{"2", "x", "1.00"}));

    // An edit writes the row it opened on, whatever is selected since.
    ASSERT_TRUE(document.BeginEdit(0));
    page.list->SetItemSelected(1, true);
    page.a = QStringLiteral("q");
    qf::CommitFormToList(&page, page.list, page.results);
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "q", "1.00"}, {"2", "x", "1.00"}}));

    // In the search view an edit reaches the found row and its twin.
    document.ShowFound({1});
    // RowOfShown(0) is main row 1, so the edit writes found row 0 and main row 1 while the search
    // view stays.
    ASSERT_TRUE(document.BeginEdit(document.RowOfShown(0)));
    page.a = QStringLiteral("r");
    qf::CommitFormToList(&page, page.list, page.results);
    EXPECT_TRUE(document.SearchShown());
    EXPECT_EQ(Rows(page.results), (QList<QStringList>{{"1", "r", "1.00"}}));
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "q", "1.00"}, {"2", "r", "1.00"}}));

    // A new record there joins both lists, and the found row stands for it.
    document.BeginAdd();
    page.a = QStringLiteral("s");
    // The new record is numbered 2 in the found list and 3 in the main list. Found row 1 maps to
    // main row 2 and is selected.
    qf::CommitFormToList(&page, page.list, page.results);
    EXPECT_EQ(Rows(page.results).last(), (QStringList{"2", "s", "1.00"}));
    EXPECT_EQ(Rows(page.list).last(), (QStringList{"3", "s", "1.00"}));
    EXPECT_EQ(document.RowOfShown(1), 2);
    EXPECT_EQ(page.results->GetSelectedRows(), QList<int>{1});
}

TEST(DeleteSelectedRow, DeletesTheSelectedSearchRowAndItsTwin)
{
    TestPage page;
    int number = 0;
    for (const char* name : {"a", "b", "c"})
        AddRow(page.list, {QString::number(++number), QString::fromLatin1(name), QStringLiteral("1")});
    page.list->SetItemSelected(0, true); // a selection the search view hides
    page.Document().ShowFound({1});
    page.results->SetItemSelected(0, true);

    // Only the selected found row goes: b is deleted with its twin, while a, selected in the
    // hidden main view, stays.
    qf::DeleteSelectedRow(page.results, page.list, &page);
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "a", "1"}, {"2", "c", "1"}}));
    EXPECT_EQ(page.results->GetItemCount(), 0);
    EXPECT_TRUE(page.Modified());

    // Main list: the row in the deleted one's place is selected; the last row's predecessor after it.
    page.Document().HideFound();
    page.list->ClearSelection();
    // Row 1 is the last, so after its delete the selection falls to row 0.
    page.list->SetItemSelected(1, true);
    qf::DeleteSelectedRow(page.results, page.list, &page);
    EXPECT_EQ(Rows(page.list), (QList<QStringList>{{"1", "a", "1"}}));
    EXPECT_EQ(page.list->GetSelectedRows(), QList<int>{0});
    const int resetsBefore = page.resets;
    // Deleting the only row empties the list, which must reset the form.
    qf::DeleteSelectedRow(page.results, page.list, &page);
    EXPECT_EQ(page.list->GetItemCount(), 0);
    EXPECT_GT(page.resets, resetsBefore) << "an emptied list resets the form";
}

TEST(RosterFiles, AppendUniqueSearchAndRead)
{
    qf::ScopedScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/roster.txt");
    // Lines with and without the leading '|', a blank line, no CR LF at the end.
    WriteBytes(path, QByteArray("|6222001|\xD5\xC5\xC8\xFD|\r\n\r\n6222002|bob|"));

    // An account already present, even on the line without a leading '|', returns 0 with the
    // exists message and writes nothing.
    EXPECT_EQ(qf::AppendUniqueRecord(path, QStringLiteral("|6222002|other|")), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("该账号信息已经存在")});
    EXPECT_EQ(qf::AppendUniqueRecord(path, QStringLiteral("|6222001|x|")), 0);
    EXPECT_EQ(ReadBytes(path), QByteArray("|6222001|\xD5\xC5\xC8\xFD|\r\n\r\n6222002|bob|"));

    // A new account is added after a CR LF that closes the old last line, and it ends with its own
    // CR LF. ReadBytes compares raw bytes, so the name appears as encoded on disk.
    EXPECT_EQ(qf::AppendUniqueRecord(path, QStringLiteral("|6222003|李四|")), 1);
    EXPECT_EQ(ReadBytes(path), QByteArray("|6222001|\xD5\xC5\xC8\xFD|\r\n\r\n6222002|bob|\r\n|6222003|\xC0\xEE\xCB\xC4|\r\n"));
    EXPECT_EQ(qf::AppendUniqueRecord(QString(), QStringLiteral("|1|")), 0);

    QStringList found;
    // 62220 matches the first field of all three records, and each whole matching field is
    // collected.
    EXPECT_EQ(qf::SearchRosterFile(path, QStringLiteral("62220"), 1, &found), 0);
    EXPECT_EQ(found, (QStringList{"6222001", "6222002", "6222003"}));
    found.clear();
    // A name key matching part of field 2 collects the full name.
    EXPECT_EQ(qf::SearchRosterFile(path, QStringLiteral("张"), 2, &found), 0);
    EXPECT_EQ(found, QStringList{QStringLiteral("张三")});
    // No match and a missing file both give -2, and an empty path gives -1.
    EXPECT_EQ(qf::SearchRosterFile(path, QStringLiteral("zz"), 2, &found), -2);
    EXPECT_EQ(qf::SearchRosterFile(QString(), QStringLiteral("zz"), 2, &found), -1);
    EXPECT_EQ(qf::SearchRosterFile(dir.path() + QStringLiteral("/none.txt"), QStringLiteral("1"), 1, &found), -2);

    QStringList record;
    // The record whose field 2 equals bob is read into its fields.
    EXPECT_EQ(qf::ReadRosterRecord(path, QStringLiteral("bob"), 2, &record), 0);
    EXPECT_EQ(record, (QStringList{"6222002", "bob"}));
    record.clear();
    EXPECT_EQ(qf::ReadRosterRecord(path, QStringLiteral("bo"), 2, &record), -2) << "the key matches whole";
    EXPECT_TRUE(record.isEmpty());
}

TEST(RosterFiles, LinesEndedByABareLineFeedAreLines)
{
    qf::ScopedScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/roster.txt");
    WriteBytes(path, QByteArray("|6222001|a|\n\n|6222002|b|\n"));

    QStringList found;
    EXPECT_EQ(qf::SearchRosterFile(path, QStringLiteral("6222"), 1, &found), 0);
    EXPECT_EQ(found, (QStringList{"6222001", "6222002"}));
    QStringList record;
    EXPECT_EQ(qf::ReadRosterRecord(path, QStringLiteral("b"), 2, &record), 0);
    EXPECT_EQ(record, (QStringList{"6222002", "b"}));

    EXPECT_EQ(qf::AppendUniqueRecord(path, QStringLiteral("|6222002|other|")), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("该账号信息已经存在")});
    // The file already ends with a line feed, so the new line follows directly and ends with CR
    // LF.
    EXPECT_EQ(qf::AppendUniqueRecord(path, QStringLiteral("|6222003|c|")), 1);
    EXPECT_EQ(ReadBytes(path), QByteArray("|6222001|a|\n\n|6222002|b|\n|6222003|c|\r\n"));
}

// 添加到名册 on a roster that cannot be read or written says so and why,
// and leaves whatever stands there as it was.
TEST(RosterFiles, AddingToARosterThatCannotBeReadOrWrittenIsTold)
{
    QTemporaryDir dir;
    // The targets are a named pipe, a folder, a link to itself and a roster on a disk made to look
    // full. Each must be refused with its own reason.
    const QString fifo = dir.path() + QStringLiteral("/fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.path() + QStringLiteral("/folder.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString loop = dir.path() + QStringLiteral("/loop.txt");
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString full = dir.path() + QStringLiteral("/full.txt");
    WriteBytes(full, QByteArray("|6222001|a|\r\n"));

    struct Case {
        QString path;
        QString message;
    };
    const QList<Case> cases = {
        {fifo, QStringLiteral("名册文件%1无法读取（不是普通文件），未添加到名册").arg(fifo)},
        {folder, QStringLiteral("名册文件%1无法读取（不是普通文件），未添加到名册").arg(folder)},
        // A link to itself is something there that cannot be read, not a
        // missing roster.
        {loop, QStringLiteral("名册文件%1无法读取（符号链接循环），未添加到名册").arg(loop)},
        {full, QStringLiteral("名册文件%1写入失败（文件过大），未添加到名册").arg(full)},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE names the path of a failing case.
        SCOPED_TRACE(c.path.toStdString());
        qf::ScopedScriptedPrompt prompt;
        int added = -1;
        {
            // The simulated full disk lives only in this block, so it ends before the checks and
            // the next case.
            std::optional<qf::test::DiskFull> diskFull;
            if (c.path == full)
                diskFull.emplace(8);
            added = qf::AppendUniqueRecord(c.path, QStringLiteral("|6222009|z|"));
        }
        EXPECT_EQ(added, 0);
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
    }
    // Afterwards each object is still what it was: the pipe, the folder, the link and the full
    // roster's bytes.
    struct stat info{};
    EXPECT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
    EXPECT_EQ(ReadBytes(full), QByteArray("|6222001|a|\r\n"));
}

// A line far over the limit is never held: the searches pass over it to the
// lines after it, and nothing is appended to a roster that holds one.
TEST(RosterFiles, AHugeLineIsLeftOutAndNeverRewritten)
{
    qf::ScopedScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/roster.txt");
    const QByteArray bytes = "|6222001|a|\r\n|" + QByteArray(64 << 20, '7') + "|huge|\r\n|6222003|c|\r\n";
    WriteBytes(path, bytes);

    QStringList found;
    // 7777 matches only the huge line, which is left out, so the search finds nothing.
    EXPECT_EQ(qf::SearchRosterFile(path, QStringLiteral("7777"), 1, &found), -2);
    EXPECT_EQ(qf::SearchRosterFile(path, QStringLiteral("6222"), 1, &found), 0);
    EXPECT_EQ(found, (QStringList{"6222001", "6222003"}));
    QStringList record;
    EXPECT_EQ(qf::ReadRosterRecord(path, QStringLiteral("c"), 2, &record), 0);
    EXPECT_EQ(record, (QStringList{"6222003", "c"}));

    EXPECT_EQ(qf::AppendUniqueRecord(path, QStringLiteral("|6222004|d|")), 0);
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("名册文件%1第2行超过1023字节，未添加到名册").arg(path)});
    EXPECT_EQ(QFileInfo(path).size(), bytes.size());
}
