// The intra-bank batch transfer page driven through its controls: entry,
// search, deletion, the leave and import questions, the saves and the limit.
#include "vuvuv/CBatchTransforDlg.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyMessageBox.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Answer = qf::Prompt::Answer;

// The first line of every TXT file the page reads or writes: fields are separated by '|'. An
// import skips it as the title row ("第1行为标题行，未导入"), and a save writes it first, as the expected
// bytes further down show.
const QString kHeader = QStringLiteral("收款人账号|收款人名称|金额|摘要码|摘要|收款人类型（企业：0   个人：1）");

// One record as the form takes it. The purpose is picked in the combo by its text; the row then
// shows its code, 5001 for 工资 and 5002 for 奖金 in these tests.
struct Payee {
    QString account;
    QString name;
    QString amount;
    QString purpose = QStringLiteral("工资");
    // -1 makes FillForm click neither radio button, so the record check refuses the record with
    // "请选择企业或个人账户类型".
    int type = 0; // 0 企业, 1 个人, -1 none
};

// Each test gets a new page that is shown and exposed, so visibility checks, viewport clicks and
// grab() work on a real window. The scoped prompt and notice members record the questions and
// notices the page raises during the test.
class BatchTransferPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes the timestamp in the proposed file names predictable, e.g.
        // "本行批量转账-企网-20240315103005".
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        page = std::make_unique<CBatchTransforDlg>();
        // This size is the geometry that the screenshot and layout checks at the end are measured
        // against.
        page->resize(1100, 640);
        page->show();
        // Clicks and isVisible() checks are unreliable before the window is exposed; the ASSERT
        // stops the test in SetUp rather than letting every step fail.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // The page is destroyed explicitly so that it goes while the fixed clock is still set. The
        // remaining members are then destroyed in reverse order of declaration.
        page.reset();
        qf::Clock::reset();
    }

    // Controls are found by an objectName that is the decimal id. A missing one is reported with
    // its id, and the null pointer is still returned to the caller.
    template <typename T = QWidget>
    T* Control(int id) const
    {
        T* w = page->findChild<T*>(QString::number(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    QPushButton* Button(int id) const { return Control<QPushButton>(id); }
    CListControl* List(int id) const { return Control<CListControl>(id); }
    // A disabled widget ignores the synthetic mouse click, so Click on a disabled button does
    // nothing; the hidden payer test relies on this.
    void Click(int id) const { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton); }
    // Used mostly for the totals: 1421 holds the count of committed rows and 1226 the sum of
    // amounts with two decimals.
    QString Text(int id) const { return Control<QLabel>(id)->text(); }
    // Sets the whole text at once, as a paste would, instead of sending key events. This lets a
    // test put in values that typing could not.
    void SetText(int id, const QString& text) const { Control<QLineEdit>(id)->setText(text); }

    // The ids of the given buttons that are enabled.
    QList<int> Enabled(std::initializer_list<int> ids) const
    {
        QList<int> on;
        for (int id : ids)
            if (Control(id)->isEnabled())
                on << id;
        return on;
    }

    // 新增, the form filled, 确定.
    void Key(const Payee& p) const
    {
        // 新增 appends a pending row. When the record check refuses it, the pending row and the open
        // entry stay, and the next call starts from there.
        Click(1045);
        FillForm(p);
        Click(1044);
    }
    void FillForm(const Payee& p) const
    {
        // 0 clicks 1456 (企业) and 1 clicks 1029 (个人). A commit clears both radio buttons, so each
        // record must choose its type again.
        if (p.type >= 0)
            Click(p.type == 0 ? 1456 : 1029);
        SetText(1020, p.account);
        SetText(1019, p.name);
        SetText(1405, p.amount);
        // findText gives -1 for an unknown purpose, and setCurrentIndex(-1) then leaves the combo
        // with no choice.
        auto* purposes = Control<QComboBox>(1418);
        purposes->setCurrentIndex(purposes->findText(p.purpose));
    }

    QStringList Row(int listId, int row) const
    {
        // The texts of every column of one row. Index 0 is the 序号, so tests use mid(1) or at(n) to
        // skip it.
        return List(listId)->Model()->RowTexts(row);
    }
    void SelectRow(int listId, int row) const { List(listId)->SetItemSelected(row, true); }

    QString Path(const QString& name) const { return appDir.filePath(name); }
    // Lines are joined with CRLF and the last one is also ended with CRLF. This matches the bytes
    // the page writes, so the file comparisons below can be exact.
    void WriteTxt(const QString& path, const QStringList& lines) const
    {
        qf::test::WriteBytes(path, qf::AnsiCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // batch.txt of two payees, imported through 打开TXT; its path.
    QString ImportTwoPayees()
    {
        // Used on a page with nothing keyed, so no unsaved question comes before the open dialog.
        // The queued path answers that dialog.
        const QString file = Path(QStringLiteral("batch.txt"));
        WriteTxt(file, {kHeader, QStringLiteral("6222001|张三|100.00|5001|工资|0"),
                        QStringLiteral("3301002|杭州甲公司|0.10|5002|奖金|1")});
        prompt->pushFile(file);
        Click(1049);
        return file;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<CBatchTransforDlg> page;
};

// kZhang takes the Payee defaults: 工资 and type 0 (企业).
const Payee kZhang{QStringLiteral("6222001"), QStringLiteral("张三"), QStringLiteral("100.00")};
// kLi is a 个人 payee with 奖金. Keyed after kZhang, it makes the count 2 and the total 100.10.
const Payee kLi{QStringLiteral("3301002"), QStringLiteral("杭州甲公司"), QStringLiteral("0.10"), QStringLiteral("奖金"), 1};

TEST_F(BatchTransferPage, OpensWithItsFormListsAndBrowsingButtons)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CBatchTransforDlg"));
    EXPECT_EQ(Text(1426), QStringLiteral("首页--企业网银相关业务--批量转账--本行批量转账录入"));
    EXPECT_EQ(Text(1421), QStringLiteral("0"));
    EXPECT_EQ(Text(1226), QStringLiteral("0.00"));
    EXPECT_EQ(Text(1438), QStringLiteral("总笔数:"));
    EXPECT_EQ(Text(1440), QStringLiteral("总金额:"));
    QStringList headers;
    // The headings are read up to the list's own column count, so an extra column would show up as
    // a mismatch.
    for (int c = 0; c < List(1057)->GetColumnCount(); ++c)
        headers << List(1057)->GetColumnHeading(c);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("序号"), QStringLiteral("收款人账号"), QStringLiteral("收款人名称"),
                                    QStringLiteral("金额"), QStringLiteral("摘要码"), QStringLiteral("摘要"),
                                    QStringLiteral("收款人类型")}));
    EXPECT_TRUE(List(1057)->isVisible());
    // The search-result list exists from the start but stays hidden until 查找 shows it in place of
    // list 1057.
    EXPECT_FALSE(List(1066)->isVisible());
    EXPECT_EQ(List(1066)->GetColumnCount(), 7);

    // Browsing: the entry is closed, the files and the search are open.
    EXPECT_EQ(Enabled({1045, 1044, 1043, 1046, 1047, 1086, 1049, 1053, 1048, 1540, 1410, 1051, 1033}),
              (QList<int>{1045, 1086, 1049, 1053, 1540, 1410, 1051, 1033}));
    // While browsing, every field of the form, the type buttons and the payee chooser 1061 are
    // disabled.
    EXPECT_TRUE(Enabled({1456, 1029, 1020, 1019, 1034, 1405, 1418, 1061}).isEmpty());
    for (int hidden : {1032, 1063, 1062, 1461, 1023, 1024, 1395, 1388, 1389, 1017, 1038, 1039, 1067})
        EXPECT_FALSE(Control(hidden)->isVisible()) << hidden;

    // The 17 purposes, sorted as a Chinese list box sorts them.
    auto* purposes = Control<QComboBox>(1418);
    ASSERT_EQ(purposes->count(), 17);
    EXPECT_EQ(purposes->currentIndex(), 0);
    // Each neighbouring pair must be strictly increasing in its encoded bytes, which also rules
    // out duplicate purposes.
    for (int i = 1; i < purposes->count(); ++i)
        EXPECT_LT(qf::AnsiCodec::encode(purposes->itemText(i - 1)), qf::AnsiCodec::encode(purposes->itemText(i)));
    // The field takes 64 characters, while the record check counts 64 bytes; the long-name test
    // below depends on that difference.
    EXPECT_EQ(Control<CMyEdit>(1019)->maxLength(), 64);
}

