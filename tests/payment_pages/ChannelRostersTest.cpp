// The five counterparty rosters over one table of their differences, their
// files byte for byte, the keyed duplicate and whole-load rules, the bank
// look-ups, and the tab container with its choose mode.
#include "SingleEntryTestSupport.h"

#include "common/ImportBoxes.h"
#include "common/TestWorkbook.h"

#include "framework/FilteredLineEdit.h"
#include "payment_pages/CNormalQueryBankDlg.h"
#include "payment_pages/CQuickQueryBankDlg.h"
#include "payment_pages/CReferenceDatabase.h"
#include "payment_pages/ChannelRosters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace qf::test;
using qf::Clock;
using qf::ScopedScriptedPrompt;

// Encodes text with the application's ANSI codec. Every expected file content in these tests is
// built through it, so comparisons are made against the same bytes the roster writes.
QByteArray gbk(const QString& text)
{
    return qf::AnsiCodec::encode(text);
}

// What the table of rosters pins for one roster.
struct RosterCase {
    // Compared with the page's objectName and used as the SCOPED_TRACE label. Several tests also
    // compare it by value to pick roster-specific expectations.
    const char* className;
    // Returns a new page on each call. open() wraps it in a unique_ptr, so each test owns the page
    // and deletes it.
    std::function<CChannelRosterDlg*()> make;
    // Name relative to the per-test temporary app directory; path() turns it into the full path
    // the roster reads and writes.
    QString file;
    // Expected list headings in column order, starting with the serial-number column that the file
    // itself does not hold.
    QStringList headings;
    QString excelTitle;
    // Ids: 新增, 确定, 修改, 取消, 删除, 退出, 导入Excel, 导出Excel, 选择/返回, list, count.
    std::array<int, 11> ids;
    // key() writes fields[i] into formIds[i], so a field list shorter than the form leaves the
    // later edits empty.
    QList<int> formIds; // in list-column order
    // After account and name: field values typed so far and the message each refuses with.
    QList<std::pair<QStringList, QString>> ownChecks;
    // Written to the file as "|" + fields joined by '|' + "|\r\n"; in the list the same values
    // follow a serial "1".
    QStringList goodRow; // list columns from 1
    bool emptyLoadEnablesExit;
};

// Indexes RosterCase::ids, so its order must match that array. For example, ids[Choose] is the
// ninth entry, 1024 for the quick roster.
enum { New, Ok, Modify, Cancel, Delete, Exit, Import, Export, Choose, List, Count };

// Built once as a function-local static and shared by every test. Tests pick rosters by position:
// 0 quick, 1 urgent, 2 normal, 3 outside collection, 4 inside.
const QList<RosterCase>& Cases()
{
    // Each row follows RosterCase's field order. The outside-collection good row has an empty bank
    // number and the inside good row has empty virtual fields, yet both are accepted with no
    // message.
    static const QList<RosterCase> cases{
        {"CQuickAccountListDlg", [] { return new CQuickAccountListDlg; }, "QuickAccount.txt",
         {"序号", "收款账号", "收款账户名称", "收款银行号", "收款银行名称"}, "大小额名册",
         {1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1024, 1305, 1306}, {1301, 1302, 1303, 1304},
         {{{"", ""}, "请输入收款银行行号"}, {{"12a", ""}, "收款银行行号请输入数字"}},
         {"6222000011112222", "张三", "102331000022", "工商银行西湖支行"}, false},
        {"CUrgentAccountListDlg", [] { return new CUrgentAccountListDlg; }, "UrgentAccount.txt",
         {"序号", "收款账号", "收款账户名称", "收款银行行号", "收款银行名称"}, "实时清算名册",
         {1293, 1294, 1295, 1296, 1297, 1298, 1299, 1300, 1024, 1292, 1291}, {1286, 1287, 1290, 1288},
         {{{"", ""}, "请输入收款银行行号"}, {{"1 2", ""}, "收款银行行号请输入数字 "}},
         {"6222000011113333", "李四", "104331000033", "中国银行杭州分行"}, true},
        {"CNormalAccountListDlg", [] { return new CNormalAccountListDlg; }, "NormalAccount.txt",
         {"序号", "收款账号", "收款账户名称", "交换所号", "交换所名称", "交换所行号", "交换所银行名称"}, "同城票交名册",
         {1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1286, 1284, 1285}, {1272, 1273, 1274, 1275, 1014, 1016},
         {{{"", "", "", ""}, "请输入交换所号"},
          {{"x1", "", "", ""}, "交换所号请输入数字 "},
          {{"0001", "", " ", ""}, "请输入银行行号"}},
         {"6222000011114444", "王五", "0001", "杭州交换所", "102001", "工行杭州清算"}, true},
        {"COutsideCollectionAccountListDlg", [] { return new COutsideCollectionAccountListDlg; },
         "OutsideCollectionAccount.txt", {"序号", "付款账号", "付款账户名称", "付款银行号", "付款银行名称", "协议号"},
         "跨行收款名册", {1320, 1321, 1322, 1323, 1324, 1325, 1326, 1327, 1328, 1319, 1329},
         {1316, 1317, 1012, 1357, 1330}, {{{"", "  ", ""}, "请输入收款银行名称"}},
         {"6222000011115555", "赵六", "", "工商银行", "XY-01"}, true},
        {"CInsideAccountListDlg", [] { return new CInsideAccountListDlg; }, "InsideAccount.txt",
         {"序号", "账号", "虚拟账号", "账户名称", "虚拟账户名称"}, "行内往来名册",
         {1069, 1070, 1067, 1068, 1065, 1066, 1063, 1064, 1024, 1058, 1072}, {1059, 1061, 1060, 1062}, {},
         {"6222000011116666", "", "孙七", ""}, true},
    };
    return cases;
}

