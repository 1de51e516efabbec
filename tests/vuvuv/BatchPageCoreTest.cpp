// The batch template without widgets: totals, numbering, entry states,
// search, deletion, the leave question and the saves.
#include "BatchTestSupport.h"

#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "platform/AnsiCodec.h"
#include "platform/WorkbookWriter.h"

#include <QDir>
#include <QFile>

#include <random>

namespace qf::test {
namespace {

using Answer = Prompt::Answer;
using R = BatchTransferRules;
// The list's columns after 序号.
enum ListColumn { ColAccount = 1, ColName, ColAmount, ColPurposeCode, ColPurpose, ColPayeeType };

class BatchPageCoreTest : public BatchCoreTest {
protected:
    // The total is the exact sum of the listed amounts, the numbers run 1..n.
    void ExpectListConsistent()
    {
        Money sum;
        for (int r = 0; r < core.CommittedRowCount(); ++r) {
            // Column 0 holds the row number as plain digits, so row index 2 must read "3".
            ASSERT_EQ(Cell(r, 0), QString::number(r + 1));
            const std::optional<Money> amount = Money::parse(Cell(r, ColAmount));
            // A cell that does not parse fails at once and prints the cell text, so the offending
            // amount is visible.
            ASSERT_TRUE(amount.has_value()) << Cell(r, ColAmount).toStdString();
            sum += *amount;
        }
        // Both sides are rendered by Money's own text, so the format must agree as well as the
        // value.
        ASSERT_EQ(core.TotalText(), sum.toString());
        ASSERT_EQ(core.CountText(), QString::number(core.CommittedRowCount()));
    }
};

// A random walk of 600 steps over adding, editing, cancelling and deleting checks after each step
// that the numbering and the total still hold. The fixed seed makes every run take the same steps,
// so a failure reproduces.
TEST_F(BatchPageCoreTest, RandomAddEditDeleteKeepTotalExactAndNumbering)
{
    std::mt19937 random(20240315);
    // Builds an amount text from a random count of fen between 1 and 99999999, in one of three
    // forms picked by fen modulo 3. For 12346 (remainder 1) it gives "123.4", dropping the last
    // digit. For 12347 (remainder 2) it gives "124", the whole yuan plus one. Remainder 0 gives
    // Money's own two-decimal text.
    auto amountText = [&random] {
        const qint64 fen = std::uniform_int_distribution<qint64>(1, 99999999)(random);
        // Amounts that a double would not add exactly, in varied forms.
        switch (fen % 3) {
        case 0: return Money::fromFen(fen).toString();
        case 1: return QString::number(fen / 100) + QLatin1Char('.') + QString::number(fen % 100 / 10);
        default: return QString::number(fen / 100 + 1);
        }
    };
    for (int step = 0; step < 600; ++step) {
        const int rows = core.CommittedRowCount();
        // op 0 to 3 adds, 4 to 6 opens an edit (6 then cancels it), 7 and 8 delete, and 9 opens
        // and abandons a new entry. An empty list always adds, so row is never used while it is
        // -1.
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        const int row = rows ? std::uniform_int_distribution<int>(0, rows - 1)(random) : -1;
        if (op < 4 || rows == 0) {
            // An empty return from Key means the record was accepted.
            ASSERT_EQ(Key(Transfer(QStringLiteral("6222"), QStringLiteral("张三"), amountText())), QString());
        } else if (op < 7) {
            // The edit reads the row's record and swaps in a new amount. It then either commits it
            // back or cancels, and a cancel must leave the old amount and total in place.
            ASSERT_TRUE(core.BeginEdit(row));
            BatchRecord record = core.RecordOfRow(row);
            record[R::Amount] = amountText();
            if (op == 6) {
                core.CancelEntry();
            } else {
                const BatchPageCore::CommitResult result = core.CommitRecord(record);
                ASSERT_TRUE(result.written);
                // A committed edit must report the row it was opened on, not a new row.
                ASSERT_EQ(result.row, row);
            }
        } else if (op < 9) {
            // DeleteSelected asks before deleting. The queued Yes lets it through, and it must
            // remove exactly one row.
            prompt->pushAnswer(Answer::Yes);
            ASSERT_TRUE(core.DeleteSelected(row));
            ASSERT_EQ(core.CommittedRowCount(), rows - 1);
        } else {
            // An entry opened and abandoned leaves nothing behind.
            core.BeginNewRecord();
            core.CancelEntry();
            ASSERT_EQ(core.CommittedRowCount(), rows);
        }
        // ExpectListConsistent asserts inside a void helper, so a failure there ends only the
        // helper and the loop goes on.
        ExpectListConsistent();
    }
}

TEST_F(BatchPageCoreTest, PendingRowIsNeitherCountedNorSavedAndCancelRestoresTheFlag)
{
    // One committed record is in place. Save returns 0 because no file is remembered, and Written
    // then marks the document written, so the flag starts cleared.
    ASSERT_EQ(Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1.10"))), QString());
    ASSERT_TRUE(core.Save() == 0); // no remembered path yet
    document.Written(QString());

    // BeginNewRecord returns the pending row's index, which is 1 after one committed row. The list
    // shows a second row numbered "2", yet the committed count, the committed rows and the count
    // text all leave it out.
    EXPECT_EQ(core.BeginNewRecord(), 1);
    EXPECT_EQ(mainList.rowCount(), 2);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(core.CommittedRowCount(), 1);
    EXPECT_EQ(core.CommittedRows().size(), 1);
    EXPECT_EQ(core.CountText(), QStringLiteral("1"));

    // Cancelling drops the pending row and restores the cleared flag the page had before the entry
    // opened.
    core.CancelEntry();
    EXPECT_EQ(mainList.rowCount(), 1);
    EXPECT_FALSE(core.Modified());
    EXPECT_FALSE(core.EntryOpen());
    EXPECT_FALSE(core.RowPending());
}

TEST_F(BatchPageCoreTest, WriteRecordReplacesARowAndItsAmount)
{
    ASSERT_EQ(Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1.10"))), QString());
    ASSERT_EQ(Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2.20"))), QString());
    BatchRecord record = Transfer(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("0.05"), QStringLiteral("奖金"),
                                  QString());
    // Row 0 is overwritten in place and keeps its number "1". The record's empty fifth field lands
    // as an empty purpose-code column.
    core.WriteRecord(0, record);
    EXPECT_EQ(mainList.RowTexts(0), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("丙"),
                                                 QStringLiteral("0.05"), QString(), QStringLiteral("奖金"),
                                                 QStringLiteral("企业")}))
        << "a type left open keeps the row's";
    // The total follows the replaced amount: 0.05 for row 0 plus 2.20 for row 1 gives 2.25.
    EXPECT_EQ(core.TotalText(), QStringLiteral("2.25"));
    core.WriteRecord(5, record); // no such row: nothing
    EXPECT_EQ(mainList.rowCount(), 2);
    EXPECT_EQ(core.TotalText(), QStringLiteral("2.25"));
}

TEST_F(BatchPageCoreTest, KeyedRecordIsNumberedWithThePendingRow)
{
    ASSERT_EQ(Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"))), QString());
    // A refusal is numbered by the position the record would take, so with one committed row it
    // names the second record.
    EXPECT_EQ(Key(Transfer(QStringLiteral("1"), QString(), QStringLiteral("1"))),
              QStringLiteral("第2条数据，请输入账户名称"));
    // Refused: the entry stays open with its pending row.
    core.BeginNewRecord();
    // The account carries blanks and the amount is zero. The check trims the account and then
    // stops at the amount.
    BatchRecord bad = Transfer(QStringLiteral(" 12 "), QStringLiteral("乙"), QStringLiteral("0.00"));
    // The check writes its trimmed values back into bad, which is why the account is then compared
    // without its blanks.
    const BatchPageCore::CommitResult result = core.CommitRecord(bad);
    EXPECT_EQ(result.check.message, QStringLiteral("第2条数据，转账金额必须大于0"));
    // field reports which column failed, here the amount.
    EXPECT_EQ(result.check.field, R::Amount);
    EXPECT_EQ(bad[R::Account], QStringLiteral("12")); // trimmed as checked
    // The refusal leaves the entry open, and the pending row is still the list's second row.
    EXPECT_TRUE(core.EntryOpen());
    EXPECT_EQ(mainList.rowCount(), 2);
}

TEST_F(BatchPageCoreTest, SearchExactAndFuzzy)
{
    // The first two accounts share "222", and their amounts are equal but written differently
    // ("100" and "100.00"). The names and purposes supply the text cases.
    Key(Transfer(QStringLiteral("6222001"), QStringLiteral("张三"), QStringLiteral("100"), QStringLiteral("工资")));
    Key(Transfer(QStringLiteral("9962220"), QStringLiteral("李张"), QStringLiteral("100.00"), QStringLiteral("奖金")));
    Key(Transfer(QStringLiteral("1234"), QStringLiteral("张四"), QStringLiteral("250.5"), QStringLiteral("工资")));

    // Each case gives a column, exact or fuzzy matching, a query or an amount range (low, high),
    // and the accounts expected in the search list, in list order.
    struct Case {
        int column;
        bool exact;
        QString query, low, high;
        QStringList accounts;
    };
    // An exact search for the name "张" finds nothing, because exact matching compares the whole
    // name. The fuzzy query "222" matches inside both accounts. The range 100 to 250.50 includes
    // both ends. An exact query that is no amount, such as "abc", finds nothing rather than being
    // refused.
    const QList<Case> cases = {
        {ColAccount, true, QStringLiteral("6222001"), {}, {}, {QStringLiteral("6222001")}},
        {ColAccount, false, QStringLiteral("222"), {}, {}, {QStringLiteral("6222001"), QStringLiteral("9962220")}},
        {ColName, false, QStringLiteral("张"), {}, {}, {QStringLiteral("6222001"), QStringLiteral("1234")}},
        {ColName, true, QStringLiteral("张"), {}, {}, {}},
        {ColAmount, true, QStringLiteral("100.0"), {}, {}, {QStringLiteral("6222001"), QStringLiteral("9962220")}},
        // Amounts compare as values: blanks around and zeros after the decimals change nothing.
        {ColAmount, true, QStringLiteral(" 250.5"), {}, {}, {QStringLiteral("1234")}},
        {ColAmount, true, QStringLiteral("250.500"), {}, {}, {QStringLiteral("1234")}},
        {ColAmount, true, QStringLiteral("100.000 "), {}, {}, {QStringLiteral("6222001"), QStringLiteral("9962220")}},
        {ColAmount, true, QStringLiteral("250.501"), {}, {}, {}},
        {ColAmount, true, QStringLiteral("abc"), {}, {}, {}},
        {ColAmount, false, {}, QStringLiteral(" 250.500"), QStringLiteral("250.5 "), {QStringLiteral("1234")}},
        {ColAmount, false, {}, QStringLiteral("100"), QStringLiteral("250.50"),
         {QStringLiteral("6222001"), QStringLiteral("9962220"), QStringLiteral("1234")}},
        {ColAmount, false, {}, QStringLiteral("100.01"), QStringLiteral("250.49"), {}},
        {ColPurpose, false, QStringLiteral("金"), {}, {}, {QStringLiteral("9962220")}},
    };
    for (const Case& c : cases) {
        // The trace shows the query or the low bound, so a failing case can be told apart.
        SCOPED_TRACE(c.query.toStdString() + "/" + c.low.toStdString());
        // Search returns the number of rows found, which must equal the count of expected
        // accounts.
        EXPECT_EQ(core.Search(c.column, c.exact, c.query, c.low, c.high), c.accounts.size());
        QStringList found;
        for (int r = 0; r < searchList.rowCount(); ++r) {
            // The search list numbers its rows afresh from 1 rather than carrying their main-list
            // numbers.
            EXPECT_EQ(searchList.GetItemText(r, 0), QString::number(r + 1));
            found << searchList.GetItemText(r, ColAccount);
        }
        EXPECT_EQ(found, c.accounts);
        // SearchShown holds even when nothing was found.
        EXPECT_TRUE(core.SearchShown());
    }
}

TEST_F(BatchPageCoreTest, AmountRangeBoundsThatAreNoAmountAreRefused)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("5")));
    // Each pair fails as a range in one of these ways: a bound that is no amount, an empty bound
    // on either side, a non-zero third decimal ("1.005", while "250.500" above is accepted), or a
    // negative amount.
    const QList<QPair<QString, QString>> bounds = {
        {QStringLiteral("abc"), QStringLiteral("10")}, {QStringLiteral("1"), QString()},
        {QString(), QStringLiteral("10")},             {QStringLiteral("1.005"), QStringLiteral("10")},
        {QStringLiteral("-1"), QStringLiteral("10")},
    };
    for (const auto& [low, high] : bounds) {
        SCOPED_TRACE((low + QLatin1Char('/') + high).toStdString());
        // The prompt is cleared each round, so messages holds only this case's.
        prompt->clear();
        // A refused range returns kSearchRefused instead of a count. It shows exactly one message
        // under the 提示 caption, and no search list appears.
        EXPECT_EQ(core.Search(ColAmount, false, {}, low, high), BatchPageCore::kSearchRefused);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("金额范围格式不正确,请重新输入")});
        EXPECT_EQ(prompt->calls().at(0).caption, QStringLiteral("提示"));
        EXPECT_FALSE(core.SearchShown());
    }
}