TEST_F(BatchTransferPage, NewFillCommitAddsNumberedRowsAndUpdatesTheTotals)
{
    Click(1045);
    EXPECT_EQ(List(1057)->GetItemCount(), 1);
    // 新增 numbers the pending row at once as count + 1, here 1, and selects it.
    EXPECT_EQ(Row(1057, 0).first(), QStringLiteral("1")) << "the pending row shows its number";
    EXPECT_EQ(List(1057)->GetFirstSelected(), 0);
    EXPECT_EQ(Text(1421), QStringLiteral("0")) << "the pending row is not counted";
    EXPECT_EQ(Enabled({1045, 1044, 1043, 1046, 1047, 1086, 1049, 1053, 1048, 1540, 1410, 1051, 1033}),
              (QList<int>{1044, 1043, 1540, 1410, 1051, 1033}));
    EXPECT_EQ(Enabled({1456, 1029, 1020, 1019, 1034, 1405, 1418, 1061}),
              (QList<int>{1456, 1029, 1020, 1019, 1405, 1418, 1061}));
    // The flag is set as soon as an entry opens; 取消 with nothing committed clears it again, as the
    // cancel test shows.
    EXPECT_TRUE(page->Modified());

    FillForm(kZhang);
    // Spaces around the account are trimmed at commit. Both the row and the form show "6222001".
    SetText(1020, QStringLiteral(" 6222001 "));
    Click(1044);
    EXPECT_EQ(Row(1057, 0), (QStringList{QStringLiteral("1"), QStringLiteral("6222001"), QStringLiteral("张三"),
                                         QStringLiteral("100.00"), QStringLiteral("5001"), QStringLiteral("工资"),
                                         QStringLiteral("企业")}));
    EXPECT_EQ(Control<QLineEdit>(1020)->text(), QStringLiteral("6222001")) << "the form shows the record as checked";
    EXPECT_EQ(Text(1421), QStringLiteral("1"));
    EXPECT_EQ(Text(1226), QStringLiteral("100.00"));
    EXPECT_EQ(List(1057)->GetFirstSelected(), 0);
    EXPECT_EQ(Enabled({1045, 1044, 1043, 1046, 1047, 1086, 1049, 1053, 1048}),
              (QList<int>{1045, 1046, 1047, 1086, 1049, 1053}));
    EXPECT_TRUE(Enabled({1456, 1029, 1020, 1019, 1405, 1418, 1061}).isEmpty());
    EXPECT_FALSE(Control<QRadioButton>(1456)->isChecked());

    Key(kLi);
    EXPECT_EQ(Row(1057, 1), (QStringList{QStringLiteral("2"), QStringLiteral("3301002"), QStringLiteral("杭州甲公司"),
                                         QStringLiteral("0.10"), QStringLiteral("5002"), QStringLiteral("奖金"),
                                         QStringLiteral("个人")}));
    EXPECT_EQ(Text(1421), QStringLiteral("2"));
    // 100.00 + 0.10 = 100.10.
    EXPECT_EQ(Text(1226), QStringLiteral("100.10"));
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BatchTransferPage, RefusedRecordKeepsTheEntryOpenAndFocusesItsField)
{
    Key(kZhang);
    // A copy of kLi with no type, keyed as the second record, so the message names 第2条.
    Payee noType = kLi;
    noType.type = -1;
    Key(noType);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第2条数据，请选择企业或个人账户类型")});
    EXPECT_EQ(prompt->calls().last().caption, QStringLiteral("提示"));
    // The list holds the pending row and one committed row, while the count 1421 still shows only
    // the committed one.
    EXPECT_EQ(List(1057)->GetItemCount(), 2) << "the pending row stays";
    EXPECT_TRUE(Button(1044)->isEnabled());
    EXPECT_EQ(Text(1421), QStringLiteral("1"));

    prompt->clear();
    // The type is now chosen, so the amount 0.00 is the first thing the check refuses, and focus
    // goes to the amount field.
    Click(1029);
    SetText(1405, QStringLiteral("0.00"));
    Click(1044);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第2条数据，转账金额必须大于0")});
    EXPECT_EQ(page->focusWidget(), Control(1405));

    // An over-long account (pasted past the digit filter) is reported by the
    // form and never checked with an older value.
    prompt->clear();
    SetText(1405, QStringLiteral("5"));
    // 31 digits against the 30-character limit of the account field. The form reports it, the
    // pending row stays, and the count is unchanged.
    SetText(1020, QString(31, QLatin1Char('1')));
    Click(1044);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("输入的字符请不要多于 30 个。")});
    EXPECT_EQ(List(1057)->GetItemCount(), 2);
    EXPECT_EQ(Text(1421), QStringLiteral("1"));
}

