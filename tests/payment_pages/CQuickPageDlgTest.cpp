// The large/small-value page and its agency twin driven through their
// controls, in their tab hosts.
#include "SingleEntryTestSupport.h"

#include "common/ListRows.h"
#include "common/TestWorkbook.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using namespace qf::test;
using qf::ScriptedPrompt;

// The seven record fields are in list order after the number column. The amount is given as "12.5"
// so the tests can see the page store it as "12.50".
const QStringList kZhang{QStringLiteral("123456789012"), QStringLiteral("张三"), QStringLiteral("102100099996"),
                         QStringLiteral("工商银行北京分行"), QStringLiteral("12.5"), QStringLiteral("货款"),
                         QStringLiteral("ab")};
// The last field is empty, so this record's saved line ends in "||".
const QStringList kLi{QStringLiteral("223456789012"), QStringLiteral("李四"), QStringLiteral("103100000026"),
                      QStringLiteral("农业银行"), QStringLiteral("100"), QStringLiteral("运费"), QString()};

// Builds an expected list row by putting the page's 1-based row number in front: row(2, kLi)
// starts with "2".
QStringList row(int number, QStringList fields)
{
    fields.prepend(QString::number(number));
    return fields;
}

using QuickPage = SingleEntryFixture<>;
using ProxyPage = SingleEntryFixture<COutsideProxyPaymentDlg>;

TEST_F(QuickPage, NewAndOkNumberRowsTotalThemAndSetTheCommandStates)
{
    // totals() gives the row count and the sum with a slash between them, so an empty page reads
    // 0/0.00.
    EXPECT_EQ(totals(), QStringLiteral("0/0.00"));
    EXPECT_EQ(EnabledControls(page, {1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1133, 1134, 1135, 1143, 1136}),
              QList<int>({1125, 1131, 1133, 1135, 1143, 1136}));
    ClickControl(page, 1125);
    // After 1125, the form fields and commands 1126 and 1128 are on, while 1125 and 1127 are off
    // until the entry ends.
    EXPECT_EQ(EnabledControls(page, {1108, 1115, 1343, 1125, 1126, 1128, 1127}), QList<int>({1108, 1115, 1343, 1126, 1128}));
    ClickControl(page, 1128);

    keyRecord(kZhang);
    keyRecord(kLi);
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(',').toStdString();
    QStringList first = row(1, kZhang);
    // Index 5 is the amount once the number is in front: 12.5 is stored as 12.50 and 100 as
    // 100.00.
    first[5] = QStringLiteral("12.50");
    QStringList second = row(2, kLi);
    second[5] = QStringLiteral("100.00");
    EXPECT_EQ(ListRows(records()), QList<QStringList>({first, second}));
    // Two rows, 12.50 + 100.00 = 112.50.
    EXPECT_EQ(totals(), QStringLiteral("2/112.50"));
    EXPECT_TRUE(page->Modified());
    // The form still shows the last committed record: its amount, and the same amount in capital
    // figures in 1113.
    EXPECT_EQ(ControlText(page, 1112), QStringLiteral("100.00"));
    EXPECT_EQ(ControlText(page, 1113), QStringLiteral("壹佰元整"));
    EXPECT_EQ(EnabledControls(page, {1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1133, 1134}),
              QList<int>({1125, 1127, 1129, 1130, 1131, 1132, 1133, 1134}));

    // A refused record keeps the entry open, the form showing what was keyed.
    ClickControl(page, 1125);
    // A letter in the account is refused when 1126 is clicked. The entry stays open and no third
    // row is added.
    SetControlText(page, 1108, QStringLiteral("12345678901a"));
    ClickControl(page, 1126);
    EXPECT_EQ(prompt->messages().value(0), QStringLiteral("收款账号请输入数字"));
    EXPECT_TRUE(PageControl(page, 1126)->isEnabled());
    EXPECT_EQ(records()->GetItemCount(), 2);

    // 修改 then 取消, then 新增 and 确定 append and leave the rows alone.
    ClickControl(page, 1128);
    SelectRow(records(), 0);
    ClickControl(page, 1127);
    SetControlText(page, 1109, QStringLiteral("changed"));
    ClickControl(page, 1128);
    EXPECT_EQ(ControlText(page, 1109), QStringLiteral("张三"));
    // After 修改 was cancelled, the record keyed next is appended as number 3, and rows 1 and 2 keep
    // their texts.
    keyRecord(kLi);
    EXPECT_EQ(ListRows(records()).mid(0, 2), QList<QStringList>({first, second}));
    EXPECT_EQ(records()->GetItemText(2, 0), QStringLiteral("3"));
}