// Each test gets a fresh temporary app directory for the roster files and a scripted prompt. The
// prompt records every message shown and hands out queued answers and file paths.
class ChannelRoster : public ::testing::Test {
protected:
    // Pins Clock so anything the pages read from it is the same on every run; the destructor
    // restores it.
    ChannelRoster() { Clock::set(QDateTime(QDate(2024, 1, 5), QTime(9, 30, 0))); }
    ~ChannelRoster() override { Clock::reset(); }

    // Uses EXPECT rather than ASSERT, so a failed show is reported but the page is still returned
    // and the test goes on.
    std::unique_ptr<CChannelRosterDlg> open(const RosterCase& c)
    {
        std::unique_ptr<CChannelRosterDlg> page(c.make());
        EXPECT_TRUE(ShowPage(page.get()));
        return page;
    }
    QString path(const QString& file) const { return appDir.filePath(file); }
    // Encodes to GBK first, so a written file looks like one the roster wrote itself.
    void write(const QString& file, const QString& text) { WriteBytes(path(file), gbk(text)); }
    // Raw bytes, so every file check is byte for byte, line endings included.
    QByteArray bytes(const QString& file) const { return ReadBytes(path(file)); }
    static CListControl* list(const CChannelRosterDlg* page) { return page->List(); }

    // 新增, the form in list-column order, 确定.
    void key(const RosterCase& c, CChannelRosterDlg* page, const QStringList& fields)
    {
        ClickControl(page, c.ids[New]);
        for (int i = 0; i < c.formIds.size(); ++i)
            SetControlText(page, c.formIds.at(i), fields.value(i));
        ClickControl(page, c.ids[Ok]);
    }
    // Clears first so exactly one row is selected before 修改 or 删除 acts on the selection.
    static void select(CListControl* l, int row)
    {
        l->ClearSelection();
        l->SetItemSelected(row, true);
    }

    TempAppDirectory appDir;
    ScopedScriptedPrompt prompt;
};

// Runs every roster through the same steps: layout, the enabled buttons with no file, the refused
// entries, one accepted entry, and a re-read.
TEST_F(ChannelRoster, EachRosterHasItsFileColumnsChecksAndButtons)
{
    for (const RosterCase& c : Cases()) {
        SCOPED_TRACE(c.className);
        auto page = open(c);
        EXPECT_EQ(page->objectName(), QString::fromLatin1(c.className));
        EXPECT_EQ(page->ChannelTable().excelTitle, c.excelTitle);
        QStringList headings;
        for (int col = 0; col < list(page.get())->GetColumnCount(); ++col)
            headings << list(page.get())->GetColumnHeading(col);
        EXPECT_EQ(headings, c.headings);

        // Shown with no file: what each roster leaves usable.
        QList<int> expected{c.ids[New], c.ids[Exit], c.ids[Import], c.ids[Choose]};
        EXPECT_EQ(EnabledControls(page.get(), {c.ids[New], c.ids[Ok], c.ids[Modify], c.ids[Cancel], c.ids[Delete],
                                               c.ids[Exit], c.ids[Import], c.ids[Export], c.ids[Choose]}),
                  expected);

        // The shared checks in their order, then the roster's own.
        const int nameAt = c.formIds.indexOf(c.formIds.at(c.className == QLatin1String("CInsideAccountListDlg") ? 2 : 1));
        // Builds a full form: account in slot 0, name at nameAt, and rest filling the remaining
        // slots in order. For the quick roster, rest {"12a", ""} gives {"1234567890", "名", "12a",
        // ""}.
        auto form = [&](const QString& account, const QString& name, const QStringList& rest) {
            QStringList fields(c.formIds.size());
            fields[0] = account;
            fields[nameAt] = name;
            int r = 0;
            for (int i = 1; i < fields.size(); ++i) {
                if (i != nameAt)
                    fields[i] = rest.value(r++);
            }
            return fields;
        };
        // Checks every roster shares: empty account, a blank inside the account, nine digits, then
        // a blank name. Messages are compared exactly, trailing spaces included.
        const QList<std::pair<QStringList, QString>> shared{
            {form("", "", {}), "请保证账号长度至少为10位"},
            {form("12345 67890", "", {}), "账号请输入数字 "},
            {form("123456789", "", {}), "请保证账号长度至少为10位"},
            {form("1234567890", "  ", {}), "请输入账户名称"},
        };
        auto all = shared;
        for (const auto& [rest, message] : c.ownChecks)
            all.append({form("1234567890", "名", rest), message});
        // Each refused entry must show exactly its one message and leave 确定 enabled. 取消 then
        // closes the entry, so the next key() starts again from 新增.
        for (const auto& [fields, message] : all) {
            prompt->clear();
            key(c, page.get(), fields);
            EXPECT_EQ(prompt->messages(), QStringList{message}) << fields.join('/').toStdString();
            // The entry stays open.
            EXPECT_TRUE(PageControl(page.get(), c.ids[Ok])->isEnabled());
            ClickControl(page.get(), c.ids[Cancel]);
        }
        // No refused entry may create the roster file.
        EXPECT_FALSE(QFile::exists(path(c.file)));

        // A good entry: blanks around the account dropped, the file in GBK.
        prompt->clear();
        QStringList good = c.goodRow;
        // Pads the account with blanks. Both the file line and the list row must still hold the
        // unpadded goodRow.
        good[0] = QStringLiteral("  ") + good[0] + QStringLiteral(" ");
        key(c, page.get(), good);
        EXPECT_EQ(prompt->messages(), QStringList());
        // For the quick roster this is "|6222000011112222|张三|102331000022|工商银行西湖支行|\r\n" in GBK.
        EXPECT_EQ(bytes(c.file), gbk(QStringLiteral("|") + c.goodRow.join('|') + QStringLiteral("|\r\n")));
        EXPECT_EQ(list(page.get())->Model()->RowTexts(0), QStringList{"1"} + c.goodRow);

        // Read back unchanged when shown again.
        page->hide();
        page->show();
        EXPECT_EQ(list(page.get())->Model()->RowTexts(0), QStringList{"1"} + c.goodRow);
        EXPECT_TRUE(list(page.get())->GetCheck(0));
        EXPECT_EQ(ControlText(page.get(), c.ids[Count]), QStringLiteral("1"));
    }
}