TEST_F(BatchTransferPage, ANameLongerThanItsBytesIsRefusedByTheRecordCheckNotByTheForm)
{
    // The name's limit counts GBK bytes: 65 characters are refused with the
    // record's byte message, never the form's character count.
    Payee longName = kZhang;
    // 65 copies of one CJK character take 130 bytes in GBK, more than the 64-byte limit, although
    // 65 characters is only one over the character limit.
    longName.name = QString(65, QChar(0x5F20));
    Key(longName);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第1条数据，收款人名称不能超过64个字节")});
    EXPECT_EQ(page->focusWidget(), Control(1019));
    EXPECT_EQ(Control<QLineEdit>(1019)->text(), longName.name) << "nothing is cut";
}

TEST_F(BatchTransferPage, TheMouseCannotMoveTheSelectionDuringAnEntry)
{
    Key(kZhang);
    Key(kLi);
    CListControl* list = List(1057);
    // The centre of row 0's account cell is taken before 新增. The pending row is appended at the
    // end, so this point still hits row 0.
    const QPoint firstRow = list->visualRect(list->Model()->index(0, 1)).center();
    Click(1045);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, firstRow);
    // The pending row is index 2, after the two committed rows.
    EXPECT_EQ(list->GetFirstSelected(), 2) << "the pending row stays selected";
    // 取消 removes the pending row, so the same click now selects row 0 and fills the form from it.
    Click(1043);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, firstRow);
    EXPECT_EQ(list->GetFirstSelected(), 0);
    EXPECT_EQ(Control<QLineEdit>(1020)->text(), kZhang.account) << "a selected row fills the form";
    EXPECT_FALSE(Control<QRadioButton>(1456)->isChecked()) << "but not the type";
    EXPECT_TRUE(Button(1046)->isEnabled());
}

TEST_F(BatchTransferPage, CancelRemovesThePendingRowAndKeepsTheFlagTruthful)
{
    // An entry opened and cancelled with no rows leaves the list empty and the flag cleared.
    Click(1045);
    Click(1043);
    EXPECT_EQ(List(1057)->GetItemCount(), 0);
    EXPECT_FALSE(page->Modified()) << "nothing was added";

    Key(kZhang);
    // The pending record is filled but never committed, so 取消 leaves the count at 1 and the total
    // at 100.00.
    Click(1045);
    FillForm(kLi);
    Click(1043);
    EXPECT_EQ(List(1057)->GetItemCount(), 1);
    EXPECT_EQ(Text(1421), QStringLiteral("1"));
    EXPECT_EQ(Text(1226), QStringLiteral("100.00"));
    EXPECT_TRUE(page->Modified()) << "the committed row is still unsaved";
    // 保存 stays off because no save or import has given the page a file to write to.
    EXPECT_EQ(Enabled({1045, 1044, 1043, 1046, 1047, 1048}), (QList<int>{1045, 1046, 1047}));
}