TEST_F(QuickPage, AmountIsTidiedWhenTheFocusLeavesIt)
{
    ClickControl(page, 1125);
    auto* amount = PageControl<QLineEdit>(page, 1112);
    amount->setFocus();
    // Typing 007.5 and tabbing out drops the leading zeros and shows two decimals, 7.50, with the
    // capital-figure text following in 1113.
    QTest::keyClicks(amount, QStringLiteral("007.5"));
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_EQ(amount->text(), QStringLiteral("7.50"));
    EXPECT_EQ(ControlText(page, 1113), QStringLiteral("柒元伍角整"));
}

TEST_F(QuickPage, ModifyAndDeleteInTheResultViewReachTheTwinRow)
{
    // The third record repeats the first, so a name search for 李四 finds one row: record 2 of the
    // list.
    keyRecord(kZhang);
    keyRecord(kLi);
    keyRecord(kZhang);
    // 名称, exact: 李四.
    ClickControl(page, 1117);
    SetControlText(page, 1119, QStringLiteral("李四"));
    ClickControl(page, 1137);
    ASSERT_EQ(results()->GetItemCount(), 1);
    EXPECT_TRUE(results()->isVisible());
    EXPECT_FALSE(records()->isVisible());
    EXPECT_TRUE(page->Document().SearchShown());

    SelectRow(results(), 0);
    ClickControl(page, 1127);
    SetControlText(page, 1112, QStringLiteral("7"));
    // The change made in the result view also reaches the twin row (record index 1), not the first
    // 张三 row. The totals count only the result view: 1/7.00.
    ClickControl(page, 1126);
    EXPECT_EQ(results()->GetItemText(0, 5), QStringLiteral("7.00"));
    EXPECT_EQ(records()->GetItemText(1, 5), QStringLiteral("7.00"));
    EXPECT_EQ(records()->GetItemText(0, 5), QStringLiteral("12.50"));
    EXPECT_EQ(totals(), QStringLiteral("1/7.00"));

    prompt->pushAnswer(ScriptedPrompt::Answer::Yes);
    SelectRow(results(), 0);
    // The Yes answer confirms the deletion. Record 2 goes, and the later 张三 row is renumbered from
    // 3 to 2.
    ClickControl(page, 1129);
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("删除"));
    EXPECT_EQ(results()->GetItemCount(), 0);
    ASSERT_EQ(records()->GetItemCount(), 2);
    EXPECT_EQ(records()->GetItemText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(records()->GetItemText(1, 2), QStringLiteral("张三"));

    // Back in the record list the totals are taken over all rows again: 12.50 + 12.50 = 25.00.
    ClickControl(page, 1138);
    EXPECT_TRUE(records()->isVisible());
    EXPECT_EQ(totals(), QStringLiteral("2/25.00"));
}