// Quick roster only, with no file: 新增 and 导入Excel must still be enabled after the empty load.
TEST_F(ChannelRoster, QuickRosterLeftAloneByAnEmptyLoadKeepsItsButtons)
{
    // Only the large/small-value roster leaves 新增/退出/导入Excel as its reset made them.
    const RosterCase& c = Cases().at(0);
    auto page = open(c);
    EXPECT_TRUE(PageControl(page.get(), c.ids[New])->isEnabled());
    EXPECT_TRUE(PageControl(page.get(), c.ids[Import])->isEnabled());
}

TEST_F(ChannelRoster, LoadDropsRepeatedAccountsSkipsBlankLinesAndCountsTheRows)
{
    const RosterCase& c = Cases().at(0);
    // Holds a blank line, a second 1111111111 line, and a last line ended by "\n" alone. The three
    // rows kept are numbered 1 to 3, so 3333333333 gets serial 3.
    const QString text = QStringLiteral("|1111111111|甲|1|甲行|\r\n|2222222222|乙|2|乙行|\r\n\r\n"
                                        "|1111111111|重复|3|丙行|\r\n|3333333333|丙|3|丙行|\n");
    write(c.file, text);
    auto page = open(c);
    EXPECT_EQ(ListRows(list(page.get())),
              (QList<QStringList>{{"1", "1111111111", "甲", "1", "甲行"},
                                  {"2", "2222222222", "乙", "2", "乙行"},
                                  {"3", "3333333333", "丙", "3", "丙行"}}));
    EXPECT_EQ(ControlText(page.get(), c.ids[Count]), QStringLiteral("3"));
    EXPECT_EQ(prompt->messages(), QStringList());
    // The repeat left out, the file was not taken whole: leaving, which
    // changed nothing, writes nothing, so the line stays.
    page->ConfirmLeave();
    EXPECT_EQ(bytes(c.file), gbk(text));
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_EQ(list(page.get())->GetItemCount(), 0);
}

TEST_F(ChannelRoster, ARosterNotLoadedWholeIsNeverRewritten)
{
    const RosterCase& c = Cases().at(0);
    // The refusal names the full file path, so it is built from path() rather than the bare file
    // name.
    const QString refusal = QStringLiteral("名册文件%1未完整读入，修改未写入文件，以免丢失其中的记录").arg(path(c.file));
    // Each file makes the load stop short, so the roster is not taken whole.
    const QList<std::pair<QByteArray, QStringList>> files{
        // A first line with a field too many.
        {gbk("|1111111111|甲|1|甲行|x|\r\n"), {"导入文件格式错误，导入失败！"}},
        // A later line with too few fields keeps the rows before it.
        {gbk("|1111111111|甲|1|甲行|\r\n|2222222222|乙|\r\n"), {"导入文件格式错误，导入失败！"}},
        // A line over 1023 bytes.
        {gbk("|1111111111|甲|1|甲行|\r\n|2222222222|") + QByteArray(1100, 'x') + "|2|x|\r\n",
         {"第2行文件格式错误,导入失败!"}},
    };
    for (const auto& [content, messages] : files) {
        WriteBytes(path(c.file), content);
        prompt->clear();
        auto page = open(c);
        // Only the first message is compared, since a partial load may show more than one.
        EXPECT_EQ(prompt->messages().mid(0, 1), messages);
        prompt->clear();
        // Adding a valid row must be refused with the refusal message, and the file must stay as
        // written.
        key(c, page.get(), {"4444444444", "丁", "4", "丁行"});
        EXPECT_EQ(prompt->messages(), QStringList{refusal});
        ClickControl(page.get(), c.ids[Cancel]);
        // 删除 is tried only when the partial load kept some rows. The Yes answer gets past the
        // delete question so the refusal is reached.
        if (list(page.get())->GetItemCount() > 0) {
            prompt->clear();
            select(list(page.get()), 0);
            prompt->pushAnswer(qf::Prompt::Answer::Yes);
            ClickControl(page.get(), c.ids[Delete]);
            EXPECT_EQ(prompt->messages(), QStringList{refusal});
        }
        // Leaving changed nothing: it writes nothing and says nothing.
        prompt->clear();
        page->ConfirmLeave();
        EXPECT_EQ(bytes(c.file), content);
        EXPECT_EQ(prompt->messages(), QStringList());
    }
}