TEST_F(BatchTransferPage, ModifyFromTheSearchListChangesTheFoundRowPickedNotItsTwin)
{
    Key(kZhang);
    Key(kLi);
    // Rows 0 and 2 now hold the same account, so the search finds two rows that look alike.
    Key(kZhang);
    // 1037 is the account field of the search and 1076 its query box; 1051 runs the search.
    Click(1037);
    SetText(1076, kZhang.account);
    Click(1051);
    ASSERT_TRUE(List(1066)->isVisible());
    EXPECT_FALSE(List(1057)->isVisible());
    ASSERT_EQ(List(1066)->GetItemCount(), 2);
    EXPECT_EQ(Row(1066, 1).first(), QStringLiteral("2")) << "found rows are numbered in their own order";

    // The second found row is main row 2. Selecting it fills the form with its amount, 100.00.
    SelectRow(1066, 1); // the twin of main row 3
    EXPECT_EQ(Control<QLineEdit>(1405)->text(), QStringLiteral("100.00"));
    Click(1046);
    EXPECT_TRUE(Control<QRadioButton>(1456)->isChecked()) << "修改 sets the type from the row";
    SetText(1405, QStringLiteral("55.50"));
    Click(1044);

    EXPECT_TRUE(List(1057)->isVisible());
    EXPECT_FALSE(List(1066)->isVisible());
    // Only the row picked through the search changes; its twin at row 0 keeps 100.00.
    EXPECT_EQ(Row(1057, 0).at(3), QStringLiteral("100.00")) << "the twin the clerk did not pick";
    EXPECT_EQ(Row(1057, 2).at(3), QStringLiteral("55.50")) << "the row the clerk picked";
    EXPECT_EQ(List(1057)->GetFirstSelected(), 2);
    EXPECT_EQ(Text(1421), QStringLiteral("3"));
    // 100.00 + 0.10 + 55.50 = 155.60.
    EXPECT_EQ(Text(1226), QStringLiteral("155.60"));
}

TEST_F(BatchTransferPage, DeleteWhileSearchingDeletesTheFoundRowNotAHiddenSelection)
{
    // Type 0 and 工资 come from the Payee defaults.
    const Payee wang{QStringLiteral("7000"), QStringLiteral("王五"), QStringLiteral("3.00")};
    Key(kZhang);
    Key(kLi);
    Key(wang);
    SelectRow(1057, 0); // a selection the search hides
    // 1040 searches by name; the query "杭州" matches only kLi's name.
    Click(1040);
    SetText(1076, QStringLiteral("杭州"));
    Click(1052); // fuzzy: the name begins with the query
    Click(1051);
    ASSERT_EQ(List(1066)->GetItemCount(), 1);
    SelectRow(1066, 0);

    // The Yes answer is queued before 删除, so it answers the confirmation question the page asks.
    prompt->pushAnswer(Answer::Yes);
    Click(1047);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
    ASSERT_EQ(List(1057)->GetItemCount(), 2);
    // The rows are numbered again after the deletion: 王五, which was 3, is now 2.
    EXPECT_EQ(Row(1057, 0).mid(0, 3), (QStringList{QStringLiteral("1"), kZhang.account, kZhang.name}));
    EXPECT_EQ(Row(1057, 1).mid(0, 3), (QStringList{QStringLiteral("2"), wang.account, wang.name}));
    EXPECT_EQ(List(1066)->GetItemCount(), 0);
    EXPECT_EQ(Text(1421), QStringLiteral("2"));
    // 100.00 + 3.00 = 103.00; kLi's 0.10 is gone.
    EXPECT_EQ(Text(1226), QStringLiteral("103.00"));
    EXPECT_TRUE(page->Modified());

    // 返回: the main list again, the hidden account button chosen.
    Click(1033);
    EXPECT_TRUE(List(1057)->isVisible());
    EXPECT_TRUE(Control<QRadioButton>(1032)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(1040)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(1076)->text().isEmpty());

    // No selection: the message and nothing else.
    List(1057)->ClearSelection();
    prompt->clear();
    Click(1047);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请选择需要删除的记录")});
    EXPECT_EQ(List(1057)->GetItemCount(), 2);
}

TEST_F(BatchTransferPage, AmountSearchShowsTheRangeBoxesInFuzzyMode)
{
    Key(kZhang);
    Key(kLi);
    // Choosing the amount field sets exact mode 1042.
    Click(1041);
    EXPECT_TRUE(Control<QRadioButton>(1042)->isChecked());
    // Fuzzy mode on the amount hides the query box and shows the two bound boxes 1038 and 1039.
    Click(1052);
    EXPECT_FALSE(Control(1076)->isVisible());
    EXPECT_TRUE(Control(1038)->isVisible());
    EXPECT_TRUE(Control(1039)->isVisible());
    SetText(1038, QStringLiteral("0.10"));
    SetText(1039, QStringLiteral("99.99"));
    // With bounds 0.10 to 99.99, only kLi's 0.10 is found; kZhang's 100.00 lies above them.
    Click(1051);
    ASSERT_EQ(List(1066)->GetItemCount(), 1);
    EXPECT_EQ(Row(1066, 0).at(1), kLi.account) << "both bounds are included";
    // Exact mode puts the single query box back in place of the bound boxes.
    Click(1042);
    EXPECT_TRUE(Control(1076)->isVisible());
    EXPECT_FALSE(Control(1038)->isVisible());

    // A bound that is no amount: refused, the main list stays.
    Click(1033); // 返回
    Click(1041);
    Click(1052);
    // A bound that does not parse stops the search before the lists switch.
    SetText(1038, QStringLiteral("abc"));
    SetText(1039, QStringLiteral("99.99"));
    prompt->clear();
    Click(1051);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("金额范围格式不正确,请重新输入")});
    EXPECT_TRUE(List(1057)->isVisible());
    EXPECT_FALSE(List(1066)->isVisible());
}