TEST_F(QuickPage, DeleteInTheResultViewTakesEveryRowSelectedThereAndTheirTwins)
{
    // Seven records: six 张三 and, after the third of them, one 李四 at position 4.
    for (int i = 0; i < 6; ++i) {
        keyRecord(kZhang);
        if (i == 2)
            keyRecord(kLi);
    }
    // 名称, exact: 张三, six found; all six selected.
    ClickControl(page, 1117);
    SetControlText(page, 1119, QStringLiteral("张三"));
    ClickControl(page, 1137);
    ASSERT_EQ(results()->GetItemCount(), 6);
    for (int r = 0; r < 6; ++r)
        results()->SetItemSelected(r, true);
    ASSERT_EQ(results()->GetSelectedRows().size(), 6);
    prompt->pushAnswer(ScriptedPrompt::Answer::Yes);
    // Deleting the six selected results removes every twin. Only 李四 is left, renumbered 1.
    ClickControl(page, 1129);
    EXPECT_EQ(results()->GetItemCount(), 0);
    ASSERT_EQ(records()->GetItemCount(), 1);
    EXPECT_EQ(records()->GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(records()->GetItemText(0, 2), QStringLiteral("李四"));
}

// The emptied list no longer holds what its file holds: it stays unsaved.
TEST_F(QuickPage, DeletingTheOnlyRowResetsTheForm)
{
    keyRecord(kZhang);
    SelectRow(records(), 0);
    // A No answer keeps the row; the Yes that follows deletes it.
    prompt->pushAnswer(ScriptedPrompt::Answer::No);
    ClickControl(page, 1129);
    EXPECT_EQ(records()->GetItemCount(), 1);
    prompt->pushAnswer(ScriptedPrompt::Answer::Yes);
    ClickControl(page, 1129);
    EXPECT_EQ(records()->GetItemCount(), 0);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(ControlText(page, 1108), QString());
    EXPECT_EQ(ControlText(page, 1112), QString());
    EXPECT_EQ(totals(), QStringLiteral("0/0.00"));
}

TEST_F(QuickPage, SearchesByNameAndAmount)
{
    const QStringList amounts{QStringLiteral("100.00"), QStringLiteral("100"), QStringLiteral("99.99"),
                              QStringLiteral("100.01")};
    for (int i = 0; i < amounts.size(); ++i) {
        // Rows are appended straight to the document, past every check, so the amounts keep raw
        // texts such as "100" and the names run 名0 to 名3.
        qf::test::AppendShown(page->Document(), QStringList{QString::number(i + 1), QString(),
                                                            QStringLiteral("名%1").arg(i), QString(), QString(),
                                                            amounts.at(i)});
    }
    // Lists each result as "number:amount", so both the rows matched and their order are checked.
    auto found = [this] {
        QStringList texts;
        for (int r = 0; r < results()->GetItemCount(); ++r)
            texts << results()->GetItemText(r, 0) + QLatin1Char(':') + results()->GetItemText(r, 5);
        return texts;
    };
    // 模糊 on 名称 with no text: every row.
    ClickControl(page, 1117);
    // 1124 switches to fuzzy matching, and a fuzzy name search with no text matches all four rows.
    ClickControl(page, 1124);
    ClickControl(page, 1137);
    EXPECT_EQ(results()->GetItemCount(), 4);
    ClickControl(page, 1138);

    // 精确 on 金额: one bound, 100 finds 100.00 and 100.
    ClickControl(page, 1118);
    EXPECT_FALSE(PageControl(page, 1119)->isVisible());
    EXPECT_TRUE(PageControl(page, 1120)->isVisible());
    EXPECT_FALSE(PageControl(page, 1122)->isVisible());
    SetControlText(page, 1120, QStringLiteral("100"));
    ClickControl(page, 1137);
    // Amounts are compared as numbers: 100 matches "100.00" and "100" but not 99.99 or 100.01. The
    // totals are 2/200.00.
    EXPECT_EQ(found(), QStringList({QStringLiteral("1:100.00"), QStringLiteral("2:100")}));
    EXPECT_EQ(totals(), QStringLiteral("2/200.00"));
    ClickControl(page, 1138);
    EXPECT_TRUE(PageControl(page, 1119)->isVisible());

    // 模糊 between 100 and 100: exactly that value.
    ClickControl(page, 1118);
    ClickControl(page, 1124);
    EXPECT_TRUE(PageControl(page, 1121)->isVisible());
    // Fuzzy matching on the amount shows a second bound. An inclusive range of 100 to 100 finds
    // the same two rows.
    EXPECT_TRUE(PageControl(page, 1122)->isVisible());
    SetControlText(page, 1120, QStringLiteral("100"));
    SetControlText(page, 1122, QStringLiteral("100"));
    ClickControl(page, 1137);
    EXPECT_EQ(found(), QStringList({QStringLiteral("1:100.00"), QStringLiteral("2:100")}));
}

TEST_F(QuickPage, TextFileIsWrittenByteForByteAndReadBack)
{
    keyRecord(kZhang);
    keyRecord(kLi);
    const QString path = appDir.filePath(QStringLiteral("out"));
    // The scripted prompt answers the next save dialog with this path, and the page writes it with
    // ".txt" added.
    prompt->pushFile(path);
    ClickControl(page, 1132);
    EXPECT_EQ(prompt->calls().last().proposedName, QStringLiteral("大小额20240105"));
    // A successful save clears Modified.
    EXPECT_FALSE(page->Modified());
    // Each line starts with '|', ends every field with '|', ends in CRLF and is GBK-encoded.
    // Amounts are written in their stored two-decimal form.
    const QByteArray expected = qf::AnsiCodec::encode(
        QStringLiteral("|123456789012|张三|102100099996|工商银行北京分行|12.50|货款|ab|\r\n"
                       "|223456789012|李四|103100000026|农业银行|100.00|运费||\r\n"));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".txt")), expected);

    // A cancelled save dialog failed nothing: no failure told, the flag kept.
    keyRecord(kLi);
    prompt->clear();
    ClickControl(page, 1132);
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_TRUE(page->Modified());

    // Read back into a fresh page: the same rows.
    CSingleEntryPage* fresh = importIntoFreshPage(1131, path + QStringLiteral(".txt"));
    // The import summary gives the total and the successful count with CRLF between them.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入2条信息\r\n成功导入2条信息"));
    EXPECT_EQ(ListRows(fresh->RecordList()), ListRows(records()).mid(0, 2));
    // The count field and the sum field side by side: "2" followed by "112.50".
    EXPECT_EQ(ControlText(fresh, 1139) + ControlText(fresh, 1140), QStringLiteral("2112.50"));
}

