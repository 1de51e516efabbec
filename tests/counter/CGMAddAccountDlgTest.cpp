// The four-element account-opening page driven through its controls: the
// form and buttons, entry and deletion with the unsaved flag, the leave and
// import questions and where the offered save writes.
#include "counter/CGMAddAccountDlg.h"

#include "CounterPageTest.h"
#include "TypedFields.h"
#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;

// Drives the four-element account-opening page through its controls, and through the scripted
// prompt that stands in for every dialog. The fixture keys records with 新增, the form and 确定. It
// writes import files in the page's "~|~" line format, so the expected bytes can be compared with
// what the page reads and saves. The tests cover the layout and which buttons are enabled, entry
// and its refusals, deletion and the unsaved flag, the questions asked before leaving or opening a
// file, where the offered save writes, and workbook export and import. Each prompt answer and file
// is queued before the click that consumes it.
const QString kQuestion = QStringLiteral("信息尚未保存，是否导出保存?");
// Every keyed and imported record uses this one identity number, and the page accepts the repeats,
// so the records below differ only in name and mobile.
const QString kId = QStringLiteral("11010519491231002X");

// Control, Click, Text, List, Row, Enabled, Path and PostedCodes come from the CounterPageTest
// base; controls are found by their numeric id.
class AddAccountPage : public qf::test::CounterPageTest<CGMAddAccountDlg> {
protected:
    // Fills only the three editable fields; the identity-type list keeps its single fixed item.
    void Fill(const QString& name, const QString& id, const QString& mobile) const
    {
        Control<QLineEdit>(1403)->setText(name);
        Control<QLineEdit>(1560)->setText(id);
        Control<QLineEdit>(1406)->setText(mobile);
    }
    // One whole record: 新增 (1229) adds a placeholder row, and 确定 (1230) commits the form into it.
    void Key(const QString& name, const QString& mobile = QStringLiteral("13800138000")) const
    {
        Click(1229);
        Fill(name, kId, mobile);
        Click(1230);
    }
    // Joins with CRLF and ends with one more CRLF, then encodes through AnsiCodec, giving the same
    // bytes as a file the page saved.
    void WriteLines(const QString& path, const QStringList& lines) const
    {
        qf::test::WriteBytes(path, qf::AnsiCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // A record line as the page reads and writes it: Line(1, "甲") gives "000001~|~甲~|~01~|~" + kId
    // + "~|~13800138000~|~", with a zero-padded six-digit sequence and a trailing separator.
    static QString Line(int sequence, const QString& name, const QString& mobile = QStringLiteral("13800138000"))
    {
        return QString::asprintf("%06d~|~", sequence) + name + QStringLiteral("~|~01~|~") + kId + QStringLiteral("~|~")
            + mobile + QStringLiteral("~|~");
    }
};

// The page's twelve buttons; the expected Enabled lists below keep this order.
constexpr std::initializer_list<int> kButtons = {1229, 1231, 1230, 1232, 1233, 1239, 1235, 1241, 1237, 1244, 1236, 1242};

TEST_F(AddAccountPage, OpensWithItsFormListAndButtons)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CGMAddAccountDlg"));
    EXPECT_EQ(Text(1426), QStringLiteral("首页--柜面相关业务--批量开户录入（四要素）"));
    EXPECT_EQ(Control<QGroupBox>(1427)->title(), QStringLiteral("柜面开户信息"));
    const QList<QPair<int, QString>> labels = {{1428, QStringLiteral("姓名：")}, {1429, QStringLiteral("证件类型：")},
                                               {1430, QStringLiteral("身份证号：")}, {1431, QStringLiteral("手机号：")},
                                               {1432, QStringLiteral("总笔数:")}, {1433, QStringLiteral("0  笔")}};
    for (const auto& [id, text] : labels)
        EXPECT_EQ(Text(id), text) << id;
    EXPECT_EQ(Text(1567), QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n"
                                         "2、手机号必须为开户员工本人的手机号。"));
    const QList<QPair<int, QString>> buttons = {
        {1229, QStringLiteral("新增")},    {1231, QStringLiteral("修改")},      {1230, QStringLiteral("确定")},
        {1232, QStringLiteral("取消")},    {1233, QStringLiteral("删除")},      {1239, QStringLiteral("退出")},
        {1237, QStringLiteral("打开EXCEL")}, {1235, QStringLiteral("打开TXT")}, {1244, QStringLiteral("保存为EXCEL")},
        {1241, QStringLiteral("保存为TXT")}, {1236, QStringLiteral("保存为加密文件（.M）")},
        {1242, QStringLiteral("删除全部")}};
    for (const auto& [id, text] : buttons)
        EXPECT_EQ(Control<QPushButton>(id)->text(), text) << id;
    // 1236 and 1242 are among the hidden ids, so they never appear in an expected Enabled list.
    for (int hidden : {1236, 1242, 1405, 1228, 1434, 1435, 1462})
        EXPECT_FALSE(Control(hidden)->isVisible()) << hidden;
    for (int shown : {1237, 1244, 1432, 1433, 1567, 1227})
        EXPECT_TRUE(Control(shown)->isVisible()) << shown;