// RowNumber must render exactly as printf would. The formats cover zero padding, width, left
// alignment and a text prefix. The numbers include 0, -3 and 1234567, which is wider than some
// paddings.
TEST(BatchPageTable, RowNumbersReadAsTheirPrintfFormatSays)
{
    qf::BatchPageTable table;
    for (const char* format : {"%d", "%06d", "%02d", "%6d", "%-4d", "No.%d", "%010d"}) {
        table.rowNumberFormat = QString::fromLatin1(format);
        for (int number : {0, 1, 42, 999999, 1234567, -3})
            EXPECT_EQ(table.RowNumber(number), QString::asprintf(format, number)) << format << " " << number;
    }
}

TEST(RowAmountMap, TenThousandOfTheLargestAmountsSumExactly)
{
    RowAmountMap amounts;
    for (int r = 0; r < 10000; ++r)
        amounts.Set(r, Money::fromFen(kMaxAmountFen));
    EXPECT_EQ(amounts.TotalText(), QStringLiteral("99999999999999900.00"));
    // RemoveRow(0) takes one 9999999999999.99 off: 99999999999999900.00 − 9999999999999.99 =
    // 99989999999999900.01.
    amounts.RemoveRow(0);
    EXPECT_EQ(amounts.TotalText(), QStringLiteral("99989999999999900.01"));
    // Row 0 is now the former row 1, so Set replaces another largest amount with 0.07 rather than
    // adding a row: 99989999999999900.01 − 9999999999999.99 + 0.07 = 99979999999999900.09.
    amounts.Set(0, Money::fromFen(7));
    EXPECT_EQ(amounts.TotalText(), QStringLiteral("99979999999999900.09"));
    // Clear brings back the zero total text.
    amounts.Clear();
    EXPECT_EQ(amounts.TotalText(), QStringLiteral("0.00"));
}