TEST_F(QuickPage, FullDiskSavesAreRefusedAndKeepTheOldFiles)
{
    keyRecord(kZhang);
    const QString text = appDir.filePath(QStringLiteral("out.txt"));
    const QString book = appDir.filePath(QStringLiteral("out.xlsx"));
    qf::test::WriteBytes(text, "old");
    qf::test::WriteBytes(book, "old");
    prompt->clear();
    prompt->pushFile(text);
    prompt->pushFile(book);
    {
        // DiskFull holds only for this block, so both exports run while it is in force.
        qf::test::DiskFull full;
        ClickControl(page, 1132);
        ClickControl(page, 1134);
    }
    // Each names the file and why (a file past the size the disk takes).
    EXPECT_EQ(prompt->messages(),
              (QStringList{QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件过大").arg(text),
                           QStringLiteral("导出Excel文件失败")}));
    // Neither failed save touches the existing files, and the list stays unsaved.
    EXPECT_EQ(ReadBytes(text), QByteArray("old"));
    EXPECT_EQ(ReadBytes(book), QByteArray("old"));
    EXPECT_TRUE(page->Modified());
}

TEST_F(QuickPage, TextImportRefusesBadLinesByNumberAndTotalsWhatItTookBeforeAFailure)
{
    const QString good = QStringLiteral("|123456789012|张三|102100099996|工商|5|货款||\r\n");
    // Six lines: a good one, a name with a CR inside it, an amount with three decimals, another
    // good one, a line of 1100 x's, and a last good one.
    const QString path = writeGbk(QStringLiteral("in.txt"),
                                  good + QStringLiteral("|123456789012|张\r三|1021|工商|5|货款||\r\n")
                                      + QStringLiteral("|123456789012|王五|1021|工商|1.234|货款||\r\n") + good
                                      + QStringLiteral("|") + QString(1100, QLatin1Char('x')) + QStringLiteral("\r\n")
                                      + good);
    prompt->pushFile(path);
    ClickControl(page, 1131);
    EXPECT_EQ(prompt->messages().value(0), QStringLiteral("您所导入的文件中第2条，收款账户名称不能包含'|'或换行符"));
    EXPECT_EQ(prompt->messages().value(1), QStringLiteral("您所导入的文件中第3条，金额格式错误，最多保留2位小数"));
    EXPECT_EQ(prompt->messages().size(), 3); // then the over-long line fails the import
    EXPECT_EQ(records()->GetItemCount(), 0) << "a line that cannot be taken takes nothing of its file";
}

// The file the list belongs to: the one last saved through the dialog or
// imported (whole or not); a file refused at its format check leaves it as
// it was, and a workbook import leaves no text file remembered.
TEST_F(QuickPage, TheListRemembersItsFileAndAWorkbookImportForgetsTheTextFile)
{
    using Origin = qf::RememberedFile::Origin;
    keyRecord(kZhang);
    const QString saved = appDir.filePath(QStringLiteral("saved.txt"));
    prompt->pushFile(saved);
    ClickControl(page, 1132);
    // A save through the dialog is remembered with its path and the SaveDialog origin.
    EXPECT_EQ(page->File().origin(), Origin::SaveDialog);
    EXPECT_EQ(page->File().path(), saved);

    const QString line = QStringLiteral("|123456789012|张三|102100099996|工商|5|货款||\r\n");
    const QString whole = writeGbk(QStringLiteral("whole.txt"), line + line);
    prompt->pushFile(whole);
    ClickControl(page, 1131);
    EXPECT_EQ(page->File().origin(), Origin::TextImport);
    EXPECT_EQ(page->File().textPath(), whole);
    // An import that took every line is remembered as whole.
    EXPECT_TRUE(page->File().whole());

    // The second line of this file is refused, so the import is remembered but not as whole.
    const QString refused = writeGbk(QStringLiteral("refused.txt"), line + QStringLiteral("|1|张三|1021|工商|5|货款||\r\n"));
    prompt->pushFile(refused);
    ClickControl(page, 1131);
    EXPECT_EQ(page->File().textPath(), refused);
    EXPECT_FALSE(page->File().whole());

    const QString wrong = writeGbk(QStringLiteral("wrong.txt"), QStringLiteral("|a|b|\r\n"));
    prompt->pushAnswer(ScriptedPrompt::Answer::No); // the refused line left the list unsaved
    prompt->pushFile(wrong);
    ClickControl(page, 1131);
    // A file that fails the format check changes neither the remembered file nor the list's one
    // row.
    EXPECT_EQ(page->File().textPath(), refused);
    EXPECT_EQ(records()->GetItemCount(), 1);

    const QString book = appDir.filePath(QStringLiteral("in.xlsx"));
    // MakeWorkbook cells are (row, column, text), 0-based, so column 0 fills list column 1.
    MakeWorkbook(book, {{0, 0, QStringLiteral("323456789012")},
                        {0, 1, QStringLiteral("王五")},
                        {0, 2, QStringLiteral("102100099996")},
                        {0, 3, QStringLiteral("工商银行北京分行")},
                        {0, 4, QStringLiteral("3.00")},
                        {0, 5, QStringLiteral("货款")}});
    prompt->pushFile(book);
    ClickControl(page, 1133);
    EXPECT_EQ(records()->GetItemCount(), 2);
    EXPECT_EQ(page->File().origin(), Origin::WorkbookImport);
    EXPECT_TRUE(page->File().textPath().isEmpty());
    // After a workbook import no text path is kept, and the page may not write its file without
    // asking.
    EXPECT_FALSE(page->File().MayWriteUnasked());
}