TEST_F(ChannelRoster, AnExistingFileThatCannotBeReadIsToldAndNotRewritten)
{
    // A folder where the file should be: there, but no roster to read.
    const RosterCase& c = Cases().at(1);
    // Creates a directory at the urgent roster's file path: something exists there, but it cannot
    // be read as a roster.
    ASSERT_TRUE(QDir().mkpath(path(c.file)));
    auto page = open(c);
    EXPECT_EQ(list(page.get())->GetItemCount(), 0);
    // Exactly one message, the unreadable-roster text for that path.
    EXPECT_EQ(prompt->messages(), QStringList{qf::RosterUnreadableMessage(path(c.file))});
    prompt->clear();
    page->ConfirmLeave();
    EXPECT_EQ(prompt->messages(), QStringList());
    // Leaving must not replace the directory with a file.
    EXPECT_TRUE(QFileInfo(path(c.file)).isDir());
}

TEST_F(ChannelRoster, AKeyedAccountThatAnotherRowHoldsIsRefused)
{
    for (const RosterCase& c : {Cases().at(0), Cases().at(4)}) {
        SCOPED_TRACE(c.className);
        // The two rosters lay out their columns differently, so each gets its own two-row file.
        // The inside roster holds account, virtual account, name, virtual name.
        const QString before = c.file == QLatin1String("QuickAccount.txt")
            ? QStringLiteral("|1111111111|甲|1|甲行|\r\n|2222222222|乙|2|乙行|\r\n")
            : QStringLiteral("|1111111111|v1|甲|vn1|\r\n|2222222222|v2|乙|vn2|\r\n");
        write(c.file, before);
        auto page = open(c);
        // The new row reuses the second row's account, 2222222222, which must be refused.
        QStringList row = c.file == QLatin1String("QuickAccount.txt") ? QStringList{"2222222222", "新", "9", "新行"}
                                                                      : QStringList{"2222222222", "", "新", ""};
        prompt->clear();
        key(c, page.get(), row);
        EXPECT_EQ(prompt->messages(), QStringList{"该账号信息已经存在"});
        EXPECT_TRUE(PageControl(page.get(), c.ids[Ok])->isEnabled());
        ClickControl(page.get(), c.ids[Cancel]);

        // 修改 of the first row to the second's account.
        prompt->clear();
        select(list(page.get()), 0);
        ClickControl(page.get(), c.ids[Modify]);
        SetControlText(page.get(), c.formIds.at(0), QStringLiteral("2222222222"));
        ClickControl(page.get(), c.ids[Ok]);
        EXPECT_EQ(prompt->messages(), QStringList{"该账号信息已经存在"});
        EXPECT_EQ(list(page.get())->GetItemCount(), 2);
        EXPECT_EQ(list(page.get())->GetItemText(0, 1), QStringLiteral("1111111111"));
        EXPECT_EQ(bytes(c.file), gbk(before));
    }
}

// Every change reached the file when it was made: leaving an emptied
// roster writes nothing, whatever the file holds by then.
TEST_F(ChannelRoster, LeavingAnEmptiedRosterWritesNothing)
{
    const RosterCase& quick = Cases().at(0);
    write(quick.file, QStringLiteral("|1111111111|甲|1|甲行|\r\n"));
    auto page = open(quick);
    select(list(page.get()), 0);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    ClickControl(page.get(), quick.ids[Delete]);
    // Deleting the only row empties the file at once, not on leaving.
    EXPECT_EQ(bytes(quick.file), QByteArray());
    // The file is rewritten behind the page's back; leaving must keep these bytes.
    WriteBytes(path(quick.file), "written elsewhere");
    page->ConfirmLeave();
    EXPECT_EQ(bytes(quick.file), QByteArray("written elsewhere"));

    const RosterCase& inside = Cases().at(4);
    // After replace() this writes "|1111111111||甲||\r\n": the account, an empty virtual account,
    // 甲, and an empty virtual name.
    write(inside.file, QStringLiteral("|1111111111|||甲||\r\n").replace(QStringLiteral("|||甲||"), QStringLiteral("||甲||")));
    auto insidePage = open(inside);
    ASSERT_EQ(list(insidePage.get())->GetItemCount(), 1);
    select(list(insidePage.get()), 0);
    prompt->pushAnswer(qf::Prompt::Answer::Yes);
    ClickControl(insidePage.get(), inside.ids[Delete]);
    EXPECT_EQ(bytes(inside.file), QByteArray());
    // Once the file is removed, leaving must not create it again.
    QFile::remove(path(inside.file));
    insidePage->ConfirmLeave();
    EXPECT_FALSE(QFile::exists(path(inside.file)));
}