TEST_F(BatchPageCoreTest, DeleteWhileSearchingDeletesTheFoundRowAndItsTwin)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    Key(Transfer(QStringLiteral("3"), QStringLiteral("甲"), QStringLiteral("3")));
    // The search finds accounts 1 and 3, both named 甲, so search rows 0 and 1 stand for main rows
    // 0 and 2.
    ASSERT_EQ(core.Search(ColName, true, QStringLiteral("甲")), 2);

    prompt->pushAnswer(Answer::Yes);
    ASSERT_TRUE(core.DeleteSelected(1)); // the second found: account 3
    // The main list renumbers, so account 2 now carries number "2". The total drops by 3, to 1 +
    // 2, and the search list keeps only the other found row.
    EXPECT_EQ(mainList.rowCount(), 2);
    EXPECT_EQ(Cell(0, ColAccount), QStringLiteral("1"));
    EXPECT_EQ(Cell(1, ColAccount), QStringLiteral("2"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(core.TotalText(), QStringLiteral("3.00"));
    EXPECT_EQ(searchList.rowCount(), 1);
    // A deletion marks the page modified.
    EXPECT_TRUE(core.Modified());

    prompt->pushAnswer(Answer::Yes);
    // Index 0 is read in the search list again, which now holds only account 1. That row goes, and
    // 2.00 remains.
    ASSERT_TRUE(core.DeleteSelected(0));
    EXPECT_EQ(mainList.rowCount(), 1);
    EXPECT_EQ(Cell(0, ColAccount), QStringLiteral("2"));
    EXPECT_EQ(core.TotalText(), QStringLiteral("2.00"));
}

TEST_F(BatchPageCoreTest, DeleteAsksAndNeedsASelection)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    // Written clears the flag, so the refused and the declined deletions can be shown to leave it
    // clear.
    document.Written(QString());
    // With no selection (-1), only the selection message appears and no question is asked. With a
    // row selected but a No answer, the confirmation is asked and declined. Both calls return
    // false.
    EXPECT_FALSE(core.DeleteSelected(-1));
    prompt->pushAnswer(Answer::No);
    EXPECT_FALSE(core.DeleteSelected(0));
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("请选择需要删除的记录"), QStringLiteral("确认删除选中的信息？")}));
    EXPECT_EQ(mainList.rowCount(), 1);
    EXPECT_FALSE(core.Modified());
}

TEST_F(BatchPageCoreTest, EditFromSearchChangesTheFoundRowPickedNotItsTwin)
{
    // Two rows with the same account and name differ only in amount, and the exact search finds
    // both.
    Key(Transfer(QStringLiteral("7"), QStringLiteral("甲"), QStringLiteral("3")));
    Key(Transfer(QStringLiteral("7"), QStringLiteral("甲"), QStringLiteral("5")));
    ASSERT_EQ(core.Search(ColAccount, true, QStringLiteral("7")), 2);
    // Search row 1 must map to main row 1, not to the first row with a matching account.
    ASSERT_TRUE(core.BeginEdit(1));
    BatchRecord record = core.RecordOfRow(1);
    record[R::Amount] = QStringLiteral("8");
    // The commit closes the search list and writes only row 1, so the total becomes 3 + 8.
    const BatchPageCore::CommitResult result = core.CommitRecord(record);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.row, 1);
    EXPECT_FALSE(core.SearchShown());
    EXPECT_EQ(Cell(0, ColAmount), QStringLiteral("3"));
    EXPECT_EQ(Cell(1, ColAmount), QStringLiteral("8"));
    EXPECT_EQ(core.TotalText(), QStringLiteral("11.00"));
}