TEST_F(QuickPage, AnImportInTheResultViewReachesTheRecordList)
{
    keyRecord(kZhang);
    ClickControl(page, 1137); // exact 账号 "": nothing found
    ASSERT_TRUE(page->Document().SearchShown());
    const QString path = writeGbk(QStringLiteral("in.txt"),
                                  QStringLiteral("|323456789012|王五|1021|工商|3|货款||\r\n"
                                                 "|423456789012|赵六|1021|工商|4|货款||\r\n"));
    prompt->pushFile(path);
    ClickControl(page, 1131);
    // The imported rows show in the results and are appended to the records after the keyed row,
    // as numbers 2 and 3. The totals cover the results: 3 + 4 = 7.00.
    EXPECT_EQ(results()->GetItemCount(), 2);
    ASSERT_EQ(records()->GetItemCount(), 3);
    EXPECT_EQ(records()->GetItemText(2, 0), QStringLiteral("3"));
    EXPECT_EQ(records()->GetItemText(2, 2), QStringLiteral("赵六"));
    EXPECT_EQ(totals(), QStringLiteral("2/7.00"));
}

// Rows that reach the result view are rows of the batch: an import that
// stops part-way and a roster choice put them into the record list too, so a
// later 删除 or 修改 there reaches them and no other row.
TEST_F(QuickPage, RowsAddedInTheResultViewJoinTheRecordListEvenWhenTheImportStops)
{
    keyRecord(kZhang);
    ClickControl(page, 1137); // exact 账号 "": nothing found
    ASSERT_TRUE(page->Document().SearchShown());
    // The clerk stops it at the refused second record.
    const QString path = writeGbk(QStringLiteral("in.txt"),
                                  QStringLiteral("|323456789012|王五|1021|工商|3|货款||\r\n")
                                      + QStringLiteral("|123456789012|赵六|1021|工商|1.234|货款||\r\n"));
    prompt->pushFile(path);
    // Cancel on the refusal of record 2 stops the import; the record taken before it stays.
    prompt->pushAnswer(qf::Prompt::Answer::Cancel);
    ClickControl(page, 1131);
    ASSERT_EQ(results()->GetItemCount(), 1);
    ASSERT_EQ(records()->GetItemCount(), 2);
    EXPECT_EQ(records()->GetItemText(1, 2), QStringLiteral("王五"));
    // RowOfShown maps a result row to its record row: result 0 is record 1.
    EXPECT_EQ(page->Document().RowOfShown(0), 1);

    // A checkable five-column roster owned by the test; its ticked rows are what OnAccountChosen
    // takes.
    CListControl roster;
    for (int c = 0; c < 5; ++c)
        roster.InsertColumn(c, QString::number(c));
    roster.SetCheckBoxes(true);
    qf::test::OwnedList rosterRows(roster);
    rosterRows.Append(QStringList{QStringLiteral("1"), QStringLiteral("523456789012")});
    rosterRows.Document().SetCheck(0, true);
    // 0 means the choice was taken. The account joins both views, and result 1 maps to record 2.
    EXPECT_EQ(page->OnAccountChosen(&roster), 0);
    ASSERT_EQ(records()->GetItemCount(), 3);
    EXPECT_EQ(results()->GetItemText(1, 1), QStringLiteral("523456789012"));
    EXPECT_EQ(page->Document().RowOfShown(1), 2);

    prompt->pushAnswer(ScriptedPrompt::Answer::Yes);
    SelectRow(results(), 0);
    // Deleting result 0 removes only record 1 (王五). The roster account moves up to index 1, and 张三
    // stays at index 0.
    ClickControl(page, 1129);
    EXPECT_EQ(ListRows(records()).value(1).value(1), QStringLiteral("523456789012"));
    EXPECT_EQ(records()->GetItemText(0, 2), QStringLiteral("张三"));
}