TEST_F(ChannelRoster, AWorkbookNumberInAnAccountColumnIsRefused)
{
    const RosterCase& c = Cases().at(0);
    auto page = open(c);
    const QString book = appDir.filePath(QStringLiteral("in.xlsx"));
    QList<PlacedCell> cells = TextRow(0, {"1111111111", "甲", "1", "甲行"});
    cells.append({1, 0, 6222020200000000001.0}); // more digits than a spreadsheet keeps
    cells.append({1, 1, QStringLiteral("乙")});
    MakeWorkbook(book, cells);
    // Queues the workbook path that the import's file prompt hands back.
    prompt->pushFile(book);
    ClickControl(page.get(), c.ids[Import]);
    // Only checks that this message is among those shown, since the import may show others as
    // well.
    EXPECT_TRUE(prompt->messages().contains(QStringLiteral("第2行，excel格式错误，请将单元格设置成文本格式")));
    // The row before it is taken; the refused row is not written.
    EXPECT_EQ(bytes(c.file), gbk(QStringLiteral("|1111111111|甲|1|甲行|\r\n")));
}

// A cell the roster file cannot hold as it is (a '|' that would shift the
// fields, text GBK cannot hold, a line past 1023 bytes) refuses its record
// by number; the other records come in and are written.
TEST_F(ChannelRoster, WorkbookCellsTheFileCannotHoldRefuseTheirRecord)
{
    const RosterCase& c = Cases().at(0);
    auto page = open(c);
    const QString book = appDir.filePath(QStringLiteral("in.xlsx"));
    // Workbook rows are numbered from 1 in the messages: TextRow(1, …) is 第2行. Rows 2 to 4 are
    // refused, and rows 1 and 5 are written in their order.
    QList<PlacedCell> cells = TextRow(0, {"1111111111", "甲", "1", "甲行"});
    cells += TextRow(1, {"2222222222", "乙|丙", "2", "乙行"});
    // A 1024-character bank name alone pushes the file line past 1023 bytes.
    cells += TextRow(2, {"3333333333", "丙", "3", QString(1024, QLatin1Char('x'))});
    cells += TextRow(3, {"4444444444", QStringLiteral("丁\u0E01"), "4", "丁行"});
    cells += TextRow(4, {"5555555555", "戊", "5", "戊行"});
    MakeWorkbook(book, cells);
    prompt->pushFile(book);
    ClickControl(page.get(), c.ids[Import]);
    // The summary counts all five rows read and the two taken. The refusals come first, in row
    // order.
    EXPECT_EQ(prompt->messages(), (QStringList{"第2行，收款账户名称不能包含'|'或换行符",
                                               "第3行，记录过长，名册文件的一行不能超过1023个字节",
                                               "第4行，收款账户名称含有无法保存的字符“ก”(U+0E01)",
                                               "总共导入5条信息\r\n成功导入2条信息"}));
    EXPECT_EQ(bytes(c.file), gbk(QStringLiteral("|1111111111|甲|1|甲行|\r\n|5555555555|戊|5|戊行|\r\n")));
}

// A workbook row is taken only where 确定 would take it: the form's checks
// and the edits' limits, each refusal naming its record.
TEST_F(ChannelRoster, AWorkbookRowIsTakenOnlyWhereOkWouldTakeIt)
{
    const RosterCase& c = Cases().at(1); // the real-time roster: its account takes 30 characters
    auto page = open(c);
    const QString book = appDir.filePath(QStringLiteral("in.xlsx"));
    // Seven rows: the first and the seventh pass. The seventh's account is trimmed of its blanks
    // before it is written.
    QList<PlacedCell> cells = TextRow(0, {"6222000011113333", "李四", "104331000033", "中国银行杭州分行"});
    cells += TextRow(1, {"12", "甲", "104331000033", "中国银行杭州分行"});
    cells += TextRow(2, {"12ab34567890", "乙", "104331000033", "中国银行杭州分行"});
    // 35 digits, over the urgent roster's 30-character account limit.
    cells += TextRow(3, {QString(35, QLatin1Char('1')), "丙", "104331000033", "中国银行杭州分行"});
    cells += TextRow(4, {"6222000011115555", "", "104331000033", "中国银行杭州分行"});
    cells += TextRow(5, {"6222000011116666", "丁", "x1", "中国银行杭州分行"});
    cells += TextRow(6, {" 6222000011117777 ", "戊", "104331000033", "中国银行杭州分行"});
    MakeWorkbook(book, cells);
    prompt->pushFile(book);
    ClickControl(page.get(), c.ids[Import]);
    // Each refusal names its workbook row. The summary counts all seven rows read and the two
    // taken.
    EXPECT_EQ(prompt->messages(), WithStopQuestions({"第2行，请保证账号长度至少为10位",
                                                     "第3行，账号请输入数字 ",
                                                     "第4行，收款账号不能超过30个字符",
                                                     "第5行，请输入账户名称",
                                                     "第6行，收款银行行号请输入数字 "})
                                      << "总共导入7条信息\r\n成功导入2条信息");
    EXPECT_EQ(bytes(c.file), gbk(QStringLiteral("|6222000011113333|李四|104331000033|中国银行杭州分行|\r\n"
                                                "|6222000011117777|戊|104331000033|中国银行杭州分行|\r\n")));
}