TEST_F(BatchPageCoreTest, EditGoesToTheRowItOpenedNeverALeftoverSelection)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    Key(Transfer(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3")));
    // 修改 a found row, then 返回 before 确定: the found row's source changes.
    ASSERT_EQ(core.Search(ColAccount, true, QStringLiteral("3")), 1);
    // BeginEdit(0) on the search list binds the entry to main row 2, the row holding account 3.
    ASSERT_TRUE(core.BeginEdit(0));
    BatchRecord record = core.RecordOfRow(0);
    // After returning, index 0 would select main row 0, but the commit must still go to row 2.
    core.ReturnFromSearch();
    record[R::Amount] = QStringLiteral("30");
    BatchPageCore::CommitResult result = core.CommitRecord(record);
    EXPECT_EQ(result.row, 2);
    EXPECT_EQ(Cell(0, ColAmount), QStringLiteral("1"));
    EXPECT_EQ(Cell(2, ColAmount), QStringLiteral("30"));
    // The total is 1 + 2 + 30 = 33, because row 0 kept its amount.
    EXPECT_EQ(core.TotalText(), QStringLiteral("33.00"));
}

TEST_F(BatchPageCoreTest, EditWithoutSelectionIsRefused)
{
    // With no row selected the edit is refused, and one message says why.
    EXPECT_FALSE(core.BeginEdit(-1));
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("您未选择要修改的记录,请选择记录")});
}

TEST_F(BatchPageCoreTest, LeaveQuestionAnswers)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));

    // Cancel: the page stays as it is.
    prompt->pushAnswer(Answer::Cancel);
    // CarryOut reports whether the page may be left. On Cancel it is false, and the rows and the
    // flag are unchanged.
    EXPECT_EQ(core.AskLeave().CarryOut(), false);
    EXPECT_EQ(mainList.rowCount(), 1);
    EXPECT_TRUE(core.Modified());

    // Yes with no file chosen yet: the save dialog asks; cancelled, the page
    // stays and nothing failed.
    prompt->pushAnswer(Answer::Yes);
    // No file was queued, so the dialog returns without one. That counts as staying, not as a
    // failure, so no failure message follows.
    EXPECT_EQ(core.AskLeave().CarryOut(), false);
    const ScriptedPrompt::Call dialog = prompt->calls().last();
    EXPECT_EQ(dialog.kind, ScriptedPrompt::Kind::SaveFile);
    // The save dialog proposes a name rather than leaving it empty, and it must be exactly this
    // text.
    EXPECT_EQ(dialog.proposedName, QStringLiteral("本行批量转账-企网-20240315103005"));
    EXPECT_EQ(mainList.rowCount(), 1);

    // Yes, a file chosen: written, reported once, the page emptied.
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    // The chosen path has no extension, and the save adds ".txt", as the check for left.txt shows.
    prompt->pushFile(Path(QStringLiteral("left")));
    EXPECT_EQ(core.AskLeave().CarryOut(), true);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("left.txt"))));
    // Only the question and one success message appear, so leaving adds no message of its own.
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"),
                                               QStringLiteral("导出文本成功")}));
    // Leaving after a save empties the page: no rows, a zero total, no remembered path and a
    // cleared flag.
    EXPECT_EQ(mainList.rowCount(), 0);
    EXPECT_EQ(core.TotalText(), QStringLiteral("0.00"));
    EXPECT_TRUE(core.SavePath().isEmpty());
    EXPECT_FALSE(core.Modified());

    // No: the rows go unsaved.
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    // No discards the unsaved record and lets the page be left.
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(core.AskLeave().CarryOut(), true);
    EXPECT_EQ(mainList.rowCount(), 0);
}

TEST_F(BatchPageCoreTest, LeaveQuestionSavesToTheRememberedPathWithoutADialog)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    prompt->pushFile(Path(QStringLiteral("a.txt")));
    // SaveAsTxt returns 1 on success, and a.txt becomes the remembered path.
    ASSERT_EQ(core.SaveAsTxt(), 1);
    EXPECT_FALSE(core.Modified());
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    prompt->clear();
    // With a remembered path, Yes saves there directly, so every prompt call is a message and none
    // is a file dialog.
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(core.AskLeave().CarryOut(), true);
    for (const ScriptedPrompt::Call& call : prompt->calls())
        EXPECT_EQ(call.kind, ScriptedPrompt::Kind::Message);
    // "2|" is the second record's account followed by the field separator, which shows the later
    // record reached the file.
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("a.txt"))).contains("2|"));
}

TEST_F(BatchPageCoreTest, SaveAsTxtQuestionsAndFlag)
{
    // With no rows the save is refused before any dialog is shown.
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("转账信息为空,请先添加转账信息后再保存")});

    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("b.txt")));
    // The dialog supplies b.txt and the queued No declines the confirmation. Nothing is written
    // and the flag stays set.
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("b.txt"))));
    EXPECT_TRUE(core.Modified());
    // The first call is the save dialog, with txt as the default extension and a filter in the
    // "description|pattern||" form. The second call is the confirmation, which names the full
    // path.
    const ScriptedPrompt::Call dialog = prompt->calls().at(0);
    EXPECT_EQ(dialog.defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(dialog.filter, QStringLiteral("Text Files (*.txt)|*.txt||"));
    EXPECT_EQ(prompt->calls().at(1).text, QStringLiteral("你确定要保存到文件: ") + Path(QStringLiteral("b.txt")));

    // A file that cannot be written: reported, the flag stays.
    prompt->clear();
    // The file chosen lies in folders that do not exist. The write fails, and the failure message
    // names the path.
    prompt->pushFile(Path(QStringLiteral("no/such/folder/c.txt")));
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件或文件夹不存在")
                                             .arg(Path(QStringLiteral("no/such/folder/c.txt"))));
    EXPECT_TRUE(core.Modified());
}

TEST_F(BatchPageCoreTest, SavingWhileASearchShowsWritesEveryRowAndClearsTheFlag)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    // The search list shows one row, but the save must write the whole main list.
    core.Search(ColAccount, true, QStringLiteral("2"));
    prompt->pushFile(Path(QStringLiteral("found.txt")));
    ASSERT_EQ(core.SaveAsTxt(), 1);
    // The file is decoded with AnsiCodec and its CRLF line ends are counted. Three is the count
    // expected when the whole two-row list is written.
    EXPECT_EQ(AnsiCodec::decode(ReadBytes(Path(QStringLiteral("found.txt")))).count(QLatin1String("\r\n")), 3);
    EXPECT_FALSE(core.Modified());
}