    auto* type = Control<QComboBox>(1453);
    EXPECT_EQ(type->count(), 1);
    EXPECT_EQ(type->currentText(), QStringLiteral("身份证"));
    // One disabled item: the identity type cannot be changed on this page.
    EXPECT_FALSE(type->isEnabled());
    EXPECT_EQ(List()->Model()->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c)
        headers << List()->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("身份类别"),
                                    QStringLiteral("证件号码"), QStringLiteral("手机号")}));
    // With an empty list, 修改, 删除, 确定 and 取消 are off; only adding, leaving and the file buttons
    // remain.
    EXPECT_EQ(Enabled(kButtons), (QList<int>{1229, 1239, 1235, 1241, 1237, 1244}));
    // The form stays locked until 新增 opens an entry.
    EXPECT_EQ(Enabled({1403, 1560, 1406}), QList<int>{});
}

TEST_F(AddAccountPage, EntryAddsSixDigitRowsAndTheHiddenButtonsStayOff)
{
    // 新增 appends the numbered row at once, before anything is typed.
    Click(1229);
    ASSERT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(Row(0).value(0), QStringLiteral("000001"));
    // During an entry only 确定 and 取消 work, file buttons included.
    EXPECT_EQ(Enabled(kButtons), (QList<int>{1230, 1232}));
    EXPECT_EQ(Enabled({1403, 1560, 1406, 1453}), (QList<int>{1403, 1560, 1406}));
    // The name's surrounding spaces are trimmed on commit, as Row(0) then shows "张三".
    Fill(QStringLiteral(" 张三 "), kId, QStringLiteral("13800138000"));
    Click(1230);
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("000001"), QStringLiteral("张三"), QStringLiteral("身份证"), kId,
                                   QStringLiteral("13800138000")}));
    // After a commit the count label has three spaces before 笔, where the initial label has two.
    EXPECT_EQ(Text(1433), QStringLiteral("1   笔"));
    EXPECT_EQ(Enabled(kButtons), (QList<int>{1229, 1231, 1233, 1239, 1235, 1241, 1237, 1244}));

    // A refused record keeps the entry open; its number counts the placeholder.
    Click(1229);
    Fill(QStringLiteral("李 四"), kId, QStringLiteral("13900139000"));
    prompt->clear();
    Click(1230);
    // The record number 2 counts the open placeholder; the inner space of "李 四" is what is
    // refused.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第2条数据，姓名中间不能有空格")});
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_TRUE(Control(1403)->hasFocus());
    Control<QLineEdit>(1403)->setText(QStringLiteral("李四"));
    Click(1230);
    EXPECT_EQ(Row(1).value(0), QStringLiteral("000002"));
    EXPECT_EQ(Text(1433), QStringLiteral("2   笔"));
    // Even with rows present, the hidden 1236 and 1242 stay disabled.
    EXPECT_EQ(Enabled({1237, 1244, 1236, 1242}), (QList<int>{1237, 1244}));
}