TEST_F(BatchTransferPage, LeaveQuestionAnswers)
{
    // answer is the reply to the question, result what ConfirmLeave returns, rowsAfter the main
    // list's rows afterwards, and messages the texts shown in order.
    struct Case {
        Answer answer;
        int result;
        int rowsAfter;
        QStringList messages;
    };
    const QString question = QStringLiteral("信息尚未保存，是否导出保存?");
    // No drops the rows and returns 0; Yes saves and then drops them, returning 0; Cancel returns
    // -1 and keeps both rows.
    const Case cases[] = {
        {Answer::No, 0, 0, {question}},
        {Answer::Yes, 0, 0, {question, QStringLiteral("导出文本成功")}}, // one save, one success
        {Answer::Cancel, -1, 2, {question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Every case keys the same two rows, because ClearPage at the end of the loop empties the
        // page.
        Key(kZhang);
        Key(kLi);
        prompt->clear();
        prompt->pushAnswer(c.answer);
        const QString file = Path(QStringLiteral("leave.txt"));
        // Only Yes opens a save dialog, so only Yes needs a queued file.
        if (c.answer == Answer::Yes)
            prompt->pushFile(file);
        EXPECT_EQ(page->ConfirmLeave(), c.result);
        EXPECT_EQ(prompt->messages(), c.messages);
        EXPECT_EQ(List(1057)->GetItemCount(), c.rowsAfter);
        if (c.answer == Answer::Yes) {
            // No remembered file: the save dialog asks, with the default name.
            ASSERT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
            EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("本行批量转账-企网-20240315103005"));
            EXPECT_TRUE(QFile::exists(file));
        }
        // Result 0 means the page was emptied: the totals are zero, the flag is cleared and the
        // form is blank.
        if (c.result == 0) {
            EXPECT_EQ(Text(1421), QStringLiteral("0"));
            EXPECT_EQ(Text(1226), QStringLiteral("0.00"));
            EXPECT_FALSE(page->Modified());
            EXPECT_TRUE(Control<QLineEdit>(1020)->text().isEmpty());
        } else {
            EXPECT_EQ(Text(1421), QStringLiteral("2"));
            EXPECT_TRUE(page->Modified());
        }
        // The page is emptied even after Cancel, so the next case starts from no rows.
        page->ClearPage();
        prompt->clear();
    }
}

TEST_F(BatchTransferPage, QuestionBeforeAnImport)
{
    const QString file = Path(QStringLiteral("in.txt"));
    WriteTxt(file, {kHeader, QStringLiteral("6228003|李四|12.5|5001|工资|1")});
    Key(kZhang);

    // Cancel stops the import before the open dialog, so only the question is recorded and the
    // keyed row stays.
    prompt->pushAnswer(Answer::Cancel);
    Click(1049);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("信息尚未保存，是否导出保存?")});
    EXPECT_EQ(prompt->calls().size(), 1) << "no open dialog after Cancel";
    EXPECT_EQ(List(1057)->GetItemCount(), 1);
    EXPECT_TRUE(page->Modified());

    prompt->clear();
    prompt->pushAnswer(Answer::No);
    // The file answers the open dialog that follows the No.
    prompt->pushFile(file);
    Click(1049);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"),
                                               QStringLiteral("总共导入1条信息\r\n成功导入1条信息（第1行为标题行，未导入）")}));
    ASSERT_EQ(List(1057)->GetItemCount(), 1) << "an import replaces the list";
    EXPECT_EQ(Row(1057, 0), (QStringList{QStringLiteral("1"), QStringLiteral("6228003"), QStringLiteral("李四"),
                                         QStringLiteral("12.5"), QStringLiteral("5001"), QStringLiteral("工资"),
                                         QStringLiteral("个人")}));
    EXPECT_EQ(Text(1421), QStringLiteral("1"));
    EXPECT_EQ(Text(1226), QStringLiteral("12.50"));
    EXPECT_FALSE(page->Modified()) << "the list holds its whole file";
    // After an import 保存 is disabled, even though the file is now remembered.
    EXPECT_EQ(Enabled({1045, 1046, 1047, 1049, 1053, 1048}), (QList<int>{1045, 1046, 1047, 1049, 1053}));
}

TEST_F(BatchTransferPage, SaveAfterAnImportWritesToTheRememberedFile)
{
    const QString file = ImportTwoPayees();
    ASSERT_EQ(List(1057)->GetItemCount(), 2);
    // After the import, 保存 is disabled until the list changes.
    EXPECT_FALSE(Button(1048)->isEnabled()) << "the import's reset disables 保存";

    SelectRow(1057, 1);
    Click(1046);
    // Row 1's amount goes from 0.10 to 2.00, so the total becomes 100.00 + 2.00 = 102.00.
    SetText(1405, QStringLiteral("2.00"));
    Click(1044);
    EXPECT_TRUE(Button(1048)->isEnabled()) << "the remembered file makes 保存 available";
    EXPECT_EQ(Text(1226), QStringLiteral("102.00"));

    prompt->clear();
    // 保存 writes to the imported file without a save dialog, as the loop below checks.
    Click(1048);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("导出文本成功")});
    for (const auto& call : prompt->calls())
        EXPECT_NE(call.kind, qf::ScriptedPrompt::Kind::SaveFile) << "no dialog";
    // The file is replaced by the header and both rows in list order, with the new amount in the
    // second row.
    EXPECT_EQ(qf::test::ReadBytes(file),
              qf::AnsiCodec::encode(kHeader + QStringLiteral("\r\n6222001|张三|100.00|5001|工资|0\r\n"
                                                             "3301002|杭州甲公司|2.00|5002|奖金|1\r\n")));
    EXPECT_FALSE(page->Modified());
}