TEST_F(BatchPageCoreTest, SaveWritesTheRememberedPathAndAFailedSaveKeepsTheFlag)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    prompt->pushFile(Path(QStringLiteral("d.txt")));
    ASSERT_EQ(core.SaveAsTxt(), 1);
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    prompt->clear();
    // Save writes to d.txt with neither a dialog nor a confirmation, so the only prompt call is
    // the success message.
    EXPECT_EQ(core.Save(), 1);
    EXPECT_EQ(prompt->calls().size(), 1); // "导出文本成功" only
    EXPECT_FALSE(core.Modified());
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("d.txt"))).contains("2|"));

    // The folder of the remembered file is gone: reported, nothing claimed.
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    const QString gone = Path(QStringLiteral("gone/e.txt"));
    prompt->pushFile(gone);
    ASSERT_EQ(core.SaveAsTxt(), 1);
    QDir(Path(QStringLiteral("gone"))).removeRecursively();
    Key(Transfer(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3")));
    prompt->clear();
    // Save returns 0 with the missing-folder message, and the flag stays set because nothing was
    // written.
    EXPECT_EQ(core.Save(), 0);
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件或文件夹不存在").arg(gone)});
    EXPECT_TRUE(core.Modified());

    // The next 保存为TXT writes the file chosen there, not the remembered one.
    prompt->pushFile(Path(QStringLiteral("f.txt")));
    // The failed remembered path does not override a new choice: f.txt is written.
    EXPECT_EQ(core.SaveAsTxt(), 1);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("f.txt"))));
}

// The transfer page with a limit of three records and one policy of its
// table changed: what the other batch pages set differently.
class PolicyRules : public BatchTransferRules {
public:
    // The limit of three is set before change runs, so a change may raise it again, as the
    // sheet-row-2 case does with 10.
    explicit PolicyRules(const std::function<void(BatchPageTable&)>& change)
    {
        m_table.recordLimit = 3;
        change(m_table);
    }
};

// A page over such rules, fresh for each case.
struct PolicyPage {
    // Members are built in declaration order, so rules, both lists and document exist before core
    // is given them.
    explicit PolicyPage(const std::function<void(BatchPageTable&)>& change)
        : rules(change), core(rules, document, &mainList, &searchList)
    {
        // Columns are set up once at construction. Each notice the core raises is appended to
        // notices, so the cases can compare them in order.
        core.SetupColumns();
        core.SetNoticeHandler([this](const QString& text) { notices << text; });
    }
    PolicyRules rules;
    CListModel mainList;
    CListModel searchList;
    ListDocument document;
    BatchPageCore core;
    QStringList notices;
};

using TableChange = std::function<void(BatchPageTable&)>;
// Changes nothing, so the page differs from the transfer page only by its three-record limit.
const TableChange kAsTheTransferPage = [](BatchPageTable&) {};

QString TransferLine(int account)
{
    // One text-import line for the account: six fields separated by "|", with the amount 1.00, a
    // purpose code and type 0.
    return QStringLiteral("%1|甲|1.00|5001|工资|0").arg(account);
}

void WriteSheet(const QString& path, const QMap<int, QStringList>& rows)
{
    // Map keys are sheet row numbers, and cells go to columns counted from 1. A failed save ends
    // this helper through ASSERT, though the calling test goes on.
    WorkbookWriter writer(QStringLiteral("TestSheet"));
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        for (int c = 0; c < it->size(); ++c)
            writer.setText(it.key(), c + 1, it->at(c));
    }
    ASSERT_TRUE(writer.save(path).ok);
}

QStringList SheetTransfer(int account, int extraColumns = 0)
{
    // One sheet row for the account with the purpose code left empty. Each extra column adds an
    // "x" cell, making the row wider than the list's six data columns.
    QStringList cells{QString::number(account), QStringLiteral("甲"), QStringLiteral("1"), QString(),
                      QStringLiteral("工资"), QStringLiteral("0")};
    for (int i = 0; i < extraColumns; ++i)
        cells << QStringLiteral("x");
    return cells;
}