TEST_F(AddAccountPage, TypingStopsWhereEachFieldStops)
{
    // Each case gives the typed text and what the field keeps. Sixteen CJK characters (32 GBK
    // bytes) keep 15 (30 bytes), the identity number stops at 18 characters with X allowed last,
    // and the mobile stops at 11 digits.
    Click(1229);
    // The name counts GBK bytes; the mobile takes 11 digits, though a file's may be read longer.
    qf::test::ExpectTypedFields(page.get(), {{1403, QStringLiteral("一二三四五六七八九十一二三四五六"),
                                              QStringLiteral("一二三四五六七八九十一二三四五")},
                                             {1560, QStringLiteral("1234567890123456789"), QStringLiteral("123456789012345678")},
                                             {1560, QStringLiteral("12345678901234567X"), QStringLiteral("12345678901234567X")},
                                             {1406, QStringLiteral("138001380001234"), QStringLiteral("13800138000")}});
}

TEST_F(AddAccountPage, DeleteRenumbersAndLeavesTheBatchUnsavedAndCancelRestoresTheFlag)
{
    Key(QStringLiteral("甲"));
    Key(QStringLiteral("乙"));
    Key(QStringLiteral("丙"));
    // Saved: nothing is unsaved.
    prompt->pushFile(Path(QStringLiteral("saved.txt")));
    prompt->pushAnswer(Answer::Yes);
    Click(1241);
    ASSERT_FALSE(page->Modified());

    // 新增 then 取消 changes nothing.
    Click(1229);
    // 新增 sets the flag at once, because the placeholder row is a change.
    EXPECT_TRUE(page->Modified());
    Click(1232);
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(List()->GetItemCount(), 3);

    // The fixture deletes the first of the three rows and checks the renumbering and the count
    // label 1433.
    ExpectDeletingTheFirstOfThreeRenumbers(1433, QStringLiteral("2   笔"));

    // With unsaved rows, 新增 then 取消 keeps them unsaved.
    Click(1229);
    Click(1232);
    // Deletion set the flag; the cancelled entry leaves it set instead of clearing it.
    EXPECT_TRUE(page->Modified());
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    // Cancel at the leave question returns -1 after asking once.
    EXPECT_EQ(page->ConfirmLeave(), -1);
    EXPECT_EQ(prompt->messages(), QStringList{kQuestion});
}

TEST_F(AddAccountPage, ModifyAndDeleteNeedASelectedRow)
{
    Key(QStringLiteral("甲"));
    List()->ClearSelection();
    prompt->clear();
    // With no selection, 修改 is disabled, so the handler is called directly to reach its refusal.
    EXPECT_FALSE(Control(1231)->isEnabled()) << "修改 follows the selection";
    page->OnModify();
    Click(1233);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("您未选择要修改的记录,请选择记录"),
                                               QStringLiteral("请选择需要删除的记录")}));

    List()->SetItemSelected(0, true);
    // Selecting a row loads its values into the form.
    EXPECT_EQ(Control<QLineEdit>(1403)->text(), QStringLiteral("甲"));
    Click(1231);
    Control<QLineEdit>(1406)->setText(QStringLiteral("13900139000"));
    Click(1230);
    // Modifying keeps the row's sequence number and replaces only what changed.
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("000001"), QStringLiteral("甲"), QStringLiteral("身份证"), kId,
                                   QStringLiteral("13900139000")}));
}