// The file goes to the bank: 查找 narrows what the list shows, never what
// 保存为TXT writes, found rows or none.
TEST_F(BatchTransferPage, SaveAsTxtWhileASearchShowsWritesTheWholeBatch)
{
    ImportTwoPayees();
    ASSERT_EQ(List(1057)->GetItemCount(), 2);
    const QByteArray whole = qf::AnsiCodec::encode(
        kHeader + QStringLiteral("\r\n6222001|张三|100.00|5001|工资|0\r\n3301002|杭州甲公司|0.10|5002|奖金|1\r\n"));
    // One query that finds a row and one that finds none; both saves must still write the two
    // rows.
    for (const QString& query : {QStringLiteral("6222001"), QStringLiteral("9999")}) {
        SCOPED_TRACE(query.toStdString());
        Click(1037);
        SetText(1076, query);
        Click(1051);
        ASSERT_TRUE(List(1066)->isVisible());
        // Each query writes to a file of its own, so one pass cannot satisfy the check of the
        // other.
        const QString out = Path(QStringLiteral("out%1.txt").arg(query));
        prompt->clear();
        prompt->pushFile(out);
        Click(1053);
        EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: %1").arg(out),
                                                   QStringLiteral("导出文本成功")}));
        EXPECT_EQ(qf::test::ReadBytes(out), whole);
        EXPECT_FALSE(page->Modified());
    }
}

TEST_F(BatchTransferPage, LeavingAfterAnImportAsksWhereToSaveAndNeverWritesOverTheImportedFile)
{
    const QString file = Path(QStringLiteral("source.txt"));
    WriteTxt(file, {kHeader, QStringLiteral("6222001|张三|100.00|5001|工资|0"),
                    QStringLiteral("6222002|李四|0.00|5001|工资|0")});
    // The bytes of the source file are kept to prove, at the end, that it was not overwritten.
    const QByteArray source = qf::test::ReadBytes(file);
    prompt->pushFile(file);
    Click(1049);
    ASSERT_EQ(List(1057)->GetItemCount(), 1) << "the line with 0.00 is refused";
    ASSERT_TRUE(page->Modified());
    const QString question = QStringLiteral("信息尚未保存，是否导出保存?");

    // Before another import: Yes shows the save dialog; cancelled, nothing is
    // imported and nothing failed.
    prompt->clear();
    // No file is queued for the dialog that follows Yes. The list is unchanged and the only
    // message is the question.
    prompt->pushAnswer(Answer::Yes);
    Click(1049);
    ASSERT_GE(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(prompt->messages(), QStringList{question});
    EXPECT_EQ(List(1057)->GetItemCount(), 1);

    // Leaving: Yes shows the save dialog too; the chosen file is written.
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    const QString chosen = Path(QStringLiteral("chosen.txt"));
    prompt->pushFile(chosen);
    // Leaving writes to the chosen file through the dialog, not to the imported one.
    EXPECT_EQ(page->ConfirmLeave(), 0);
    ASSERT_GE(prompt->calls().size(), 2);
    EXPECT_EQ(prompt->calls().at(1).kind, qf::ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(qf::test::ReadBytes(chosen),
              qf::AnsiCodec::encode(kHeader + QStringLiteral("\r\n6222001|张三|100.00|5001|工资|0\r\n")));
    EXPECT_EQ(qf::test::ReadBytes(file), source) << "the refused line is still in the user's file";
}

TEST_F(BatchTransferPage, AChosenPayeeWithALongBankNameCanBeCommitted)
{
    // 70 copies of one CJK character as the bank name; nothing else in the record is long.
    const QString bank = QString(70, QChar(0x884C)); // longer than any bank name the form used to take
    // The payee file is written in the page's pipe-separated layout with a single record, so the
    // chooser offers only that payee.
    qf::test::WriteBytes(Path(QStringLiteral("system/recacc.txt")),
                         qf::AnsiCodec::encode(QStringLiteral("|6222009|赵九|") + bank + QStringLiteral("||1|1|||\r\n")));
    Click(1045);
    Click(1029);
    // A zero-delay timer runs once the modal chooser's event loop has started, and accepts the
    // chooser's current choice.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->accept();
    });
    // The chooser fills the form, including the long bank name in 1034.
    Click(1061);
    EXPECT_EQ(Control<QLineEdit>(1034)->text(), bank);
    SetText(1405, QStringLiteral("5.00"));
    auto* purposes = Control<QComboBox>(1418);
    purposes->setCurrentIndex(purposes->findText(QStringLiteral("工资")));
    Click(1044);
    EXPECT_TRUE(prompt->messages().isEmpty());
    ASSERT_EQ(List(1057)->GetItemCount(), 1);
    EXPECT_EQ(Row(1057, 0).mid(1), (QStringList{QStringLiteral("6222009"), QStringLiteral("赵九"),
                                                QStringLiteral("5.00"), QStringLiteral("5001"), QStringLiteral("工资"),
                                                QStringLiteral("个人")}));
    EXPECT_FALSE(Button(1044)->isEnabled()) << "the entry is closed";
}

TEST_F(BatchTransferPage, KeyedLimitWithTenThousandRows)
{
    QStringList lines{kHeader};
    // 9999 accounts from 6222000000 upward at 1.00 each, so the imported total is 9999.00.
    for (int i = 0; i < 9999; ++i)
        lines << QStringLiteral("%1|收款人%2|1.00|5001|工资|0").arg(6222000000 + i).arg(i);
    const QString file = Path(QStringLiteral("big.txt"));
    WriteTxt(file, lines);
    prompt->pushFile(file);
    Click(1049);
    ASSERT_EQ(List(1057)->GetItemCount(), 9999);

    prompt->clear();
    // With kZhang's 100.00 added, the total is 9999.00 + 100.00 = 10099.00.
    Key(kZhang); // the 10000th record is taken
    EXPECT_TRUE(prompt->messages().isEmpty());
    EXPECT_EQ(Text(1421), QStringLiteral("10000"));
    EXPECT_EQ(Text(1226), QStringLiteral("10099.00"));

    // The commit is refused at the limit. The list holds 10001 rows, counting the pending one,
    // until 取消 removes it.
    Key(kLi); // the 10001st, with its pending row, is not
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("已超过代发工具上限一万条!")});
    EXPECT_EQ(List(1057)->GetItemCount(), 10001) << "the entry stays open with its pending row";
    Click(1043);
    EXPECT_EQ(List(1057)->GetItemCount(), 10000);
    EXPECT_EQ(Text(1421), QStringLiteral("10000"));
}

