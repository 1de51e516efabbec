// The list document and the shared import loops, without a window.
#include "framework/CListControl.h"
#include "framework/EntryController.h"
#include "framework/FieldTable.h"
#include "framework/ImportLoop.h"
#include "framework/ListDocument.h"

#include "common/ListRows.h"
#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts from a main list and a found list with the same two columns, and a document
// bound to both that already holds five shown rows.
class ListDocumentTest : public ::testing::Test {
protected:
    ListDocumentTest()
    {
        // The found list takes the main list's columns because it holds copies of main rows that
        // the tests compare column by column.
        for (CListModel* list : {&rows, &found}) {
            list->InsertColumn(0, QStringLiteral("序号"), 40);
            list->InsertColumn(1, QStringLiteral("账号"), 80);
        }
        doc.SetLists(&rows, &found);
        // Row r gets number r + 1 and account a followed by r, so row 3 reads 4 and a3. The tests
        // below count on these texts.
        for (int r = 0; r < 5; ++r)
            qf::test::AppendShown(doc, QStringList{QString::number(r + 1), QStringLiteral("a%1").arg(r)});
    }
    QStringList Column(const CListModel& list, int column) const
    {
        QStringList texts;
        for (int r = 0; r < list.rowCount(); ++r)
            texts << list.GetItemText(r, column);
        return texts;
    }
    // rows is the main list and found is the search view. The document edits both and keeps each
    // found row tied to its twin in rows.
    CListModel rows;
    CListModel found;
    qf::ListDocument doc;
};

// The records of the list's file that the list holds: those read, less
// those deleted; rows added by hand or joined from elsewhere are none.
TEST_F(ListDocumentTest, TheFileRowsHeldAreTheRowsReadOfIt)
{
    const QString path = QStringLiteral("/tmp/part.txt");
    // Beginning an import empties the list, as the flag test shows. The five fixture rows are
    // gone, and the three read rows are the file's only ones.
    doc.ImportBegins(path, qf::RememberedFile::Origin::TextImport);
    doc.AppendRead(QVector<QStringList>{{QStringLiteral("1"), QStringLiteral("b0")},
                                        {QStringLiteral("2"), QStringLiteral("b1")},
                                        {QStringLiteral("3"), QStringLiteral("b2")}});
    ASSERT_TRUE(doc.ImportEnds(false, 1));
    EXPECT_EQ(doc.FileRowsHeld(), 3);
    // The list is now b0, b1, b2 and the hand-made row at index 3. Deleting index 3 keeps the
    // count, and deleting b0 at index 0 lowers it.
    doc.AppendNew({{QStringLiteral("4"), QStringLiteral("new")}});
    EXPECT_EQ(doc.FileRowsHeld(), 3) << "a row added by hand";
    doc.DeleteRows({3});
    EXPECT_EQ(doc.FileRowsHeld(), 3);
    doc.DeleteRows({0});
    EXPECT_EQ(doc.FileRowsHeld(), 2);

    // An import that fails leaves the count with the list.
    doc.ImportBegins(QStringLiteral("/tmp/other.txt"), qf::RememberedFile::Origin::TextImport);
    // After the refusal the list still holds b1 and b2 as rows 0 and 1, which the deletes further
    // down rely on.
    doc.ImportRefused();
    EXPECT_EQ(doc.FileRowsHeld(), 2);

    // Rows joined after the list's: only they are the new file's.
    doc.AppendNew({{QStringLiteral("3"), QStringLiteral("new")}});
    doc.AppendRead(QVector<QStringList>{{QStringLiteral("4"), QStringLiteral("c0")},
                                        {QStringLiteral("5"), QStringLiteral("c1")}});
    // The list is b1, b2, the new row, c0 and c1, and only c0 and c1 are the workbook's. Deleting
    // rows 0 and 1 keeps the count at 2, and deleting c1, then at index 2, drops it to 1.
    doc.RowsJoinedFrom(QStringLiteral("/tmp/book.xlsx"), qf::RememberedFile::Origin::WorkbookImport, 2, 1);
    EXPECT_EQ(doc.FileRowsHeld(), 2);
    doc.DeleteRows({0, 1});
    EXPECT_EQ(doc.FileRowsHeld(), 2) << "rows before the joined ones";
    doc.DeleteRows({2});
    EXPECT_EQ(doc.FileRowsHeld(), 1);
}