TEST_F(AddAccountPage, LeaveQuestionAnswers)
{
    // Each case gives one answer to the leave question, ConfirmLeave's return, the messages shown,
    // and the codes posted.
    struct Case {
        Answer answer;
        int result;
        QStringList messages;
        QList<long long> posted;
    };
    const Case cases[] = {
        {Answer::No, 0, {kQuestion}, {}},
        {Answer::Yes, 0, {kQuestion, QStringLiteral("导出成功")}, {}}, // one save, one success
        {Answer::Cancel, -1, {kQuestion}, {126}},
    };
    const QString file = Path(QStringLiteral("leave.txt"));
    // Every pass starts empty thanks to ClearPage at its end, so Key always makes record 000001.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        Key(QStringLiteral("甲"));
        prompt->clear();
        prompt->pushAnswer(c.answer);
        // Only Yes reaches the save dialog, which takes the queued file.
        if (c.answer == Answer::Yes)
            prompt->pushFile(file);
        EXPECT_EQ(page->ConfirmLeave(), c.result);
        EXPECT_EQ(prompt->messages(), c.messages);
        EXPECT_EQ(PostedCodes(), c.posted);
        if (c.answer == Answer::Yes) {
            // Call 0 is the question and call 1 the save dialog; the name it proposes has a
            // shorter suffix than the one 保存为TXT proposes below.
            ASSERT_EQ(prompt->calls().at(1).kind, Kind::SaveFile);
            EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("批量开户录入（四要素）-柜面--20240315"));
            EXPECT_EQ(qf::test::ReadBytes(file), qf::AnsiCodec::encode(Line(1, QStringLiteral("甲")) + "\r\n"));
        }
        if (c.result == 0) {
            EXPECT_EQ(List()->GetItemCount(), 0);
            // Leaving resets the label to its initial two-space form.
            EXPECT_EQ(Text(1433), QStringLiteral("0  笔"));
            EXPECT_FALSE(page->Modified());
        } else {
            EXPECT_EQ(List()->GetItemCount(), 1);
            EXPECT_TRUE(page->Modified());
        }
        page->ClearPage();
    }
}

TEST_F(AddAccountPage, QuestionBeforeOpenTxt)
{
    const QString file = Path(QStringLiteral("in.txt"));
    // The file's sequence 7 is renumbered on import.
    WriteLines(file, {Line(7, QStringLiteral("李四"))});
    Key(QStringLiteral("甲"));

    prompt->pushAnswer(Answer::Cancel);
    Click(1235);
    // Cancel stops before the open dialog and posts 126.
    EXPECT_EQ(prompt->calls().size(), 1) << "no open dialog after Cancel";
    EXPECT_EQ(PostedCodes(), QList<long long>{126});
    EXPECT_EQ(List()->GetItemCount(), 1);

    // Yes with the save dialog cancelled: the page stays as it was, and
    // nothing failed.
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    Click(1235);
    EXPECT_EQ(prompt->messages(), QStringList{kQuestion});
    EXPECT_EQ(PostedCodes(), QList<long long>{126});
    EXPECT_EQ(List()->GetItemCount(), 1);

    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(file);
    // No discards the keyed 甲: the import replaces the list rather than appending.
    Click(1235);
    EXPECT_EQ(prompt->messages(), (QStringList{kQuestion, QStringLiteral("总共导入1条信息\r\n成功导入1条信息")}));
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("000001"), QStringLiteral("李四"), QStringLiteral("身份证"), kId,
                                   QStringLiteral("13800138000")}));
    EXPECT_EQ(Text(1433), QStringLiteral("1   笔"));
    // A list taken wholly from a file counts as saved.
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(Enabled({1237, 1244, 1236, 1242}), (QList<int>{1237, 1244}));

    // The open dialog cancelled: the list stays as it was.
    prompt->clear();
    // With nothing unsaved no question is queued; the open dialog gets no file.
    Click(1235);
    EXPECT_EQ(List()->GetItemCount(), 1);
}