// Only the real-time roster limits the account, to 30 characters; every
// roster's account edit takes digits only, as its check does.
TEST_F(ChannelRoster, OnlyTheRealTimeRosterLimitsTheAccount)
{
    for (const RosterCase& c : Cases()) {
        SCOPED_TRACE(c.className);
        auto page = open(c);
        // Every roster's account edit must be a FilteredLineEdit, or the test stops for that
        // roster.
        auto* account = qobject_cast<qf::FilteredLineEdit*>(PageControl(page.get(), c.formIds.at(0)));
        ASSERT_NE(account, nullptr);
        const bool urgent = c.className == QLatin1String("CUrgentAccountListDlg");
        // 32767 is QLineEdit's default maxLength, so only the urgent roster sets a limit.
        EXPECT_EQ(account->maxLength(), urgent ? 30 : 32767);
        ClickControl(page.get(), c.ids[New]);
        // Typed after 新增, the trailing letter must be filtered out and the digits kept.
        QTest::keyClicks(account, QStringLiteral("1234567890a"));
        EXPECT_EQ(account->text(), QStringLiteral("1234567890")) << "a letter is not typed";
    }
    const RosterCase& quick = Cases().at(0);
    auto page = open(quick);
    QStringList row = quick.goodRow;
    // A 40-digit account is accepted by the quick roster and written unchanged.
    row[0] = QString(40, QLatin1Char('6'));
    prompt->clear();
    key(quick, page.get(), row);
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_EQ(bytes(quick.file), gbk(QStringLiteral("|") + row.join('|') + QStringLiteral("|\r\n")));
}

// A line GBK cannot decode goes back with its own bytes when the roster is
// left and rewritten.
TEST_F(ChannelRoster, LeavingKeepsTheBytesOfRowsNobodyTouched)
{
    const RosterCase& c = Cases().at(0);
    // A line the roster still reads as one row, even though its bytes do not decode cleanly.
    const QByteArray odd = "|1111111111|A\xFF" "B|1|bank|\r\n";
    WriteBytes(path(c.file), odd);
    auto page = open(c);
    ASSERT_EQ(list(page.get())->GetItemCount(), 1);
    key(c, page.get(), c.goodRow);
    const QByteArray good = gbk(QStringLiteral("|") + c.goodRow.join('|') + QStringLiteral("|\r\n"));
    // The added row is appended after the odd line's original bytes.
    EXPECT_EQ(bytes(c.file), odd + good);
    page->ConfirmLeave();
    // Leaving must not re-encode the odd line.
    EXPECT_EQ(bytes(c.file), odd + good);
}

TEST_F(ChannelRoster, TenThousandEntriesLoadOnShow)
{
    const RosterCase& c = Cases().at(0);
    QByteArray content;
    // Accounts run from 6222000000000000 to 6222000000009999, all distinct, so none is dropped as
    // a repeat.
    for (int i = 0; i < 10000; ++i)
        content += QByteArray("|") + QByteArray::number(6222000000000000LL + i) + "|name|102331000022|bank|\r\n";
    WriteBytes(path(c.file), content);
    auto page = open(c);
    EXPECT_EQ(list(page.get())->GetItemCount(), 10000);
    EXPECT_EQ(ControlText(page.get(), c.ids[Count]), QStringLiteral("10000"));
    // The whole load must finish with no message.
    EXPECT_EQ(prompt->messages(), QStringList());
}

// ---- the look-ups ----

class RosterLookups : public ChannelRoster {
protected:
    // Registers a reference document that the bank boxes read. Two Torgent rows with GBK names are
    // inserted, each returning 0, and the prompt is cleared so tests start with no messages.
    RosterLookups()
    {
        doc.emplace();
        qf::RegisterReferenceDocument(&*doc);
        for (const auto& [no, name] : QList<std::pair<QByteArray, QString>>{{"313001", "乙银行"}, {"313002", "甲银行"}})
            EXPECT_EQ(doc->InsertReferenceRow({no, gbk(name)}, ReferenceTable::Torgent), 0);
        prompt->clear();
    }
    // Runs before the members are destroyed, so the registration is cleared while the document
    // still exists.
    ~RosterLookups() override { qf::RegisterReferenceDocument(nullptr); }

    // Kept in an optional so the constructor can build it in place with emplace() and then
    // register its address.
    std::optional<CReferenceDatabase> doc;
};

// Urgent and outside-collection rosters. A focus-in fills the bank box with both reference rows;
// choosing 甲银行 puts its number, 313002, into the form field just before the box.
TEST_F(RosterLookups, TheBankBoxesFillOnFocusAndAChoiceGivesTheBankNumber)
{
    for (int i : {1, 3}) {
        const RosterCase& c = Cases().at(i);
        SCOPED_TRACE(c.className);
        auto page = open(c);
        ClickControl(page.get(), c.ids[New]);
        auto* box = PageControl<QComboBox>(page.get(), c.formIds.at(3));
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        ASSERT_EQ(box->count(), 2);
        const int index = box->findText(QStringLiteral("甲银行"));
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // test emits it to act as a user's choice.
        emit box->activated(index);
        EXPECT_EQ(ControlText(page.get(), c.formIds.at(2)), QStringLiteral("313002"));
        EXPECT_EQ(box->currentText(), QStringLiteral("甲银行"));
    }
}