TEST_F(ListDocumentTest, AnEditWritesTheRowItOpenedOnAndANewRecordGoesAtTheEnd)
{
    EXPECT_FALSE(doc.BeginEdit(5)) << "no such row";
    ASSERT_TRUE(doc.BeginEdit(1));
    EXPECT_TRUE(doc.Modified());
    // AnotherRowHolds skips the row given first, so the edited row's own a1 is no clash while a2
    // in row 2 is.
    EXPECT_FALSE(doc.AnotherRowHolds(1, QStringLiteral("a1"))) << "the edited row's own value";
    EXPECT_TRUE(doc.AnotherRowHolds(1, QStringLiteral("a2")));
    EXPECT_EQ(doc.RowToWrite(), 1);
    doc.Committed();
    EXPECT_EQ(doc.EditRow(), -1);

    // A numbered add opens at index 5, one past the last row, with a placeholder numbered row
    // count plus one, 6. It counts only once committed.
    EXPECT_EQ(doc.BeginAddNumbered(), 5);
    EXPECT_EQ(doc.CommittedCount(), 5) << "the placeholder is no row";
    EXPECT_EQ(doc.RowToWrite(), 5);
    EXPECT_EQ(rows.GetItemText(5, 0), QStringLiteral("6"));
    doc.Committed();
    EXPECT_EQ(doc.CommittedCount(), 6);
    EXPECT_EQ(doc.RowToWrite(), -1) << "no entry open";
}