TEST_F(AddAccountPage, LeavingAfterAPartlyTakenImportAsksWhereToSave)
{
    const QString file = Path(QStringLiteral("source.txt"));
    WriteLines(file, {Line(1, QStringLiteral("甲")), Line(2, QStringLiteral("乙"), QStringLiteral("1380013800a")),
                      QString(), Line(3, QStringLiteral("丙"))});
    const QByteArray source = qf::test::ReadBytes(file);
    prompt->pushFile(file);
    Click(1235);
    // The blank line is not counted among the three lines read; the refused line is reported by
    // its record number.
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("第2条数据，手机号码请输入数字"),
                                               QStringLiteral("总共导入3条信息\r\n成功导入2条信息")}));
    ASSERT_EQ(List()->GetItemCount(), 2) << "the line after the blank one is read";
    EXPECT_EQ(Row(1).mid(0, 2), (QStringList{QStringLiteral("000002"), QStringLiteral("丙")}));
    ASSERT_TRUE(page->Modified()) << "a refused line leaves the batch unsaved";

    const QString chosen = Path(QStringLiteral("chosen.txt"));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(chosen);
    // Because a line was refused, the save asks for a new file instead of overwriting the import's
    // source.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    EXPECT_EQ(prompt->calls().value(1).kind, Kind::SaveFile) << "the save dialog, never the imported file";
    EXPECT_EQ(qf::test::ReadBytes(chosen),
              qf::AnsiCodec::encode(Line(1, QStringLiteral("甲")) + "\r\n" + Line(2, QStringLiteral("丙")) + "\r\n"));
    EXPECT_EQ(qf::test::ReadBytes(file), source) << "the refused line is still in the user's file";
}

TEST_F(AddAccountPage, ASavedFileIsWrittenAgainWithoutADialogOnLeaving)
{
    Key(QStringLiteral("甲"));
    const QString file = Path(QStringLiteral("batch.txt"));
    prompt->pushFile(file);
    prompt->pushAnswer(Answer::Yes);
    Click(1241);
    // 保存为TXT proposes a name without an extension, and the chosen path is remembered for later
    // saves.
    ASSERT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户录入（四要素）-柜面--20240315103005"));
    Key(QStringLiteral("乙"));

    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    // Yes rewrites the remembered file with both records and opens no save dialog.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    for (const auto& call : prompt->calls())
        EXPECT_NE(call.kind, Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(file),
              qf::AnsiCodec::encode(Line(1, QStringLiteral("甲")) + "\r\n" + Line(2, QStringLiteral("乙")) + "\r\n"));
}

// ---- the workbook ----

TEST_F(AddAccountPage, WorkbookSavedAndOpenedAgain)
{
    Key(QStringLiteral("甲"));
    Key(QStringLiteral("乙"), QStringLiteral("13900139000"));
    // A name that begins with the spreadsheet's text mark keeps it.
    Key(QStringLiteral("'阿三"), QStringLiteral("13700137000"));
    const QList<QStringList> rows = {Row(0), Row(1), Row(2)};
    ASSERT_EQ(Row(2).value(1), QStringLiteral("'阿三"));
    prompt->clear();
    const QString chosen = Path(QStringLiteral("book.xls"));
    const QString book = Path(QStringLiteral("book.xlsx"));
    prompt->pushFile(chosen);
    prompt->pushAnswer(Answer::Yes);
    // The chosen name ends in .xls, yet the page writes, confirms and reports book.xlsx.
    Click(1244);
    ASSERT_FALSE(prompt->calls().isEmpty());
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户录入（四要素）-柜面--20240315103005.xlsx"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + book,
                                               QStringLiteral("保存 book.xlsx 成功")}));
    EXPECT_FALSE(page->Modified());
    EXPECT_FALSE(QFile::exists(chosen)) << "a workbook is written as .xlsx";

    // The sheet has four columns under a header and writes the type as its code "01"; the list
    // shows 身份证 instead.
    ExpectSheet(book, {{"姓名", "身份类别", "身份证号", "手机号"},
                       {"甲", "01", kId, "13800138000"},
                       {"乙", "01", kId, "13900139000"},
                       {"'阿三", "01", kId, "13700137000"}});
    // The fixture keys 丙, then reopens the book; the list returns to the three saved rows.
    ReopenAfterANewRecord(book, [this] { Key(QStringLiteral("丙")); }, rows);
    EXPECT_EQ(Text(1433), QStringLiteral("3   笔"));
}