TEST_F(BatchPageCoreTest, TextImportPoliciesOfTheTable)
{
    // Four records for a limit of three, or a line of the wrong form.
    const QStringList tooMany = {TransferLine(1), TransferLine(2), TransferLine(3), TransferLine(4)};
    // The second line holds only two fields.
    const QStringList malformed = {TransferLine(1), QStringLiteral("2|乙")};
    struct Case {
        const char* name;
        TableChange change;
        QStringList lines;
        int result;
        int rows;
        QStringList notices;
        QStringList messages;
    };
    const QString limit = QStringLiteral("已超过代发工具上限一万条!导入终止!");
    const QString lineError = QStringLiteral("第2行文件格式错误,导入失败!");
    // Each case gives the table change, the file's lines, the expected return, the rows left in
    // the list, and the notices and messages expected.
    const QList<Case> cases = {
        {"limit empties the list", kAsTheTransferPage, tooMany, BatchPageCore::kImportLimit, 0, {limit}, {}},
        {"limit keeps the rows", [](BatchPageTable& t) { t.importLimitEmptiesList = false; }, tooMany,
         BatchPageCore::kImportLimit, 3, {limit}, {}},
        // A line of the wrong form fails the import: nothing of the file.
        {"format error in the notice box", kAsTheTransferPage, malformed, BatchPageCore::kImportFormatError, 0,
         {lineError}, {}},
        {"format error in a message box", [](BatchPageTable& t) { t.txtFormatErrorShownIn = ShownIn::MessageBox; },
         malformed, BatchPageCore::kImportFormatError, 0, {}, {lineError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        PolicyPage page(c.change);
        const QString path = Path(QStringLiteral("policy.txt"));
        // The lines are joined and ended with CRLF and encoded with AnsiCodec before being
        // written.
        WriteBytes(path, AnsiCodec::encode(c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        EXPECT_EQ(page.core.OpenTxt(path), c.result);
        EXPECT_EQ(page.mainList.rowCount(), c.rows);
        EXPECT_EQ(page.notices, c.notices);
        EXPECT_EQ(prompt->messages(), c.messages);
        // Rows kept from a file that was not taken whole count as unsaved; a
        // file none of whose records is in the list is not the list's.
        EXPECT_EQ(page.core.Modified(), c.rows > 0);
        // The file counts as the list's only when some of its rows were kept. A refused import
        // leaves the path empty.
        EXPECT_EQ(page.core.File().path(), c.rows > 0 ? path : QString());
        EXPECT_EQ(page.core.CountText(), c.rows ? QString::number(c.rows) : QStringLiteral("0"));
    }
}

TEST_F(BatchPageCoreTest, WorkbookImportPoliciesOfTheTable)
{
    const QString limit = QStringLiteral("已超过代发工具上限一万条!");
    // Each sheet's heading is told by its row.
    const QString summary3 = QStringLiteral("总共导入3条信息\r\n成功导入3条信息（第1行为标题行，未导入）");
    // A table whose header stands in sheet row 3.
    const QMap<int, QStringList> lowTable = {{3, {QStringLiteral("收款人账号"), QStringLiteral("收款人名称")}},
                                             {4, SheetTransfer(4)},
                                             {5, SheetTransfer(5)}};
    // A header in row 1 and five records in rows 2 to 6, two more than the limit.
    QMap<int, QStringList> tooMany{{1, {QStringLiteral("收款人账号")}}};
    for (int r = 2; r <= 6; ++r)
        tooMany.insert(r, SheetTransfer(r));
    // One record with two extra "x" cells, so eight cells against the list's six data columns.
    const QMap<int, QStringList> wide = {{1, {QStringLiteral("收款人账号")}}, {2, SheetTransfer(2, 2)}};
    struct Case {
        const char* name;
        TableChange change;
        QMap<int, QStringList> sheet;
        int result;
        QStringList accounts;
        QStringList notices;
        QStringList messages;
    };
    // With a limit of three, the first three records are taken (accounts 2, 3 and 4). The limit is
    // told in a notice or in a message box, and the import summary still follows.
    const QList<Case> cases = {
        {"limit in the notice box", kAsTheTransferPage, tooMany, 3, {"2", "3", "4"}, {limit}, {summary3}},
        {"limit in a message box", [](BatchPageTable& t) { t.excelLimitShownIn = ShownIn::MessageBox; }, tooMany, 3,
         {"2", "3", "4"}, {}, {limit, summary3}},
        {"data below the first used row", kAsTheTransferPage, lowTable, 2, {"4", "5"}, {},
         {QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第3行为标题行，未导入）")}},
        // From sheet row 2: the header in row 3, the first row holding a
        // value, reads as no record and is passed by.
        {"data from sheet row 2",
         [](BatchPageTable& t) {
             t.excelReadsFromSheetRow2 = true;
             t.recordLimit = 10;
         },
         lowTable, 2, {"4", "5"}, {}, {QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第3行为标题行，未导入）")}},
        {"a wider sheet refused", kAsTheTransferPage, wide, BatchPageCore::kImportCancelled, {}, {},
         {QStringLiteral("excel文件格式与列表格式不匹配")}},
        {"a wider sheet read", [](BatchPageTable& t) { t.refuseWiderSheet = false; }, wide, 1, {"2"}, {},
         {QStringLiteral("总共导入1条信息\r\n成功导入1条信息（第1行为标题行，未导入）")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        PolicyPage page(c.change);
        const QString path = Path(QStringLiteral("policy.xlsx"));
        WriteSheet(path, c.sheet);
        // OpenExcel returns the number of records taken, or kImportCancelled.
        EXPECT_EQ(page.core.OpenExcel(path), c.result);
        QStringList accounts;
        for (int r = 0; r < page.mainList.rowCount(); ++r)
            accounts << page.mainList.GetItemText(r, ColAccount);
        EXPECT_EQ(accounts, c.accounts);
        EXPECT_EQ(page.notices, c.notices);
        EXPECT_EQ(prompt->messages(), c.messages);
    }
}

TEST_F(BatchPageCoreTest, WorkbookRowsCountOnlyWhenTheyHoldAValue)
{
    // Three records (the limit), a formatted row without a value between
    // them and a formatted cell in the sheet's last row: all taken, no notice.
    QList<qf::test::PlacedCell> cells = qf::test::TextRow(0, {QStringLiteral("收款人账号")});
    for (int r : {1, 2, 4})
        cells += qf::test::TextRow(r, SheetTransfer(r));
    // Row 3 is a formatted cell without a value between the records. Row 1048575 is the last row
    // an xlsx sheet has.
    cells.append({3, 0, qf::test::Blank{}});
    cells.append({1048575, 0, qf::test::Blank{}});
    const QString path = Path(QStringLiteral("tall.xlsx"));
    qf::test::MakeWorkbook(path, cells);
    PolicyPage page(kAsTheTransferPage);
    // Three records at a limit of three raise no limit notice, so the formatted rows were not
    // counted. A file taken whole leaves the page unmodified.
    EXPECT_EQ(page.core.OpenExcel(path), 3);
    EXPECT_EQ(page.notices, QStringList());
    EXPECT_EQ(prompt->messages(),
              QStringList{QStringLiteral("总共导入3条信息\r\n成功导入3条信息（第1行为标题行，未导入）")});
    EXPECT_FALSE(page.core.Modified());
}

TEST_F(BatchPageCoreTest, AWideSheetIsReadByTheCellsItsRowsHold)
{
    // A page that reads a sheet wider than its list: a formatted cell in the
    // sheet's last column widens nothing it reads; a value far beyond the
    // page's columns still makes its row a record, and a date there still
    // stops the import.
    const auto sheet = [](bool date) {
        QList<qf::test::PlacedCell> cells = qf::test::TextRow(0, {QStringLiteral("收款人账号")});
        for (int r : {1, 2})
            cells += qf::test::TextRow(r, SheetTransfer(r));
        // A formatted cell without a value at column 16383, the last column an xlsx sheet has, in
        // the heading row.
        cells.append({0, 16383, qf::test::Blank{}});
        // A value at column 19 of row 3 (sheet row 4) has no transfer fields, so that row reads as
        // a record lacking its payee type.
        cells.append({3, 19, QStringLiteral("x")});
        if (date)
            cells.append({2, 29, qf::test::Date{}});
        return cells;
    };
    struct Case {
        const char* name;
        bool date;
        int result;
        QStringList accounts;
        QStringList messages;
    };
    // Without the date, three rows count as records. Two are taken, and row 4's missing type is
    // reported before the summary.
    const Case cases[] = {
        {"a value beyond", false, 2, {"1", "2"},
         {QStringLiteral("第4行，请选择企业或个人账户类型"),
          QStringLiteral("总共导入3条信息\r\n成功导入2条信息（第1行为标题行，未导入）")}},
        // The date fails the import: the page's list is as it was, empty.
        {"a date beyond", true, BatchPageCore::kImportCancelled, {},
         {QStringLiteral("第3行，excel格式错误，请将单元格设置成文本格式")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        // Each case gets a fresh page, and the previous workbook is removed first so the file is
        // built anew.
        PolicyPage page([](BatchPageTable& t) { t.refuseWiderSheet = false; });
        const QString path = Path(QStringLiteral("wide.xlsx"));
        QFile::remove(path);
        qf::test::MakeWorkbook(path, sheet(c.date));
        EXPECT_EQ(page.core.OpenExcel(path), c.result);
        QStringList accounts;
        for (int r = 0; r < page.mainList.rowCount(); ++r)
            accounts << page.mainList.GetItemText(r, ColAccount);
        EXPECT_EQ(accounts, c.accounts);
        EXPECT_EQ(prompt->messages(), c.messages);
    }
}

TEST_F(BatchPageCoreTest, AnUnreadableWorkbookIsToldAndKeepsTheList)
{
    PolicyPage page(kAsTheTransferPage);
    const QString good = Path(QStringLiteral("good.xlsx"));
    WriteSheet(good, {{1, {QStringLiteral("收款人账号")}}, {2, SheetTransfer(2)}, {3, SheetTransfer(3)}});
    // Two rows are loaded first, so each failure can be shown to keep them.
    ASSERT_EQ(page.core.OpenExcel(good), 2);

    const QByteArray book = ReadBytes(good);
    // Half of an .xls file is tried as well as half of an .xlsx one.
    const QByteArray xls = ReadBytes(qf::test::FixturePath(QStringLiteral("workbooks/list.xls")));
    const QString damaged = QStringLiteral("无法读取该Excel文件：文件已损坏或不是Excel工作簿");
    // The bad files are: an empty file, a text line under an .xlsx name, half of a readable xlsx,
    // half of an xls, and a path never written.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty.xlsx", QByteArray(), damaged},
        {"text.xlsx", AnsiCodec::encode(TransferLine(1)), damaged},
        {"cut.xlsx", book.left(book.size() / 2), damaged},
        {"cut.xls", xls.left(xls.size() / 2), damaged},
        {"missing.xlsx", QByteArray(), QStringLiteral("无法读取该Excel文件：文件不存在或无法打开")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QString::fromUtf8(c.name));
        if (QByteArray(c.name) != "missing.xlsx")
            WriteBytes(path, c.bytes);
        prompt->clear();
        // Every unreadable file cancels the import with one message and leaves the rows and the
        // count text as they were.
        EXPECT_EQ(page.core.OpenExcel(path), BatchPageCore::kImportCancelled);
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
        EXPECT_EQ(page.mainList.rowCount(), 2) << "the list keeps its rows";
        EXPECT_EQ(page.core.CountText(), QStringLiteral("2"));
    }
}

TEST_F(BatchPageCoreTest, TotalsTextsFollowTheTableFromResetToRowsToDeleteAll)
{
    // Each count and total text gets its own spacing, so each check shows which text the page
    // used: the reset texts, the printf formats or the delete-all texts.
    PolicyPage page([](BatchPageTable& t) {
        t.countFormat = QStringLiteral("%d   人");
        t.totalFormat = QStringLiteral("%.2lf   元");
        t.countResetText = QStringLiteral("0  人");
        t.totalResetText = QStringLiteral("0.00  元");
        t.countDeleteAllText = QStringLiteral("0   人");
        t.totalDeleteAllText = QStringLiteral("0.00 元");
        t.deleteAllQuestion = QStringLiteral("确定要删除全部本行工资发放信息吗?");
    });
    BatchPageCore& core = page.core;
    auto texts = [&core] { return QStringList{core.CountText(), core.TotalText()}; };
    // A new page shows the reset texts.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("0  人"), QStringLiteral("0.00  元")}));

    BatchRecord record = Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("2.50"));
    core.BeginNewRecord();
    ASSERT_TRUE(core.CommitRecord(record).written);
    // With one row the formats render 1 and 2.50 as printf would.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("1   人"), QStringLiteral("2.50   元")}));

    // 删除全部 asks first; No keeps everything.
    prompt->pushAnswer(Answer::No);
    EXPECT_FALSE(core.DeleteAll());
    EXPECT_EQ(page.mainList.rowCount(), 1);
    // Written clears the flag, so the deletion below is what sets it.
    page.document.Written(QString());
    prompt->pushAnswer(Answer::Yes);
    EXPECT_TRUE(core.DeleteAll());
    EXPECT_EQ(page.mainList.rowCount(), 0);
    // After a confirmed DeleteAll the delete-all texts show, not the reset texts, and the page is
    // modified.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("0   人"), QStringLiteral("0.00 元")}));
    EXPECT_TRUE(core.Modified());
    EXPECT_EQ(prompt->calls().last().text, QStringLiteral("确定要删除全部本行工资发放信息吗?"));
    EXPECT_EQ(prompt->calls().last().buttons, Prompt::Buttons::YesNo);

    core.BeginNewRecord();
    ASSERT_TRUE(core.CommitRecord(record).written);
    // ClearTotals shows the reset texts even though a row is still in the list.
    core.ClearTotals();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("0  人"), QStringLiteral("0.00  元")}));
}

TEST_F(BatchPageCoreTest, LeaveQuestionTakesItsFailureTextAndNameFromTheTable)
{
    PolicyPage page([](BatchPageTable& t) {
        t.leaveSaveFailureText = QStringLiteral("保存文件失败！");
        t.leaveNameTimeFormat = QStringLiteral("%Y%m%d");
    });
    BatchRecord record = Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1"));
    page.core.BeginNewRecord();
    ASSERT_TRUE(page.core.CommitRecord(record).written);
    prompt->pushAnswer(Answer::Yes); // the save then fails: a folder that is not there
    prompt->pushFile(Path(QStringLiteral("no/such/left")));
    EXPECT_EQ(page.core.AskLeave().CarryOut(), false);
    // Three calls are expected: the leave question, the save dialog and the failure message.
    ASSERT_EQ(prompt->calls().size(), 3);
    // The proposed name's suffix follows the table's time format, which is shorter here.
    EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("本行批量转账-企网-20240315"));
    // The failure message starts with the table's text and a blank line, and the reason follows.
    EXPECT_TRUE(prompt->calls().at(2).text.startsWith(QStringLiteral("保存文件失败！\n\n"))) << prompt->calls().at(2).text.toStdString();
}

// Progress callbacks that cancel at their k-th call.
class CancelAt {
public:
    explicit CancelAt(int k) : m_k(k) {}
    // Returns true, meaning go on, for the first k calls and false from call k+1 onwards. So k = 0
    // cancels at the first call and k = 2 at the third. Each call also checks that done never
    // passes total.
    bool operator()(qint64 done, qint64 total)
    {
        EXPECT_LE(done, total);
        return ++m_calls <= m_k;
    }

private:
    int m_k;
    int m_calls = 0;
};

TEST_F(BatchPageCoreTest, ACancelledImportKeepsTheRowsBeforeAndStaysUnsaved)
{
    const QString txt = Path(QStringLiteral("five.txt"));
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines << TransferLine(i);
    WriteBytes(txt, AnsiCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // No heading row: each step of the progress is a record.
    QMap<int, QStringList> sheet;
    for (int r = 1; r <= 5; ++r)
        sheet.insert(r, SheetTransfer(r));
    const QString xlsx = Path(QStringLiteral("five.xlsx"));
    WriteSheet(xlsx, sheet);

    // The text import runs first, then the workbook import. Each is cancelled once at its first
    // progress call and once at its third.
    for (const bool workbook : {false, true}) {
        SCOPED_TRACE(workbook ? "workbook" : "text");
        for (const int k : {0, 2}) {
            SCOPED_TRACE(k);
            prompt->clear();
            // Written clears the flag each round, so Modified speaks only of this import.
            document.Written(QString());
            // A fresh CancelAt each round starts its call count at zero.
            core.SetProgress(CancelAt(k));
            // before is what k = 0 must leave. When the workbook run is cancelled at its third
            // call, the list already held two rows from the text run, yet it holds 2 afterwards. A
            // taken import therefore replaces the list rather than adding to it.
            const int before = mainList.rowCount();
            const int taken = workbook ? core.OpenExcel(xlsx) : core.OpenTxt(txt);
            // The return is the number of records taken before the cancel.
            EXPECT_EQ(taken, k);
            // An import cancelled before its first row changes nothing.
            EXPECT_EQ(mainList.rowCount(), k > 0 ? k : before);
            EXPECT_EQ(core.CountText(), QString::number(k > 0 ? k : before));
            EXPECT_EQ(core.Modified(), k > 0) << "the file was not taken whole";
        }
    }
    // Run to the end, the same files are taken whole and count as saved.
    core.SetProgress({});
    document.Written(QString());
    EXPECT_EQ(core.OpenTxt(txt), 5);
    EXPECT_FALSE(core.Modified());
}

TEST_F(BatchPageCoreTest, ACancelledExportWritesNothingOverAnEarlierFile)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(Key(Transfer(QString::number(i), QStringLiteral("甲"), QStringLiteral("1"))), QString());
    const QString txt = Path(QStringLiteral("earlier.txt"));
    const QString xlsx = Path(QStringLiteral("earlier.xlsx"));
    // Both files exist beforehand with known bytes, to show that a cancelled export leaves them
    // untouched.
    WriteBytes(txt, "earlier");
    WriteBytes(xlsx, "earlier");

    // Cancelled at its third progress call, the text export fails with the plain failure message.
    core.SetProgress(CancelAt(2));
    prompt->pushFile(txt);
    EXPECT_EQ(core.SaveAsTxt(), 0);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("导出文本文件失败"));
    EXPECT_EQ(ReadBytes(txt), QByteArray("earlier"));
    EXPECT_TRUE(core.Modified());

    core.SetProgress(CancelAt(2));
    prompt->clear();
    prompt->pushFile(xlsx);
    // The first Yes confirms the save.
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::Yes); // replace the earlier workbook
    // The cancelled workbook export returns 0, and the file keeps its earlier bytes.
    EXPECT_EQ(core.SaveAsExcel(), 0);
    EXPECT_EQ(ReadBytes(xlsx), QByteArray("earlier"));
    EXPECT_TRUE(core.Modified()) << "no workbook was written";

    // Not cancelled: written, and only then saved.
    core.SetProgress({});
    prompt->clear();
    prompt->pushFile(xlsx);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::Yes);
    // Without the cancel the workbook is written, and only then is the flag cleared.
    EXPECT_EQ(core.SaveAsExcel(), 1);
    EXPECT_NE(ReadBytes(xlsx), QByteArray("earlier"));
    EXPECT_FALSE(core.Modified());
}

TEST_F(BatchPageCoreTest, SaveDataWritesTheRememberedFileUnlessTheAskFlagIsSet)
{
    Key(Transfer(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("1")));
    // No file remembered: the dialog asks, never a bare name in the current folder.
    prompt->pushFile(Path(QStringLiteral("data")));
    // The bare name "data" is taken as data.txt, and the kind of the first call shows a dialog
    // supplied it.
    EXPECT_EQ(core.SaveData(), 1);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("data.txt"))));
    EXPECT_EQ(prompt->calls().at(0).kind, ScriptedPrompt::Kind::SaveFile);
    EXPECT_TRUE(core.AskFlag()) << "a dialog save asks again next time";

    // A file chosen by 保存为TXT and no ask flag: written unasked.
    Key(Transfer(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("2")));
    // ClearPage drops record 2. Record 3 is then saved to chosen.txt, which becomes the remembered
    // file.
    core.ClearPage();
    Key(Transfer(QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("3")));
    prompt->pushFile(Path(QStringLiteral("chosen.txt")));
    ASSERT_EQ(core.SaveAsTxt(), 1);
    Key(Transfer(QStringLiteral("4"), QStringLiteral("丁"), QStringLiteral("4")));
    prompt->clear();
    // SaveData writes record 4 into chosen.txt with no dialog, and the success message is the only
    // prompt call.
    EXPECT_EQ(core.SaveData(), 1);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("导出文本成功")});
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("chosen.txt"))).contains("4|"));
    EXPECT_FALSE(core.Modified());
}

} // namespace
} // namespace qf::test