TEST_F(BatchTransferPage, ImportPastTheLimitShowsTheNoticeAndEmptiesTheList)
{
    QStringList lines{kHeader};
    // 10001 records, one more than the limit, so the import is stopped as a whole.
    for (int i = 0; i < 10001; ++i)
        lines << QStringLiteral("%1|收款人|1.00|5001|工资|1").arg(6222000000 + i);
    const QString file = Path(QStringLiteral("too-big.txt"));
    WriteTxt(file, lines);
    prompt->pushFile(file);
    Click(1049);
    // This refusal goes to the notice box, not to the scripted prompt.
    EXPECT_EQ(notice.text(), QStringLiteral("已超过代发工具上限一万条!导入终止!"));
    EXPECT_TRUE(notice.isShown());
    EXPECT_EQ(List(1057)->GetItemCount(), 0);
    EXPECT_EQ(Text(1421), QStringLiteral("0"));
    EXPECT_EQ(Text(1226), QStringLiteral("0.00"));
    EXPECT_FALSE(Button(1048)->isEnabled()) << "a file none of whose records is in the list is not the list's";
}

TEST_F(BatchTransferPage, WorkbookSaveAndOpenThroughTheButtons)
{
    // With an empty list, 保存为EXCEL shows its message and opens no dialog.
    Click(1410);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("批量转账信息为空,请先添加代发信息后再保存")});
    Key(kZhang);
    Key(kLi);
    prompt->clear();
    // The path has no extension; the page adds ".xlsx", as both messages show.
    const QString book = Path(QStringLiteral("batch"));
    prompt->pushFile(book);
    // Yes answers the "你确定要保存到文件" question that follows the dialog.
    prompt->pushAnswer(Answer::Yes);
    Click(1410);
    EXPECT_EQ(prompt->calls().first().proposedName, QStringLiteral("本行批量转账-企网-20240315103005.xlsx"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + book + QStringLiteral(".xlsx"),
                                               QStringLiteral("保存 batch.xlsx 成功")}));
    EXPECT_FALSE(page->Modified());

    prompt->clear();
    // The workbook that was just written is opened again through 打开EXCEL.
    prompt->pushFile(book + QStringLiteral(".xlsx"));
    Click(1540);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("总共导入2条信息\r\n成功导入2条信息（第1行为标题行，未导入）")});
    ASSERT_EQ(List(1057)->GetItemCount(), 2);
    EXPECT_EQ(Row(1057, 1).mid(1), (QStringList{kLi.account, kLi.name, kLi.amount, QStringLiteral("5002"),
                                                QStringLiteral("奖金"), QStringLiteral("个人")}));
    EXPECT_EQ(Text(1226), QStringLiteral("100.10"));
    // After the workbook opens, the first row is selected.
    EXPECT_EQ(List(1057)->GetFirstSelected(), 0);
    EXPECT_EQ(Enabled({1045, 1046, 1047, 1053, 1048}), (QList<int>{1045, 1046, 1047, 1053}));
}

TEST_F(BatchTransferPage, SaveAsTxtWithItsQuestionsAndFailures)
{
    Click(1053);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("转账信息为空,请先添加转账信息后再保存")});

    Key(kZhang);
    prompt->clear();
    const QString file = Path(QStringLiteral("out.txt"));
    prompt->pushFile(file);
    // The No answers the question after the dialog, so no file is written and 保存 stays off.
    prompt->pushAnswer(Answer::No);
    Click(1053);
    EXPECT_FALSE(QFile::exists(file)) << "No to the question writes nothing";
    EXPECT_FALSE(Button(1048)->isEnabled());

    prompt->clear();
    prompt->pushFile(file);
    // A Yes writes the file, and the remembered path enables 保存.
    prompt->pushAnswer(Answer::Yes);
    Click(1053);
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + file,
                                               QStringLiteral("导出文本成功")}));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(Button(1048)->isEnabled());
    EXPECT_FALSE(page->Modified());

    // A folder that does not exist: the failure is reported, the flag stays.
    Key(kLi);
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("missing/out.txt")));
    prompt->pushAnswer(Answer::Yes);
    Click(1053);
    EXPECT_EQ(prompt->messages().last(),
              QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件或文件夹不存在").arg(Path(QStringLiteral("missing/out.txt"))));
    EXPECT_TRUE(page->Modified());
}

TEST_F(BatchTransferPage, FullDiskSavesAreRefusedAndKeepTheOldFiles)
{
    Key(kZhang);
    const QString text = Path(QStringLiteral("out.txt"));
    const QString book = Path(QStringLiteral("out.xlsx"));
    qf::test::WriteBytes(text, "old");
    qf::test::WriteBytes(book, "old");
    prompt->clear();
    // Queued in the order the two saves ask: the TXT path and its confirm, then the workbook path,
    // its confirm and the replace question.
    prompt->pushFile(text);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(book);
    prompt->pushAnswer(Answer::Yes);
    prompt->pushAnswer(Answer::Yes); // replace the old workbook
    {
        // The full disk lasts only for this block; both saves run inside it.
        qf::test::DiskFull full;
        Click(1053);
        Click(1410);
    }
    const QStringList messages = prompt->messages();
    // The five messages are the TXT question, the TXT failure, the workbook question, the replace
    // question and the workbook failure.
    ASSERT_EQ(messages.size(), 5);
    EXPECT_EQ(messages.at(1), QStringLiteral("导出文本文件失败\n\n无法保存文件%1：文件过大").arg(text));
    // The workbook is built in memory first, which the size limit stops.
    EXPECT_EQ(messages.at(4), QStringLiteral("导出Excel文件失败"));
    // Both earlier files keep their bytes "old", so a failed save leaves the previous file in
    // place.
    EXPECT_EQ(qf::test::ReadBytes(text), QByteArray("old"));
    EXPECT_EQ(qf::test::ReadBytes(book), QByteArray("old"));
    EXPECT_TRUE(page->Modified());
}