TEST_F(QuickPage, WorkbookExportStopsAtAnEmptyNameAndRoundTripsOtherwise)
{
    keyRecord(kZhang);
    keyRecord(kLi);
    keyRecord(kZhang);
    // Blanks the name cell of the third row directly in the document.
    page->Document().ShowCell(2, 2, QString());
    ClickControl(page, 1134);
    // The export's check refuses row 3 before any save dialog opens; the loop below checks that no
    // SaveFile call was made.
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("您所导出的记录中第3条，请输入户名")}));
    for (const ScriptedPrompt::Call& call : prompt->calls())
        EXPECT_NE(call.kind, ScriptedPrompt::Kind::SaveFile);

    // A row without a bank number passes.
    page->Document().ShowCell(2, 2, QStringLiteral("张三"));
    page->Document().ShowCell(2, 3, QString());
    const QString path = appDir.filePath(QStringLiteral("out.xlsx"));
    prompt->pushFile(path);
    ClickControl(page, 1134);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("导出excel成功"));
    EXPECT_FALSE(page->Modified());

    // Read back, the row 确定 would refuse is refused: the rows before it come back.
    CSingleEntryPage* fresh = importIntoFreshPage(1133, path);
    // On reading the file back, row 3 fails the bank-number check, so the second-last message
    // names it. Only rows 1 and 2 come in: 12.50 + 100.00 = 112.50.
    EXPECT_EQ(prompt->messages().value(prompt->messages().size() - 2),
              QStringLiteral("您所导入的文件中第3行，请输入收款银行行号"));
    EXPECT_EQ(ListRows(fresh->RecordList()), ListRows(records()).mid(0, 2));
    EXPECT_EQ(ControlText(fresh, 1140), QStringLiteral("112.50"));
}

TEST_F(QuickPage, WorkbookImportRefusesNumericNumbersAndFieldBreakingCells)
{
    const QString numericPath = appDir.filePath(QStringLiteral("numeric.xlsx"));
    // 0-based here: sheet column A is list column 1.
    MakeWorkbook(numericPath, {{0, 0, QStringLiteral("123456789012")},
                               {0, 1, QStringLiteral("张三")},
                               {0, 2, 1021000999960000001.0}, // more digits than a spreadsheet keeps
                               {0, 4, QStringLiteral("5.00")}});
    prompt->pushFile(numericPath);
    ClickControl(page, 1133);
    // The row is refused naming it; the import goes on and sums up.
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("第1行，excel格式错误，请将单元格设置成文本格式"),
                                               QStringLiteral("总共导入1条信息\r\n成功导入0条信息")}));
    EXPECT_EQ(records()->GetItemCount(), 0);

    prompt->clear();
    // WorkbookWriter rows and columns here start at 1, so columns 1 to 6 hold what MakeWorkbook's
    // columns 0 to 5 hold.
    qf::WorkbookWriter broken(QStringLiteral("zqj-tool"));
    const QStringList names{QStringLiteral("张三"), QStringLiteral("李|四"), QStringLiteral("王五")};
    for (int r = 0; r < names.size(); ++r) {
        broken.setText(r + 1, 1, QStringLiteral("12345678901%1").arg(r));
        broken.setText(r + 1, 2, names.at(r));
        broken.setText(r + 1, 3, QStringLiteral("102100099996"));
        broken.setText(r + 1, 4, QStringLiteral("工商银行北京分行"));
        broken.setText(r + 1, 5, QStringLiteral("%1.00").arg(r + 1));
        broken.setText(r + 1, 6, QStringLiteral("货款"));
    }
    const QString brokenPath = appDir.filePath(QStringLiteral("broken.xlsx"));
    ASSERT_TRUE(broken.save(brokenPath).ok);
    prompt->pushFile(brokenPath);
    ClickControl(page, 1133);
    // 李|四 is refused as row 2, while the other two come in, numbered 1 and 2. The totals are 1.00
    // + 3.00 = 4.00.
    EXPECT_EQ(prompt->messages(),
              QStringList({QStringLiteral("您所导入的文件中第2行，收款账户名称不能包含'|'或换行符"),
                           QStringLiteral("总共导入3条信息\r\n成功导入2条信息")}));
    ASSERT_EQ(records()->GetItemCount(), 2);
    EXPECT_EQ(records()->GetItemText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(records()->GetItemText(1, 2), QStringLiteral("王五"));
    EXPECT_EQ(totals(), QStringLiteral("2/4.00"));
}

TEST_F(QuickPage, ExitPostsTheWelcomePageAndHidesThePage)
{
    // Records the WM_SHOW_PAGE messages that reach this object, registered below as the shell's
    // view.
    PageMessageRecorder view(WM_SHOW_PAGE);
    qf::RegisterShellViews(&view, nullptr, nullptr);
    keyRecord(kZhang);
    ClickControl(page, 1135);
    // The message is posted, so it arrives only once the posted events are sent.
    QCoreApplication::sendPostedEvents(&view);
    qf::RegisterShellViews(nullptr, nullptr, nullptr);
    EXPECT_EQ(view.received, QList<long long>({-1}));
    EXPECT_FALSE(page->isVisible());
    // The unsaved record does not stop the exit, and no prompt is shown.
    EXPECT_TRUE(prompt->calls().isEmpty());
}