TEST_F(AddAccountPage, WorkbookCellsRowsAndLimits)
{
    using qf::test::PlacedCell;
    using qf::test::TextRow;
    const QString mobile = QStringLiteral("13800138000");
    const QStringList header = {"姓名", "身份类别", "身份证号", "手机号"};
    auto person = [&](const QString& name) { return QStringList{name, "01", kId, mobile}; };
    const QString cellFormat = QStringLiteral("excel格式错误，请将单元格设置成文本格式");

    // Sheet rows are 0-based here and reported 1-based, so row index 2 is "第3行" and the header is
    // 第1行.
    QList<PlacedCell> kinds = TextRow(0, header) + TextRow(1, person("甲"));
    kinds += TextRow(2, {"乙", "01", "", mobile});
    // Row 2's number cell is reported among the cell-format errors as 第3行.
    kinds.append({2, 2, 110105194912310.0}); // a 15-digit identity number as a number: refused, its row named
    kinds += TextRow(3, {"丙", "01", kId});
    kinds.append({3, 3, 13800138000.0}); // a mobile number as a number: its digits
    // Row 4 is left out entirely; the empty row is skipped and not counted.
    kinds += TextRow(5, {"", "", kId, mobile}); // after an empty row: record 4
    kinds += TextRow(6, {"戊", "", kId, mobile, "多余"});
    kinds.append({6, 1, 1.0}); // a type whose leading zero the sheet dropped (1 for 01): refused, its row named
    // Of rows 1, 2, 3, 5, 6 and 7 (six counted), only 甲 and 丙 are taken: 2 of 6.
    kinds += TextRow(7, {"己", "01", kId}); // no mobile cell at all

    QList<PlacedCell> dated = TextRow(0, header) + TextRow(1, person("甲")) + TextRow(2, person("乙"));
    dated.append({3, 0, qf::test::Date{}});
    dated += TextRow(4, person("丁"));

    ExpectWorkbookCases(QList<WorkbookCase>{
                            {"cells by column", kinds,
                             {QStringLiteral("第6行，姓名不能为空"), QStringLiteral("第8行，手机号码不能为空"),
                              QStringLiteral("总共导入6条信息\r\n成功导入2条信息（第1行为标题行，未导入）")},
                             QStringLiteral("第3行，") + cellFormat + QStringLiteral("\r\n第7行，") + cellFormat, 2, 1},
                            // The date fails the import: the list the case before left, saved.
                            {"a date after two good rows", dated, {}, QStringLiteral("第4行，") + cellFormat, 2, 0},
                        }
                        + RowCountCases(header, person));
    // The rows of the first case: column B's "01" is 身份证.
    OpenWorkbook(kinds);
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(Row(0).value(2), QStringLiteral("身份证"));
    // The numeric mobile cell is shown as its eleven digits.
    EXPECT_EQ(Row(1).value(4), mobile);
}

TEST_F(AddAccountPage, SaveAsExcelTakesTwoThousandRows)
{
    // The fixture checks that a workbook save takes 2000 rows, using Key to add them.
    ExpectSaveAsExcelTakes2000Rows([this] { Key(QStringLiteral("甲")); });
}

TEST_F(AddAccountPage, ExitAsksFirst)
{
    prompt->pushAnswer(Answer::Cancel);
    Click(1239);
    // Exit (1239) asks an OK/Cancel question; Cancel ends there with no other prompt.
    ASSERT_EQ(prompt->calls().size(), 1);
    EXPECT_EQ(prompt->calls().at(0).text, QStringLiteral("确定退出到欢迎界面？"));
    EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::OkCancel);
}

TEST_F(AddAccountPage, ScreenshotWithAFewRows)
{
    Key(QStringLiteral("张三"));
    Key(QStringLiteral("欧阳小明"), QStringLiteral("13912345678"));
    // Two keyed rows of different name lengths for the layout check and screenshot.
    ExpectLaidOutOneBelowTheOther(1, QStringLiteral("counter-add-account-page.png"));
}

} // namespace