// For each query dialog, the first answer presses button 2 and the form keeps its value. The
// second fills the dialog and presses button 1, and its values reach the form.
TEST_F(RosterLookups, QueryTakesTheDialogsResultsOnOkAndNothingOnCancel)
{
    const RosterCase& quick = Cases().at(0);
    auto page = open(quick);
    ClickControl(page.get(), quick.ids[New]);
    // 1303 is the quick form's bank-number field, and 1304, checked after the OK answer, its
    // bank-name field.
    SetControlText(page.get(), 1303, QStringLiteral("old"));
    AnswerNextDialog<CQuickQueryBankDlg>(
        [](CQuickQueryBankDlg* d) { QTest::mouseClick(PageControl<QPushButton>(d, 2), Qt::LeftButton); });
    ClickControl(page.get(), 1315);
    EXPECT_EQ(ControlText(page.get(), 1303), QStringLiteral("old"));
    AnswerNextDialog<CQuickQueryBankDlg>([](CQuickQueryBankDlg* d) {
        PageControl<QComboBox>(d, 1347)->setEditText(QStringLiteral("某支行"));
        PageControl<QLineEdit>(d, 1348)->setText(QStringLiteral("102"));
        QTest::mouseClick(PageControl<QPushButton>(d, 1), Qt::LeftButton);
    });
    ClickControl(page.get(), 1315);
    EXPECT_EQ(ControlText(page.get(), 1304), QStringLiteral("某支行"));

    const RosterCase& normal = Cases().at(2);
    auto normalPage = open(normal);
    ClickControl(normalPage.get(), normal.ids[New]);
    // In the normal form, 1274 and 1275 hold the exchange number and name, and 1014 and 1016 the
    // bank number and name.
    SetControlText(normalPage.get(), 1274, QStringLiteral("kept"));
    AnswerNextDialog<CNormalQueryBankDlg>(
        [](CNormalQueryBankDlg* d) { QTest::mouseClick(PageControl<QPushButton>(d, 2), Qt::LeftButton); });
    ClickControl(normalPage.get(), 1355);
    EXPECT_EQ(ControlText(normalPage.get(), 1274), QStringLiteral("kept"));
    AnswerNextDialog<CNormalQueryBankDlg>([](CNormalQueryBankDlg* d) {
        PageControl<QComboBox>(d, 1352)->setEditText(QStringLiteral("清算行"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(PageControl<QComboBox>(d, 1352), &out);
        PageControl<QLineEdit>(d, 1353)->setText(QStringLiteral("0009"));
        PageControl<QLineEdit>(d, 1349)->setText(QStringLiteral("某交换所"));
        PageControl<QLineEdit>(d, 1350)->setText(QStringLiteral("102009"));
        QTest::mouseClick(PageControl<QPushButton>(d, 1), Qt::LeftButton);
    });
    ClickControl(normalPage.get(), 1355);
    // The dialog's exchange number, exchange name and bank number go to 1274, 1275 and 1014, and
    // its combo text goes to 1016.
    EXPECT_EQ((QStringList{ControlText(normalPage.get(), 1274), ControlText(normalPage.get(), 1275),
                           ControlText(normalPage.get(), 1014), ControlText(normalPage.get(), 1016)}),
              (QStringList{"0009", "某交换所", "102009", "清算行"}));
}

// ---- the container ----

class RosterContainer : public ChannelRoster {
protected:
    // Writes the quick roster (two rows) and the normal roster (one row) before any page is shown;
    // the other rosters have no file.
    RosterContainer()
    {
        write(QStringLiteral("QuickAccount.txt"), QStringLiteral("|1111111111|甲|102001|甲行|\r\n|2222222222|乙|102002|乙行|\r\n"));
        write(QStringLiteral("NormalAccount.txt"), QStringLiteral("|3333333333|丙|0001|所|102001|清算|\r\n"));
        container.resize(1000, 700);
    }
    // First visible page of the five, or nullptr when none is shown.
    CChannelRosterDlg* shown() const
    {
        for (int i = 0; i < 5; ++i) {
            if (container.Page(i)->isVisible())
                return container.Page(i);
        }
        return nullptr;
    }
    // Sends a WM_CHOOSE_MODE page message carrying the requester's address as an integer and a
    // code. In these tests, 203 opens tab 3 and 201 opens tab 1.
    void send(CBaseDialog* requester, int code)
    {
        PageMessageEvent event(WM_CHOOSE_MODE, static_cast<long long>(reinterpret_cast<quintptr>(requester)), code);
        QApplication::sendEvent(&container, &event);
    }

    CAccountListDlg container;
};

// A roster's change reaches its file when it is made, so a tab switch writes
// nothing over what the file holds by then; a roster with an open entry
// asks, and 否 keeps its tab.
TEST_F(RosterContainer, SwitchingTabsWritesNothingAndAnOpenEntryMayKeepItsTab)
{
    ASSERT_TRUE(ShowPage(&container));
    EXPECT_EQ(container.TabBar()->currentIndex(), 0);
    EXPECT_EQ(shown(), container.Page(0));
    // Tab 1 shows the quick roster: its buttons are 1307 to 1314 and its name edit is 1302.
    container.TabBar()->setCurrentIndex(1);
    CChannelRosterDlg* quick = shown();
    ASSERT_EQ(quick, container.Page(1));
    select(quick->List(), 0);
    // 1309 is the quick roster's 修改 and 1308 its 确定; the edited name must reach the file at once.
    ClickControl(quick, 1309);
    SetControlText(quick, 1302, QStringLiteral("甲改"));
    ClickControl(quick, 1308);
    EXPECT_TRUE(bytes(QStringLiteral("QuickAccount.txt")).startsWith(gbk(QStringLiteral("|1111111111|甲改|"))));

    // 新增 opens an entry. Answering Cancel to the open-entry question keeps tab 1 with the entry
    // still being added, and 1310 (取消) then closes it.
    ClickControl(quick, 1307);
    prompt->clear();
    prompt->pushAnswer(qf::Prompt::Answer::Cancel);
    container.TabBar()->setCurrentIndex(4);
    EXPECT_EQ(prompt->messages(), QStringList{qf::OpenEntryQuestionText()});
    EXPECT_EQ(container.TabBar()->currentIndex(), 1);
    EXPECT_EQ(shown(), quick);
    EXPECT_TRUE(quick->Document().Adding());
    ClickControl(quick, 1310);

    // Another writer changed the file since the roster read it: it stays.
    write(QStringLiteral("QuickAccount.txt"), QStringLiteral("|1111111111|甲|102001|甲行|\r\n"));
    write(QStringLiteral("OutsideCollectionAccount.txt"), QString());
    prompt->clear();
    container.TabBar()->setCurrentIndex(4);
    EXPECT_EQ(shown(), container.Page(4));
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_EQ(bytes(QStringLiteral("QuickAccount.txt")), gbk(QStringLiteral("|1111111111|甲|102001|甲行|\r\n")));
    EXPECT_EQ(quick->List()->GetItemCount(), 0);
}

TEST_F(RosterContainer, AChooseRequestLocksTheTabAndOnlyChooseAndExitWork)
{
    ASSERT_TRUE(ShowPage(&container));
    CQuickPageDlg requester;
    // Code 203 locks the container on tab 3, the normal roster. Only 1281 (退出) and 1286 (选择/返回)
    // stay enabled, the first row comes ticked, and a tab switch is undone.
    send(&requester, 203);
    CChannelRosterDlg* normal = shown();
    ASSERT_EQ(normal, container.Page(3));
    EXPECT_EQ(container.TabBar()->currentIndex(), 3);
    EXPECT_EQ(EnabledControls(normal, {1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1286}), (QList<int>{1281, 1286}));
    EXPECT_TRUE(normal->List()->GetCheck(0));
    container.TabBar()->setCurrentIndex(1);
    EXPECT_EQ(container.TabBar()->currentIndex(), 3);
    EXPECT_EQ(shown(), normal);

    // A code outside 200-204 keeps the tab, still choosing.
    send(&requester, 299);
    EXPECT_EQ(shown(), normal);
    // Still choosing: 新增 stays disabled and only 选择/返回 of the two is enabled.
    EXPECT_EQ(EnabledControls(normal, {1276, 1286}), QList<int>{1286});
}

TEST_F(RosterContainer, TheTickedRowsGoToTheAskingPageAndTheNextShowIsTabZero)
{
    COutsidePaymentDlg host;
    ASSERT_TRUE(ShowPage(&host));
    // Page 0 of the payment dialog acts as the asking page; its record list receives the chosen
    // rows.
    auto* page = static_cast<CSingleEntryPage*>(host.Page(0));
    ASSERT_TRUE(ShowPage(&container));
    // 选择/返回 with nothing pending does nothing.
    EXPECT_EQ(container.OnAccountChosen(container.Page(0)->List()), -1);
    container.hide();
    host.hide();

    // Code 201 opens the quick roster. Unticking row 0 leaves only the second row ticked, so one
    // record, numbered "1", reaches the asking page.
    send(page, 201);
    CChannelRosterDlg* quick = shown();
    ASSERT_EQ(quick, container.Page(1));
    quick->Document().SetCheck(0, false);
    // 选择/返回 hides the container and the roster, shows the asking page again, and clears
    // m_pRequester.
    ClickControl(quick, 1024);
    EXPECT_EQ(page->RecordList()->GetItemCount(), 1);
    EXPECT_EQ(page->RecordList()->GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(container.isVisible());
    EXPECT_FALSE(quick->isVisible());
    EXPECT_EQ(container.m_pRequester, nullptr);

    // The next show starts on tab 0 outside choose mode, with the inside roster's 新增 (1069)
    // enabled again.
    container.show();
    EXPECT_EQ(container.TabBar()->currentIndex(), 0);
    EXPECT_EQ(shown(), container.Page(0));
    EXPECT_EQ(container.m_bChooseMode, 0);
    EXPECT_TRUE(PageControl(container.Page(0), 1069)->isEnabled());
}

} // namespace