TEST_F(QuickPage, RosterAddsLooksUpAndFillsTheForm)
{
    const QString roster = appDir.path() + QStringLiteral("QuickAccount.txt");
    ClickControl(page, 1125);
    ClickControl(page, 1143); // an empty account: nothing
    EXPECT_FALSE(QFile::exists(roster));
    // Fills each form field from kZhang by its field number, which counts from 1 into the record.
    for (const EntryField& f : page->Table().fields)
        SetControlText(page, page->Table().ControlOf(f.field), kZhang.value(f.field - 1));
    ClickControl(page, 1143);
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("添加账户名册成功")}));
    // A roster line keeps only the first four fields, framed by '|' and ended by CRLF, in GBK.
    EXPECT_EQ(ReadBytes(roster),
              qf::AnsiCodec::encode(QStringLiteral("|123456789012|张三|102100099996|工商银行北京分行|\r\n")));
    ClickControl(page, 1143);
    // Adding the same account a second time is refused with a message.
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("该账号信息已经存在"));

    ClickControl(page, 1128);
    ClickControl(page, 1125);
    ClickControl(page, 1344); // an empty name
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("请输入查询条件"));
    SetControlText(page, 1109, QStringLiteral("李"));
    ClickControl(page, 1344);
    EXPECT_EQ(prompt->messages().last(), QStringLiteral("账户名册中没有符合条件的信息"));
    // A part of the name finds the entry. The box gets one item, and its text stays what was
    // typed.
    SetControlText(page, 1109, QStringLiteral("张"));
    ClickControl(page, 1344);
    auto* names = PageControl<QComboBox>(page, 1109);
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->currentText(), QStringLiteral("张"));
    SetControlText(page, 1112, QStringLiteral("3"));
    names->setCurrentIndex(0);
    // Activating the item fills the account, name, bank number and bank name, and the amount typed
    // before stays 3.
    emit names->activated(0);
    EXPECT_EQ(ControlText(page, 1108), QStringLiteral("123456789012"));
    EXPECT_EQ(ControlText(page, 1109), QStringLiteral("张三"));
    EXPECT_EQ(ControlText(page, 1110), QStringLiteral("102100099996"));
    EXPECT_EQ(ControlText(page, 1111), QStringLiteral("工商银行北京分行"));
    EXPECT_EQ(ControlText(page, 1112), QStringLiteral("3"));
}

// 添加账户名册 adds to the roster it wrote before, which is GBK by rule: a
// first payee whose GBK pairs pass as UTF-8 stays byte for byte, and the
// next payee follows it.
TEST_F(QuickPage, AddingToTheRosterKeepsTheLinesItWroteByteForByte)
{
    const QString roster = appDir.path() + QStringLiteral("QuickAccount.txt");
    const struct {
        QString name;
        QByteArray gbk;
    } firsts[] = {{QStringLiteral("魏巍"), "\xCE\xBA\xCE\xA1"}, {QStringLiteral("魏伟"), "\xCE\xBA\xCE\xB0"}};
    for (const auto& first : firsts) {
        SCOPED_TRACE(first.name.toStdString());
        QFile::remove(roster);
        prompt->clear();
        ClickControl(page, 1125);
        const QStringList firstPayee{QStringLiteral("123456789010"), first.name, QStringLiteral("102100099996"),
                                     QStringLiteral("ICBC"), QStringLiteral("1"), QString(), QString()};
        // Each round starts with no roster file, then adds the first payee and kZhang, in that
        // order.
        for (const QStringList& record : {firstPayee, kZhang}) {
            for (const EntryField& f : page->Table().fields)
                SetControlText(page, page->Table().ControlOf(f.field), record.value(f.field - 1));
            ClickControl(page, 1143);
        }
        ClickControl(page, 1128);
        EXPECT_EQ(prompt->messages(), QStringList(2, QStringLiteral("添加账户名册成功")));
        // The whole file is compared as bytes: both lines, in the order they were added.
        EXPECT_EQ(ReadBytes(roster), "|123456789010|" + first.gbk + "|102100099996|ICBC|\r\n"
                                     "|123456789012|\xD5\xC5\xC8\xFD|102100099996|"
                                     "\xB9\xA4\xC9\xCC\xD2\xF8\xD0\xD0\xB1\xB1\xBE\xA9\xB7\xD6\xD0\xD0|\r\n");
    }
}