TEST_F(BatchTransferPage, PayeeChooserFillsTheFormAndNeedsAType)
{
    // QFile::copy does not overwrite an existing file, so the old one is removed first.
    QFile::remove(Path(QStringLiteral("system/recacc.txt")));
    ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("choosers/recacc.txt")),
                            Path(QStringLiteral("system/recacc.txt"))));
    Click(1045);
    Click(1061);
    // Without a type, the payee chooser does not open; the page only shows its message.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("请选择企业或个人账户类型")});
    EXPECT_NE(prompt->calls().first().caption, QStringLiteral("提示")) << "the application's title";

    Click(1456);
    QString offered;
    // The chooser's list is read from column 1 while it is open, then the chooser is accepted with
    // its current row.
    QTimer::singleShot(0, [&offered] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        auto* list = chooser->findChild<CListControl*>(QStringLiteral("1410"));
        for (int r = 0; r < list->GetItemCount(); ++r)
            offered += list->GetItemText(r, 1) + QLatin1Char(' ');
        chooser->accept();
    });
    Click(1061);
    EXPECT_EQ(offered, QStringLiteral("3301002 3301005 3301008 ")) << "this bank's companies only";
    EXPECT_EQ(Control<QLineEdit>(1020)->text(), QStringLiteral("3301002"));
    EXPECT_EQ(Control<QLineEdit>(1019)->text(), QStringLiteral("杭州甲公司"));
    // The chooser also fills the bank name into 1034 and checks the 企业 button.
    EXPECT_EQ(Control<QLineEdit>(1034)->text(), QStringLiteral("澜屿银行杭州分行"));
    EXPECT_TRUE(Control<QRadioButton>(1456)->isChecked());
}

TEST_F(BatchTransferPage, HiddenPayerChooserFillsOnlyHiddenFields)
{
    // Removed first for the same reason: QFile::copy will not replace an existing file.
    QFile::remove(Path(QStringLiteral("system/payacc.txt")));
    ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("choosers/payacc.txt")),
                            Path(QStringLiteral("system/payacc.txt"))));
    // The chooser button is disabled, so the test calls OnChoosePayer directly.
    EXPECT_FALSE(Control(1062)->isEnabled()) << "no click reaches it";
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->accept();
    });
    page->OnChoosePayer();
    EXPECT_EQ(Control<QLineEdit>(1388)->text(), QStringLiteral("3301100"));
    EXPECT_EQ(Control<QLineEdit>(1389)->text(), QStringLiteral("杭州付款公司"));
    EXPECT_EQ(Control<QLineEdit>(1017)->text(), QStringLiteral("澜屿银行杭州分行"));
    // The payer choice enables 1063, though it stays hidden.
    EXPECT_TRUE(Control(1063)->isEnabled());
    EXPECT_FALSE(Control(1063)->isVisible());
    Key(kZhang);
    // The row keeps its seven columns, with no payer column added.
    EXPECT_EQ(Row(1057, 0).size(), 7) << "the payer is kept nowhere in the list";
}

TEST_F(BatchTransferPage, ExitAsksFirst)
{
    // Cancel keeps the page open; the test only checks the question and its OK/Cancel buttons.
    prompt->pushAnswer(Answer::Cancel);
    Click(1086);
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确定退出到欢迎界面？")});
    EXPECT_EQ(prompt->calls().first().buttons, qf::Prompt::Buttons::OkCancel);
}

TEST_F(BatchTransferPage, ScreenshotWithAFewRows)
{
    Key(kZhang);
    Key(kLi);
    // A third payee with the purpose 差旅费, typed 个人, so the picture shows varied rows.
    Key({QStringLiteral("6228003"), QStringLiteral("李四"), QStringLiteral("2500.00"), QStringLiteral("差旅费"), 1});
    SelectRow(1057, 1);
    // Pending layout and paint events are handled before the grab, so the picture shows the final
    // layout.
    QApplication::processEvents();
    const QImage shot = page->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    qf::test::SaveScreenshot(shot, QStringLiteral("batch-transfer-page.png"));
    // A point 3 pixels from the right edge and 60 down should show only the page's background.
    EXPECT_EQ(shot.pixelColor(page->width() - 3, 60), QColor(255, 251, 240)) << "the page's background";
    // Nothing overlaps: the form, the buttons, the search frame and the list
    // lie one below the other, the totals under the list.
    const int formBottom = page->findChild<QWidget*>(QStringLiteral("m_formArea"))->geometry().bottom();
    EXPECT_LT(formBottom, Control(1045)->geometry().top());
    EXPECT_LT(Control(1045)->geometry().bottom(), Control(1448)->geometry().top());
    EXPECT_LT(Control(1448)->geometry().bottom(), List(1057)->geometry().top());
    EXPECT_LT(List(1057)->geometry().bottom(), Control(1449)->geometry().top());
    // The totals frame ends within the page's height, so nothing is cut off at the bottom.
    EXPECT_LE(Control(1449)->geometry().bottom(), page->height());
}

} // namespace