TEST_F(ListDocumentTest, ADeleteFromTheFoundRowsTakesItsTwinAndRenumbersBoth)
{
    // The found list gets copies of main rows 1, 3 and 4, renumbered 1 to 3. RowOfShown maps found
    // index 1 back to main row 3.
    doc.ShowFound({1, 3, 4});
    ASSERT_TRUE(doc.SearchShown());
    EXPECT_EQ(Column(found, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(doc.RowOfShown(1), 3);
    // DeleteRows returns the main indices it removed, and taking a3 from the main list also takes
    // its found twin.
    EXPECT_EQ(doc.DeleteRows({doc.RowOfShown(1)}), QVector<int>{3});
    EXPECT_EQ(Column(rows, 1), (QStringList{"a0", "a1", "a2", "a4"}));
    EXPECT_EQ(Column(rows, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(found, 1), (QStringList{"a1", "a4"}));
    EXPECT_EQ(Column(found, 0), (QStringList{"1", "2"}));
    // Found index 1 now holds a4, whose main index moved from 4 to 3 with the delete.
    EXPECT_EQ(doc.RowOfShown(1), 3) << "the found row follows its twin";
    EXPECT_TRUE(doc.Modified());
}

TEST_F(ListDocumentTest, TheFlagAndTheFileFollowImportsAndWrites)
{
    const QString path = QStringLiteral("/tmp/list.txt");
    doc.ImportBegins(path, qf::RememberedFile::Origin::TextImport);
    EXPECT_EQ(rows.rowCount(), 0);
    doc.AppendRead(QVector<QStringList>{{QStringLiteral("1")}});
    // false marks the import as taken in part. That leaves the list unsaved and bars rewriting the
    // file it came from.
    doc.ImportEnds(false);
    EXPECT_TRUE(doc.Modified()) << "a list taken in part is unsaved";
    EXPECT_FALSE(doc.MayRewriteFile());
    EXPECT_TRUE(doc.UnaskedSavePath().isEmpty()) << "the save asks";

    doc.Written(QStringLiteral("/tmp/other.txt"), false);
    EXPECT_TRUE(doc.Modified()) << "only the shown rows were written";
    // Chosen names the save target. The write to that same path clears the flag, and later saves
    // go there without asking.
    doc.Chosen(QStringLiteral("/tmp/chosen.txt"));
    doc.Written(QStringLiteral("/tmp/chosen.txt"));
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.UnaskedSavePath(), QStringLiteral("/tmp/chosen.txt"));

    // A whole workbook import leaves the list saved, yet it gives no unasked save path.
    doc.ImportBegins(path, qf::RememberedFile::Origin::WorkbookImport);
    doc.AppendRead(QVector<QStringList>{{QStringLiteral("1")}});
    doc.ImportEnds(true);
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(doc.UnaskedSavePath().isEmpty()) << "a workbook is no text file to write";

    // An import that brought no row leaves the list, its file and the flag
    // as they were: the file is not the list's.
    doc.DeleteRows({0});
    ASSERT_TRUE(doc.Modified());
    // An import that reads no row makes ImportEnds return false even when whole. The file stays
    // the path set by the workbook import above.
    doc.ImportBegins(QStringLiteral("/tmp/none.txt"), qf::RememberedFile::Origin::TextImport);
    EXPECT_FALSE(doc.ImportEnds(true));
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(doc.File().path(), path);
}

// A save while a record is open wrote the list without it: the record
// still counts as unsaved until it is committed or dropped, and 取消 gives
// back the saved list.
TEST_F(ListDocumentTest, AWriteLeavesAnOpenEntryUnsaved)
{
    for (const bool adding : {false, true}) {
        doc.Written(QString());
        ASSERT_FALSE(doc.Modified());
        if (adding)
            doc.BeginAddNumbered();
        else
            ASSERT_TRUE(doc.BeginEdit(0));
        // The write comes while the entry is open, so the flag must stay set.
        doc.Written(QString());
        EXPECT_TRUE(doc.Modified()) << adding;
        doc.CancelEntry();
        EXPECT_FALSE(doc.Modified()) << adding;
    }
}

TEST_F(ListDocumentTest, RestoreBringsBackTheOpenEntryAndTheFoundRowsChecks)
{
    found.SetCheckBoxes(true);
    doc.ShowFound({1, 3});
    doc.SetCheck(2, true);
    // The user's click on a found row's box.
    found.setData(found.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    // The add's placeholder sits at index 5, so the snapshot and rowTexts hold six rows, the
    // placeholder among them.
    ASSERT_EQ(doc.BeginAddNumbered(), 5);
    const qf::ListDocument::Snapshot before = doc.TakeSnapshot();
    const QStringList rowTexts = Column(rows, 1);

    doc.DeleteAll();
    doc.Restore(before);
    EXPECT_EQ(Column(rows, 1), rowTexts);
    EXPECT_TRUE(doc.Adding());
    EXPECT_TRUE(doc.PlaceholderPending());
    EXPECT_EQ(doc.CommittedCount(), 5) << "the placeholder is back as a placeholder";
    EXPECT_TRUE(rows.GetCheck(2));
    EXPECT_FALSE(found.GetCheck(0));
    EXPECT_TRUE(found.GetCheck(1));
    EXPECT_TRUE(doc.SearchShown());
    EXPECT_EQ(doc.RowOfShown(1), 3);
    // 取消 after the restore gives back the flag the entry found.
    doc.CancelEntry();
    EXPECT_EQ(doc.CommittedCount(), 5);
    EXPECT_FALSE(doc.Modified());
}

// The entry commands from the one table: where each command leads, what a
// state enables, and a file that refuses a change keeps the list as it was.
TEST_F(ListDocumentTest, TheEntryControllerFollowsItsTableAndWritesTheFileFirst)
{
    using S = qf::EntrySlot;
    QWidget newButton, okButton, deleteButton;
    qf::EntryController entry(doc);
    const qf::EntrySlots idle = qf::SlotBit(S::New);
    // There is one slot set per state: New alone, New with Delete twice, and Ok alone twice. The
    // checks below show Listed enabling Delete, Adding enabling only Ok, and Empty leaving Delete
    // off.
    entry.SetTable(qf::EntryTable::Of(idle, idle | qf::SlotBit(S::Delete), idle | qf::SlotBit(S::Delete),
                                      qf::SlotBit(S::Ok), qf::SlotBit(S::Ok)));
    entry.SetControls([&] {
        qf::EntryControls map;
        map[size_t(S::New)] = {&newButton};
        map[size_t(S::Ok)] = {&okButton};
        map[size_t(S::Delete)] = {&deleteButton};
        return map;
    });
    entry.ShowIdle();
    EXPECT_EQ(entry.State(), qf::EntryState::Listed);
    EXPECT_TRUE(deleteButton.isEnabled());
    EXPECT_FALSE(okButton.isEnabled());

    EXPECT_EQ(entry.New(), 5);
    EXPECT_EQ(entry.State(), qf::EntryState::Adding);
    EXPECT_TRUE(okButton.isEnabled());
    EXPECT_FALSE(newButton.isEnabled());
    // Delete returns the indices removed, and while the add is open it removes nothing.
    EXPECT_TRUE(entry.Delete({0}).isEmpty()) << "no row goes while an entry is open";
    EXPECT_EQ(doc.CommittedCount(), 5);

    // A file that refuses the entry: nothing changes, the entry stays open.
    int writes = 0;
    // fields gives the form texts and write puts them into the row. file is handed the rows as
    // they would stand after the commit and returns whether the file took them.
    qf::EntryController::Commit commit;
    commit.fields = [] { return QStringList{QStringLiteral("new")}; };
    commit.write = [&](int row) { doc.SetRow(row, {QStringLiteral("new")}, 1); };
    commit.file = [&](const QVector<qf::ListDocument::FileRow>& after) {
        ++writes;
        EXPECT_EQ(after.size(), 6);
        EXPECT_EQ(after.last().texts, (QStringList{"6", "new"}));
        return false;
    };
    // The file refuses after one call. The placeholder stays uncommitted and Ok stays enabled for
    // another try.
    EXPECT_FALSE(entry.CommitEntry(commit));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(doc.Adding());
    EXPECT_EQ(doc.CommittedCount(), 5);
    EXPECT_TRUE(okButton.isEnabled());

    commit.file = [&](const QVector<qf::ListDocument::FileRow>&) { return true; };
    EXPECT_TRUE(entry.CommitEntry(commit));
    EXPECT_EQ(entry.State(), qf::EntryState::Chosen);
    EXPECT_EQ(Column(rows, 1).last(), QStringLiteral("new"));
    EXPECT_FALSE(doc.Modified()) << "the file holds the list";

    // A delete the file refuses keeps every row.
    EXPECT_TRUE(entry.Delete({0}, [](const QVector<qf::ListDocument::FileRow>&) { return false; }).isEmpty());
    EXPECT_TRUE(entry.FileRefused());
    EXPECT_EQ(doc.CommittedCount(), 6);
    EXPECT_EQ(entry.Delete({0}), QVector<int>{0});
    EXPECT_EQ(entry.State(), qf::EntryState::Listed);
    // DeleteAll takes the same file check. A refusal keeps the five rows, and an accepted clear
    // ends in Empty with Delete disabled.
    EXPECT_FALSE(entry.DeleteAll([] { return false; }));
    EXPECT_EQ(doc.CommittedCount(), 5);
    EXPECT_TRUE(entry.DeleteAll());
    EXPECT_EQ(entry.State(), qf::EntryState::Empty);
    EXPECT_FALSE(deleteButton.isEnabled());
}

// Lines as the codec sees them: "number:line:text".
// readTo, when given, gets how far into the file the import read.
QStringList ReadThrough(const QByteArray& bytes, qf::ImportOutcome* outcome,
                        const std::function<qf::RecordVerdict(const QString&)>& verdict = {}, qint64* readTo = nullptr)
{
    // file is declared after dir, so it closes before the directory and its contents are removed
    // on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    qf::test::WriteBytes(path, bytes);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList seen;
    // Lines of a name and an account; the heading is the table's to tell.
    static const qf::FieldTable heading({qf::FieldColumn(QStringLiteral("序号"), 100, 0).Txt(0),
                                         qf::FieldColumn(QStringLiteral("账号"), 100, 1).Txt(1).Entry(
                                             0, qf::FormFields::Kind::Digits)});
    qf::TextImport import;
    import.heading = &heading;
    import.record = [&](const QString& line, int number, int lineNumber) {
        // The first record, a|1 on the file's third line, logs as 1:3:a|1.
        seen << QStringLiteral("%1:%2:%3").arg(number).arg(lineNumber).arg(line);
        return verdict ? verdict(line) : qf::RecordVerdict::Taken;
    };
    *outcome = qf::ImportTextLines(file, import);
    // The file position after the import shows how many bytes it consumed.
    if (readTo)
        *readTo = file.pos();
    return seen;
}

// A first line that never ends is refused as soon as it is known to be too
// long: the import stops there, and the rest of the line is not read.
TEST(ImportLoop, AFirstLineThatNeverEndsIsRefusedWithoutReadingOn)
{
    constexpr qsizetype kBytes = 8 << 20;
    const QByteArray gbk = qf::AnsiCodec::encode(QStringLiteral("张"));
    // Each input is 8 << 20 = 8,388,608 bytes long. The three inputs are plain x bytes, one
    // encoded character repeated as often as fits, and the x run followed by a good record that is
    // never reached.
    for (const QByteArray& line : {QByteArray(kBytes, 'x'), gbk.repeated(kBytes / gbk.size()),
                                   QByteArray(kBytes, 'x') + "\r\na|1\r\n"}) {
        qf::ImportOutcome outcome;
        qint64 readTo = 0;
        EXPECT_TRUE(ReadThrough(line, &outcome, {}, &readTo).isEmpty());
        EXPECT_TRUE(outcome.badLine);
        EXPECT_EQ(outcome.lineNumber, 1);
        EXPECT_EQ(qf::BadLineMessage(outcome), QStringLiteral("第1行文件格式错误,导入失败!"));
        // The import must give up before half the bytes are read.
        EXPECT_LT(readTo, kBytes / 2);
    }
}

TEST(ImportLoop, TextLinesPassBlankLinesAndAHeaderOnlyAsTheFirstLine)
{
    qf::ImportOutcome outcome;
    const QByteArray bytes = qf::AnsiCodec::encode(QStringLiteral("\r\n序号|账号\r\na|1\r\n\r\n序号|b\nc|3"));
    EXPECT_EQ(ReadThrough(bytes, &outcome),
              (QStringList{"1:3:a|1", "2:5:序号|b", "3:6:c|3"}));
    EXPECT_TRUE(outcome.whole());
    EXPECT_EQ(outcome.taken, 3);
    EXPECT_EQ(outcome.headingLines, QList<int>{2});
    EXPECT_EQ(qf::HeadingPassedNote(outcome), QStringLiteral("（第2行为标题行，未导入）"));

    // A refused record is counted apart from the taken ones and makes the outcome not whole.
    ReadThrough("a|1\r\nb|2\r\nc|3\r\n", &outcome,
                [](const QString& line) { return line == "b|2" ? qf::RecordVerdict::Refused : qf::RecordVerdict::Taken; });
    EXPECT_EQ(outcome.refused, 1);
    EXPECT_EQ(outcome.taken, 2);
    EXPECT_FALSE(outcome.whole());

    EXPECT_EQ(ReadThrough("a|1\r\n" + QByteArray(1024, 'x') + "\r\nc|3\r\n", &outcome).size(), 1);
    EXPECT_TRUE(outcome.badLine);
    EXPECT_EQ(outcome.lineNumber, 2);

    // Stop ends the import at b|2, so read counts only a|1.
    ReadThrough("a|1\r\nb|2\r\nc|3\r\n", &outcome,
                [](const QString& line) { return line == "b|2" ? qf::RecordVerdict::Stop : qf::RecordVerdict::Taken; });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.read, 1) << "the record that stopped the import is not read";
}

} // namespace