// A roster line of fewer fields than the roster holds (an old or a hand-made
// one) fills only the fields it has: the others keep what was typed.
TEST_F(QuickPage, APickFromAShortRosterLineFillsOnlyItsFields)
{
    writeGbk(QStringLiteral("QuickAccount.txt"), QStringLiteral("|523456789012|赵六|\r\n"));
    ClickControl(page, 1125);
    SetControlText(page, 1110, QStringLiteral("1021"));
    SetControlText(page, 1111, QStringLiteral("工商"));
    SetControlText(page, 1108, QStringLiteral("5234"));
    // The lookup by the typed account part 5234 offers the one roster line.
    ClickControl(page, 1345);
    auto* accounts = PageControl<QComboBox>(page, 1108);
    ASSERT_EQ(accounts->count(), 1);
    accounts->setCurrentIndex(0);
    emit accounts->activated(0);
    EXPECT_EQ((QStringList{ControlText(page, 1108), ControlText(page, 1109), ControlText(page, 1110),
                           ControlText(page, 1111)}),
              (QStringList{QStringLiteral("523456789012"), QStringLiteral("赵六"), QStringLiteral("1021"),
                           QStringLiteral("工商")}));
}

TEST_F(QuickPage, RosterChoiceFillsRowsFromTheTickedEntries)
{
    CListControl roster;
    for (int c = 0; c < 5; ++c)
        roster.InsertColumn(c, QString::number(c));
    roster.SetCheckBoxes(true);
    qf::test::OwnedList rosterRows(roster);
    // Three rows of "row-column" texts; rows 0 and 2 are ticked and row 1 is not.
    for (int r = 0; r < 3; ++r) {
        QStringList cells{QString::number(r + 1)};
        for (int c = 1; c < 5; ++c)
            cells << QStringLiteral("%1-%2").arg(r).arg(c);
        rosterRows.Append(cells);
        rosterRows.Document().SetCheck(r, r != 1);
    }
    host.hide();
    // A null roster is refused with -1. The host stays hidden until a choice is taken.
    EXPECT_EQ(page->OnAccountChosen(nullptr), -1);
    EXPECT_EQ(page->OnAccountChosen(&roster), 0);
    EXPECT_TRUE(host.isVisible());
    ASSERT_EQ(records()->GetItemCount(), 2);
    // The second added row comes from roster row 2, renumbered 2. Column 5 (the amount) is empty,
    // column 6 takes the text of 1114, and column 7 is empty.
    EXPECT_EQ(records()->Model()->RowTexts(1),
              QStringList({QStringLiteral("2"), QStringLiteral("2-1"), QStringLiteral("2-2"), QStringLiteral("2-3"),
                           QStringLiteral("2-4"), QString(), ControlText(page, 1114), QString()}));
    // No amounts came from the roster, so the sum is 0.00.
    EXPECT_EQ(totals(), QStringLiteral("2/0.00"));
    EXPECT_TRUE(PageControl(page, 1132)->isEnabled());
}

TEST_F(ProxyPage, CodeIsKeptByNewAndRequiredAndABasePageFileIsRefused)
{
    ClickControl(page, 1125);
    for (const EntryField& f : page->Table().fields)
        SetControlText(page, page->Table().ControlOf(f.field), kZhang.value(f.field - 1));
    ClickControl(page, 1126);
    // The record is refused while the code field is empty.
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("请保证信息代码内容不为空")}));
    SetControlText(page, 1382, QStringLiteral(" C01 "));
    ClickControl(page, 1126);
    // The code is trimmed to C01 and stored in list column 8.
    EXPECT_EQ(records()->GetItemText(0, 8), QStringLiteral("C01"));
    ClickControl(page, 1125);
    // 新增 clears the record fields but keeps the code for the next record.
    EXPECT_EQ(ControlText(page, 1382), QStringLiteral("C01"));
    EXPECT_EQ(ControlText(page, 1108), QString());
    EXPECT_EQ(records()->GetColumnHeading(8), QStringLiteral("信息代码"));

    prompt->clear();
    ClickControl(page, 1128);
    const QString path = writeGbk(QStringLiteral("base.txt"), QStringLiteral("|123456789012|张三|1021|工商|5|货款||\r\n"));
    prompt->pushFile(path);
    const QList<QStringList> before = ListRows(records());
    ASSERT_FALSE(before.isEmpty());
    prompt->pushAnswer(ScriptedPrompt::Answer::No); // the keyed rows are unsaved: go on to the import
    ClickControl(page, 1131);
    // The base page's file is refused as the wrong format once the unsaved question has been
    // answered.
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("信息尚未保存，是否导出保存?"),
                                               QStringLiteral("导入文件格式错误，导入失败！")}));
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
    // A file of another form takes nothing away: the keyed rows stay.
    EXPECT_EQ(ListRows(records()), before);
}

} // namespace
