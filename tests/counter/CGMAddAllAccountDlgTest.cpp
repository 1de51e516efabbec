// The all-element account-opening page driven through its controls: the
// form with its choices chosen by text, the region lists' cascade, entry,
// deletion and the limit, the leave and import questions and the file the
// page writes.
#include "counter/CGMAddAllAccountDlg.h"

#include "CounterPageTest.h"
#include "TypedFields.h"
#include "common/ListRows.h"
#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "common/TypeKeys.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/FileFieldChecks.h"
#include "framework/ShellLink.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;
using R = qf::AddAllAccountRules;

// Drives the all-element account-opening page through its controls, with a region file copied into
// the application directory before each page is made. The fixture keys a full customer by choosing
// the drop-down items by their text, province before city before district because each list is
// filled from the one above. The customer's holder is taken from a settable struct, so cases can
// vary the identity type, number and mobile. CodeValues and CodeLine give the coded form in which
// the page writes a customer to text files and workbooks, while the list shows names. The tests
// cover the defaults, the region cascade, entry and totals, the 2000-row limit, the leave and open
// questions, and workbook import.
const QString kQuestion = QStringLiteral("信息尚未保存，是否导出保存?");
const QString kIdNumber = QStringLiteral("11010519491231002X");

// Builds on the same CounterPageTest base as the four-element page; R names the page's rules type.
class AddAllAccountPage : public qf::test::CounterPageTest<CGMAddAllAccountDlg> {
protected:
    // Runs before the page is made, because the page loads its region lists from
    // system/citynum.txt; without the file it shows a notice.
    void BeforePage() override
    {
        qf::test::WriteBytes(appDir.filePath(QStringLiteral("system/citynum.txt")),
                             qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))));
    }
    void SetUp() override
    {
        CounterPageTest::SetUp();
        // With the region file in place, making and showing the page must prompt nothing.
        ASSERT_TRUE(prompt->calls().isEmpty());
    }

    QComboBox* Combo(int id) const { return Control<QComboBox>(id); }
    QStringList Items(int id) const
    {
        QStringList items;
        for (int i = 0; i < Combo(id)->count(); ++i)
            items << Combo(id)->itemText(i);
        return items;
    }
    // Chooses an item by its text, as the user does in the drop-down.
    void Choose(int id, const QString& text) const
    {
        const int index = Combo(id)->findText(text);
        ASSERT_GE(index, 0) << id << " " << text.toStdString();
        Combo(id)->setCurrentIndex(index);
    }
    QStringList Chosen() const
    {
        // In order: sex, nationality, occupation, province, city, district, identity type,
        // customer type; mid(3, 3) is the region.
        QStringList chosen;
        for (int id : {1454, 1455, 1456, 1457, 1458, 1459, 1453, 1460})
            chosen << Combo(id)->currentText();
        return chosen;
    }

    // 新增, the customer of the rules test through the controls, 确定.
    void Key(const QString& name, const QString& amount = QStringLiteral("100.50"),
             const QStringList& region = {QStringLiteral("吉林省"), QStringLiteral("长春市"), QStringLiteral("朝阳区")},
             const QString& address = QStringLiteral("人民大街1号"))
    {
        // The province is chosen first, because choosing it refills the city list, and the city
        // refills the district list.
        Click(1229);
        Control<QLineEdit>(1403)->setText(name);
        Choose(1454, QStringLiteral("女"));
        Choose(1456, QStringLiteral("专业技术人员"));
        Choose(1457, region.at(0));
        Choose(1458, region.at(1));
        Choose(1459, region.at(2));
        Control<QLineEdit>(1561)->setText(address);
        Choose(1453, holder.idType);
        Control<QLineEdit>(1406)->setText(holder.mobile);
        Control<QLineEdit>(1560)->setText(holder.idNumber);
        // The pickers' days become "20200101" and "20400101" in the row.
        Control<QDateEdit>(1562)->setDate(QDate(2020, 1, 1));
        Control<QLineEdit>(1405)->setText(amount);
        Control<QLineEdit>(1563)->setText(QStringLiteral("130000"));
        Control<QDateEdit>(1463)->setDate(QDate(2040, 1, 1));
        Control<QLineEdit>(1564)->setText(QStringLiteral("长春市公安局"));
        Click(1230);
    }
    // The page made anew: an empty list, nothing unsaved.
    void FreshPage()
    {
        // The old page is destroyed first, so the new one reads the region file again and starts
        // empty.
        page.reset();
        page = std::make_unique<CGMAddAllAccountDlg>();
        ASSERT_TRUE(qf::test::ShowPage(page.get()));
    }
    // Who the next Key keys in: by default a resident identity card's holder.
    struct Holder {
        // Changed by the mobile-length cases, then reset by nothing, so only that test sets it.
        QString idType = QStringLiteral("身份证（含临时身份证）");
        QString idNumber = kIdNumber;
        QString mobile = QStringLiteral("13800138000");
    } holder;
    // The seventeen values a keyed customer is written with.
    static QStringList CodeValues(const QString& name)
    {
        // The file form of Key's default customer: the region appears as codes, the same place the
        // row shows as 吉林省, 长春市 and 朝阳区.
        return QStringList{name} + QStringLiteral("女|156|002|220000|220100|220104|人民大街1号|13800138000|01|"
                                                  "11010519491231002X|20200101|100.50|12|130000|20400101|长春市公安局")
                                       .split(QLatin1Char('|'));
    }
    static QString CodeLine(int sequence, const QString& name)
    {
        // For example, CodeLine(1, "张三") is "000001~|~张三~|~女~|~156~|~…~|~长春市公安局~|~": seventeen
        // values after the sequence, each followed by the separator.
        return QString::asprintf("%06d~|~", sequence) + CodeValues(name).join(QStringLiteral("~|~"))
            + QStringLiteral("~|~");
    }
};

// The defaults Chosen() reports: occupation a single space, the region blank, the identity card
// type and 岱川员工.
const QStringList kDefaults = {QStringLiteral("男"), QStringLiteral("中国"), QStringLiteral(" "), QString(), QString(),
                               QString(), QStringLiteral("身份证（含临时身份证）"), QStringLiteral("岱川员工")};
constexpr std::initializer_list<int> kButtons = {1229, 1231, 1230, 1232, 1233, 1239, 1235, 1241, 1237, 1244, 1236, 1242};

TEST_F(AddAllAccountPage, OpensWithItsFormListAndDefaultChoices)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("CGMAddAllAccountDlg"));
    EXPECT_EQ(Text(1426), QStringLiteral("首页--柜面相关业务--批量开户录入（全要素）"));
    EXPECT_EQ(Control<QGroupBox>(1427)->title(), QStringLiteral("柜面开户信息"));
    const QList<QPair<int, QString>> labels = {
        {1428, QStringLiteral("姓名：")},     {1439, QStringLiteral("性别：")},     {1440, QStringLiteral("国籍：")},
        {1441, QStringLiteral("职业：")},     {1442, QStringLiteral("所在省：")},   {1443, QStringLiteral("所在市：")},
        {1444, QStringLiteral("所在区：")},   {1445, QStringLiteral("详细地址：")}, {1431, QStringLiteral("手机号码：")},
        {1565, QStringLiteral("证件类型：")}, {1430, QStringLiteral("证件号码：")}, {1446, QStringLiteral("生效日期：")},
        {1429, QStringLiteral("开户金额：")}, {1448, QStringLiteral("客户类型：")}, {1450, QStringLiteral("邮编：")},
        {1447, QStringLiteral("证件有效期：")}, {1451, QStringLiteral("发证机关：")}, {1432, QStringLiteral("总笔数:")},
        {1433, QStringLiteral("0  笔")},      {1434, QStringLiteral("总金额:")},    {1435, QStringLiteral("0.00  元")},
        {1567, QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n2、当批量开立存单时，请输入开户金额，"
                              "当批量\r\n      开立银行卡或存折时，开户金额输入0。")}};
    for (const auto& [id, text] : labels)
        EXPECT_EQ(Text(id), text) << id;
    for (int hidden : {1236, 1242, 1228})
        EXPECT_FALSE(Control(hidden)->isVisible()) << hidden;
    // Eighteen columns: the sequence, then the seventeen values.
    ASSERT_EQ(List()->Model()->columnCount(), 18);
    EXPECT_EQ(List()->Model()->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("电话号码"));
    EXPECT_EQ(List()->Model()->headerData(17, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("发证机关"));
    EXPECT_EQ(Enabled(kButtons), (QList<int>{1229, 1239, 1235, 1241, 1237, 1244}));

    // The lists hold their items sorted; the choices are made by text.
    EXPECT_EQ(Items(1460), (QStringList{QStringLiteral("普通客户"), QStringLiteral("岱川员工")}));
    EXPECT_EQ(Items(1456).size(), 11);
    EXPECT_EQ(Items(1453).size(), 12);
    // Only two provinces, from the fixture region file, in sorted order.
    EXPECT_EQ(Items(1457), (QStringList{QStringLiteral("北京市"), QStringLiteral("吉林省")}));
    EXPECT_EQ(Chosen(), kDefaults);
    // The city and district lists stay empty until a province is chosen.
    EXPECT_EQ(Items(1458), QStringList{});
    EXPECT_EQ(Items(1459), QStringList{});

    // After a record and a selected row, every show chooses them again.
    Key(QStringLiteral("张三"));
    List()->SetItemSelected(0, true);
    ASSERT_EQ(Combo(1454)->currentText(), QStringLiteral("女"));
    // Hiding and showing again resets every choice, even with a row selected and 女 in view.
    page->hide();
    page->show();
    EXPECT_EQ(Chosen(), kDefaults);
    EXPECT_EQ(Items(1458), QStringList{});
}

TEST_F(AddAllAccountPage, TypingStopsWhereEachFieldStops)
{
    Click(1229);
    // Fifty-one copies of one CJK character; address and authority count characters, not GBK bytes
    // as the name does.
    const QString fiftyOne = QString(51, QChar(0x4E2D));
    qf::test::ExpectTypedFields(page.get(), {{1403, QStringLiteral("一二三四五六七八九十一二三四五六"),
                                              QStringLiteral("一二三四五六七八九十一二三四五")},
                                             {1561, fiftyOne, fiftyOne.left(50)},
                                             {1406, QStringLiteral("138001380001234"), QStringLiteral("13800138000")},
                                             {1560, QStringLiteral("1234567890123456789"), QStringLiteral("123456789012345678")},
                                             {1563, QStringLiteral("1000831"), QStringLiteral("100083")},
                                             {1564, fiftyOne, fiftyOne.left(50)}});
}

TEST_F(AddAllAccountPage, RegionListsCascadeAndASelectedRowOffersItsOwnRegion)
{
    Click(1229);
    Choose(1457, QStringLiteral("吉林省"));
    EXPECT_EQ(Items(1458), (QStringList{QStringLiteral("长春市"), QStringLiteral("延边州")}));
    // A new province leaves no city chosen and the district list empty until a city is.
    EXPECT_EQ(Combo(1458)->currentIndex(), -1);
    EXPECT_EQ(Items(1459), QStringList{});
    Choose(1458, QStringLiteral("延边州"));
    EXPECT_EQ(Items(1459), QStringList{QStringLiteral("延吉市")}) << "a city without a key stands for its province";
    Choose(1458, QStringLiteral("长春市"));
    EXPECT_EQ(Items(1459), QStringList{QStringLiteral("朝阳区")});
    Choose(1457, QStringLiteral("北京市"));
    // A city named after its province is the one item in that province's city list.
    EXPECT_EQ(Items(1458), QStringList{QStringLiteral("北京市")});
    EXPECT_EQ(Items(1459), QStringList{});
    // 取消 discards the open entry before the two records are keyed.
    Click(1232);

    Key(QStringLiteral("张三"));
    Key(QStringLiteral("李四"), QStringLiteral("0.00"),
        {QStringLiteral("北京市"), QStringLiteral("北京市"), QStringLiteral("朝阳区")});
    List()->SetItemSelected(0, true);
    // Selecting a row rebuilds the city list from that row's province before choosing its city.
    EXPECT_EQ(Chosen().mid(3, 3), (QStringList{QStringLiteral("吉林省"), QStringLiteral("长春市"), QStringLiteral("朝阳区")}));
    EXPECT_EQ(Items(1458), (QStringList{QStringLiteral("长春市"), QStringLiteral("延边州")}));
    List()->SetItemSelected(1, true);
    EXPECT_EQ(Chosen().mid(3, 3), (QStringList{QStringLiteral("北京市"), QStringLiteral("北京市"), QStringLiteral("朝阳区")}));
    EXPECT_EQ(Items(1458), QStringList{QStringLiteral("北京市")});
}

// Places of long names, read from the region file when the page is made.
class AddAllAccountPageOfLongNames : public AddAllAccountPage {
protected:
    void BeforePage() override
    {
        AddAllAccountPage::BeforePage();
        const QString path = appDir.filePath(QStringLiteral("system/citynum.txt"));
        // Appends three long-named places to the fixture file in its pipe-separated form, before
        // the page reads it.
        qf::test::WriteBytes(path, qf::test::ReadBytes(path)
                                       + qf::AnsiCodec::encode(QStringLiteral("\r\n20|x|P|65||650000|新疆维吾尔自治区\r\n"
                                                                              "21|x|S|65|6540|654000|伊犁哈萨克自治州\r\n"
                                                                              "22|x|Q|65|6540|654004|霍尔果斯市\r\n")));
    }
};

// However narrow the page, every list shows each of its values whole,
// those a region list offers once its place is chosen too.
TEST_F(AddAllAccountPageOfLongNames, EveryListShowsItsLongestValueWhole)
{
    // The narrowest width the layout allows, where clipping would show first.
    page->resize(page->minimumSizeHint().width(), page->height());
    QCoreApplication::processEvents();
    Click(1229);
    Choose(1457, QStringLiteral("新疆维吾尔自治区"));
    Choose(1458, QStringLiteral("伊犁哈萨克自治州"));
    Choose(1459, QStringLiteral("霍尔果斯市"));
    QCoreApplication::processEvents();
    int lists = 0;
    for (QComboBox* combo : page->findChildren<QComboBox*>()) {
        if (!combo->isVisible())
            continue;
        ++lists;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The width of the edit field, not of the whole box with its arrow, is the room a shown
        // value gets.
        const int room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), room)
                << combo->objectName().toStdString() << " " << combo->itemText(i).toStdString();
    }
    // At least the eight lists that Chosen() reads must have been checked.
    EXPECT_GE(lists, 8);
    Click(1232);
}

TEST_F(AddAllAccountPage, EntryWritesTheRowAndTheTotalsInFen)
{
    Click(1229);
    EXPECT_EQ(Row(0).value(0), QStringLiteral("000001"));
    // 新增 presets the amount to 0.00.
    EXPECT_EQ(Control<QLineEdit>(1405)->text(), QStringLiteral("0.00"));
    // Entered by a click, the preset 0.00 takes the typed amount in its place.
    auto* amount = Control<QLineEdit>(1405);
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
    TypeKeys(amount, QStringLiteral("1500"));
    EXPECT_EQ(amount->text(), QStringLiteral("1500"));
    amount->setText(QStringLiteral("0.00"));
    // The file buttons stay at hand during an entry.
    EXPECT_EQ(Enabled(kButtons), (QList<int>{1230, 1232, 1235, 1241, 1237, 1244}));
    // All seventeen input controls are enabled by 新增.
    EXPECT_EQ(Enabled({1403, 1454, 1455, 1456, 1457, 1458, 1459, 1561, 1406, 1453, 1560, 1562, 1405, 1460, 1563, 1463,
                       1564})
                  .size(),
              17);
    Click(1232);
    ASSERT_EQ(List()->GetItemCount(), 0);

    Key(QStringLiteral(" 张三 "));
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("000001"), QStringLiteral("张三"), QStringLiteral("女"),
                                   QStringLiteral("中国"), QStringLiteral("专业技术人员"), QStringLiteral("吉林省"),
                                   QStringLiteral("长春市"), QStringLiteral("朝阳区"), QStringLiteral("人民大街1号"),
                                   QStringLiteral("13800138000"), QStringLiteral("身份证（含临时身份证）"), kIdNumber,
                                   QStringLiteral("20200101"), QStringLiteral("100.50"), QStringLiteral("岱川员工"),
                                   QStringLiteral("130000"), QStringLiteral("20400101"), QStringLiteral("长春市公安局")}));
    // After 确定 the form keeps the committed values instead of clearing.
    EXPECT_EQ(Combo(1454)->currentText(), QStringLiteral("女")) << "the committed record stays in view";
    EXPECT_EQ(Enabled(kButtons), (QList<int>{1229, 1231, 1233, 1239, 1235, 1241, 1237, 1244}));
    Key(QStringLiteral("李四"), QStringLiteral("0.01"));
    Key(QStringLiteral("王五"), QStringLiteral("0.00"));
    EXPECT_EQ(Text(1433), QStringLiteral("3   笔"));
    // Totals add exact amounts: 10050 + 1 + 0 fen = 10051, shown as 100.51.
    EXPECT_EQ(Text(1435), QStringLiteral("100.51   元"));

    // 新增 chooses the default identity type; the blank occupation is refused.
    Click(1229);
    // 新增 resets the identity type, even after a record chose it.
    EXPECT_EQ(Combo(1453)->currentText(), QStringLiteral("身份证（含临时身份证）"));
    Control<QLineEdit>(1403)->setText(QStringLiteral("赵六"));
    Control<QLineEdit>(1560)->setText(kIdNumber);
    Control<QLineEdit>(1406)->setText(QStringLiteral("13900139000"));
    Choose(1456, QStringLiteral(" "));
    prompt->clear();
    Click(1230);
    // Record 4 counts the three committed rows plus the placeholder; focus moves to the occupation
    // list.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("第4条数据，职业不能为空")});
    EXPECT_TRUE(Control(1456)->hasFocus());
}

TEST_F(AddAllAccountPage, TheListTakes2000RowsAndDeletingRenumbersAndLeavesThemUnsaved)
{
    Key(QStringLiteral("甲"));
    QVector<QStringList> rows;
    for (int i = 2; i <= 2000; ++i)
        rows.append(QStringList{QString::asprintf("%06d", i)} + Row(0).mid(1));
    qf::test::AppendShown(page->Document(), rows);
    prompt->clear();
    Key(QStringLiteral("乙"));
    // The 2001st record is refused when committed, not when 新增 adds its placeholder.
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据已超过代发工具文件保存上限条数!")});
    EXPECT_EQ(List()->GetItemCount(), 2001) << "the placeholder waits";
    Click(1232);
    ASSERT_EQ(List()->GetItemCount(), 2000);
    // Empties the document and resets the page so the second half starts from nothing.
    qf::test::EmptyList(page->Document());
    page->Core().ClearPage();

    Key(QStringLiteral("甲"));
    Key(QStringLiteral("乙"));
    Key(QStringLiteral("丙"));
    prompt->pushFile(Path(QStringLiteral("saved.txt")));
    prompt->pushAnswer(Answer::Yes);
    Click(1241);
    ASSERT_FALSE(page->Modified());
    // Three records of 100.50 total 301.50; deleting the first leaves 201.00.
    ExpectDeletingTheFirstOfThreeRenumbers(1435, QStringLiteral("201.00   元"));
    Click(1229);
    Click(1232);
    // Deletion set the flag, and the cancelled entry leaves it set.
    EXPECT_TRUE(page->Modified()) << "取消 restores the flag";
}

TEST_F(AddAllAccountPage, SaveAsTxtWritesTheCodesAsGbkLines)
{
    Key(QStringLiteral("张三"));
    const QString file = Path(QStringLiteral("batch.txt"));
    prompt->pushFile(file);
    prompt->pushAnswer(Answer::Yes);
    Click(1241);
    ASSERT_EQ(prompt->calls().at(0).kind, Kind::SaveFile);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户录入（全要素）-柜面--20240315103005"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + file, QStringLiteral("导出成功")}));
    // One coded line ending in CRLF, encoded through AnsiCodec.
    EXPECT_EQ(qf::test::ReadBytes(file), qf::AnsiCodec::encode(CodeLine(1, QStringLiteral("张三")) + "\r\n"));
    EXPECT_FALSE(page->Modified());
}

TEST_F(AddAllAccountPage, LeaveQuestionAnswers)
{
    struct Case {
        Answer answer;
        // An empty file means the save dialog is cancelled.
        QString file; // the save dialog's answer
        int result;
        QStringList messages;
        QList<long long> posted;
    };
    const QString file = Path(QStringLiteral("leave.txt"));
    const Case cases[] = {
        {Answer::No, QString(), 0, {kQuestion}, {}},
        {Answer::Yes, file, 0, {kQuestion, QStringLiteral("导出成功")}, {}}, // one save, one success
        {Answer::Yes, QString(), -1, {kQuestion}, {127}},                   // a cancel fails nothing
        {Answer::Cancel, QString(), -1, {kQuestion}, {127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        Key(QStringLiteral("张三"));
        prompt->clear();
        prompt->pushAnswer(c.answer);
        prompt->pushFile(c.file);
        EXPECT_EQ(page->ConfirmLeave(), c.result);
        EXPECT_EQ(prompt->messages(), c.messages);
        EXPECT_EQ(PostedCodes(), c.posted);
        // Leaving clears the list; staying keeps the keyed row.
        EXPECT_EQ(List()->GetItemCount(), c.result == 0 ? 0 : 1);
        if (c.answer == Answer::Yes) {
            // The save dialog is call 1, after the question.
            EXPECT_EQ(prompt->calls().at(1).proposedName, QStringLiteral("批量开户录入（全要素）-柜面--20240315"));
        }
        if (!c.file.isEmpty()) {
            EXPECT_EQ(qf::test::ReadBytes(file), qf::AnsiCodec::encode(CodeLine(1, QStringLiteral("张三")) + "\r\n"));
        }
        // Resets the page so each case keys 张三 as record 000001.
        page->ClearPage();
    }
}

// Holders of Hong Kong, Macao and Taiwan have shorter mobiles: only a
// resident identity card's holder needs 11 digits, by 确定 and by import.
TEST_F(AddAllAccountPage, OnlyAnIdentityCardsHolderNeedsAnElevenDigitMobile)
{
    // what names the case for the trace; code is the identity-type code written in import lines.
    const struct {
        const char* what;
        const char* idType;
        const char* code;
        const char* idNumber;
        const char* mobile;
        const char* refusal; // "%d": the record's number; nullptr: taken
        const char* keyed;   // what 确定 says, where the form says it otherwise
    } cases[] = {
        {"a Taiwan resident, 10 digits", "台湾居民居住证", "37", "830000199001011234", "0912345678", nullptr, nullptr},
        {"a Hong Kong resident, 8 digits", "港澳居民居住证", "36", "810000199001011234", "91234567", nullptr, nullptr},
        // No clerk types twelve digits into the form: its own limit speaks first.
        {"a Taiwan resident, 12 digits", "台湾居民居住证", "37", "830000199001011234", "091234567890",
         "第%d条数据，手机号码不能大于11位", "输入的字符请不要多于 11 个。"},
        {"an identity card's holder, 10 digits", "身份证（含临时身份证）", "01", "11010519491231002X", "1380013800",
         "第%d条数据，手机号码长度必须为11位", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each keyed attempt starts from a new page, so the record number is 1.
        FreshPage();
        holder = {QString::fromUtf8(c.idType), QString::fromLatin1(c.idNumber), QString::fromLatin1(c.mobile)};
        prompt->clear();
        Key(QStringLiteral("张三"));
        // 确定: the row, or the message with the mobile focused.
        const QStringList told = prompt->messages();
        if (c.refusal) {
            // RecordMessage puts the record number into the "%d" of the refusal.
            EXPECT_EQ(told, QStringList{c.keyed ? QString::fromUtf8(c.keyed) : qf::RecordMessage(c.refusal, 1)});
            EXPECT_TRUE(Control(1406)->hasFocus());
            // A refused 确定 leaves its placeholder in the list.
            EXPECT_EQ(List()->GetItemCount(), 1) << "only the pending row";
        } else {
            EXPECT_EQ(told, QStringList());
            ASSERT_EQ(List()->GetItemCount(), 1);
            // Columns 9 to 11 hold the mobile, identity type and identity number.
            EXPECT_EQ(Row(0).mid(9, 3), (QStringList{holder.mobile, holder.idType, holder.idNumber}));
        }

        // The same holder's line imported.
        QStringList values = CodeValues(QStringLiteral("李四"));
        // CodeValues indices 8, 9 and 10 are the mobile, type code and number, one less than their
        // list columns.
        values[8] = holder.mobile;
        values[9] = QString::fromLatin1(c.code);
        values[10] = holder.idNumber;
        const QString source = Path(QStringLiteral("holder.txt"));
        qf::test::WriteBytes(source, qf::AnsiCodec::encode(QStringLiteral("000001~|~") + values.join(QStringLiteral("~|~"))
                                                           + QStringLiteral("~|~\r\n")));
        // A fresh page again, so the import is judged against an empty list.
        FreshPage();
        prompt->clear();
        prompt->pushFile(source);
        Click(1235);
        const int rows = List()->GetItemCount();
        if (c.refusal) {
            EXPECT_TRUE(prompt->messages().contains(qf::RecordMessage(c.refusal, 1))) << prompt->messages().join(';').toStdString();
            // A refused line adds no row.
            EXPECT_EQ(rows, 0);
        } else {
            EXPECT_EQ(prompt->messages().last(), QStringLiteral("总共导入1条信息\r\n成功导入1条信息"));
            ASSERT_EQ(rows, 1);
            EXPECT_EQ(Row(0).mid(9, 3), (QStringList{holder.mobile, holder.idType, holder.idNumber}));
        }
    }
}

TEST_F(AddAllAccountPage, OpenTxtAsksFirstAndTheSaveOfferedWritesAWholeImportBack)
{
    const QString source = Path(QStringLiteral("source.txt"));
    // LF line ends and an empty line between the records; sequences 5 and 6 become 1 and 2.
    qf::test::WriteBytes(source, qf::AnsiCodec::encode(CodeLine(5, QStringLiteral("李四")) + "\n\n"
                                                       + CodeLine(6, QStringLiteral("王五")) + "\n"));
    const QByteArray sourceBytes = qf::test::ReadBytes(source);
    Key(QStringLiteral("张三"));

    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    Click(1235);
    EXPECT_EQ(prompt->calls().size(), 1) << "no open dialog after Cancel";
    // Cancel posts 127 and opens no file.
    EXPECT_EQ(PostedCodes(), QList<long long>{127});
    EXPECT_EQ(List()->GetItemCount(), 1);

    prompt->clear();
    prompt->pushAnswer(Answer::No);
    prompt->pushFile(source);
    Click(1235);
    EXPECT_EQ(prompt->messages(), (QStringList{kQuestion, QStringLiteral("总共导入2条信息\r\n成功导入2条信息")}));
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(Row(1).mid(0, 2), (QStringList{QStringLiteral("000002"), QStringLiteral("王五")}));
    // A whole import counts as saved, and the choices return to their defaults.
    EXPECT_FALSE(page->Modified());
    EXPECT_EQ(Chosen(), kDefaults);

    // A file the import took whole is written back unasked; the open
    // dialog after it is cancelled and the list stays.
    Key(QStringLiteral("赵六"));
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    prompt->pushFile(QString());
    // Yes rewrites the imported file without a save dialog; call 1 is a message, not SaveFile; the
    // empty file then cancels the open dialog.
    Click(1235);
    EXPECT_EQ(prompt->calls().value(1).kind, Kind::Message);
    EXPECT_EQ(List()->GetItemCount(), 3);
    EXPECT_NE(qf::test::ReadBytes(source), sourceBytes);
    // The rewrite renumbers all three rows and uses CRLF, so the source's bytes change.
    EXPECT_EQ(qf::test::ReadBytes(source),
              qf::AnsiCodec::encode(CodeLine(1, QStringLiteral("李四")) + "\r\n" + CodeLine(2, QStringLiteral("王五"))
                                    + "\r\n" + CodeLine(3, QStringLiteral("赵六")) + "\r\n"));
}

TEST_F(AddAllAccountPage, AnEditKeepsTheImportedDatesItsPickersCannotShow)
{
    // The pickers reach back to 1752 only: an imported "00010101" is shown
    // as their first day, and must not become it unless the user picks one.
    QStringList values = CodeValues(QStringLiteral("李四"));
    // Index 11 is the effective date and 15 the validity date; in the list they are columns 12 and
    // 16.
    values[11] = QStringLiteral("00010101");
    values[15] = QStringLiteral("99991231");
    const QString source = Path(QStringLiteral("dates.txt"));
    qf::test::WriteBytes(source, qf::AnsiCodec::encode(QStringLiteral("000001~|~") + values.join(QStringLiteral("~|~"))
                                                       + QStringLiteral("~|~\r\n")));
    prompt->pushFile(source);
    Click(1235);
    ASSERT_EQ(List()->GetItemCount(), 1);
    ASSERT_EQ(Row(0).value(12), QStringLiteral("00010101"));

    // Reselects row 0 so 修改 loads it, applies the change, then commits.
    const auto modifyAndCommit = [this](const std::function<void()>& change) {
        List()->ClearSelection();
        List()->SetItemSelected(0, true);
        Click(1231);
        change();
        Click(1230);
    };
    modifyAndCommit([] {});
    // The untouched pickers show their earliest day, yet the row keeps the imported text.
    EXPECT_EQ(Row(0).value(12), QStringLiteral("00010101")) << "a date not touched keeps its text";
    EXPECT_EQ(Row(0).value(16), QStringLiteral("99991231"));
    EXPECT_EQ(Row(0).value(1), QStringLiteral("李四"));

    modifyAndCommit([this] { Control<QDateEdit>(1562)->setDate(QDate(2021, 6, 30)); });
    EXPECT_EQ(Row(0).value(12), QStringLiteral("20210630")) << "a date the user picked";
    // Picking one date changes only that date; the untouched validity date keeps 99991231.
    EXPECT_EQ(Row(0).value(16), QStringLiteral("99991231"));

    // A new record takes what the pickers show.
    Click(1229);
    Control<QLineEdit>(1403)->setText(QStringLiteral("王五"));
    Control<QLineEdit>(1561)->setText(QStringLiteral("人民大街1号"));
    Control<QLineEdit>(1406)->setText(QStringLiteral("13800138000"));
    Control<QLineEdit>(1560)->setText(kIdNumber);
    Choose(1456, QStringLiteral("专业技术人员"));
    Choose(1457, QStringLiteral("吉林省"));
    Choose(1458, QStringLiteral("长春市"));
    Choose(1459, QStringLiteral("朝阳区"));
    Control<QLineEdit>(1563)->setText(QStringLiteral("130000"));
    Control<QLineEdit>(1564)->setText(QStringLiteral("长春市公安局"));
    prompt->clear();
    Click(1230);
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(List()->GetItemCount(), 2);
    // A new record's dates are the pickers' days, formatted by DateTextOfDay.
    EXPECT_EQ(Row(1).value(12), qf::DateTextOfDay(Control<QDateEdit>(1562)->date()));
    EXPECT_EQ(Row(1).value(16), qf::DateTextOfDay(Control<QDateEdit>(1463)->date()));
}

// Without the fixture's BeforePage, the application directory has no region file.
TEST(AddAllAccountPageFile, WithoutTheRegionFileThePageSaysSoWhenFirstShown)
{
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    CGMAddAllAccountDlg page;
    // Making the page prompts nothing; the notice waits until it is shown.
    EXPECT_TRUE(prompt->messages().isEmpty()) << "made with every page at start: not yet seen";
    for (int shown = 0; shown < 2; ++shown) {
        page.show();
        page.hide();
    }
    // Two shows give one notice.
    ASSERT_EQ(prompt->messages().size(), 1);
    EXPECT_TRUE(prompt->messages().at(0).startsWith(QStringLiteral("省市区文件不存在！\n")));
    EXPECT_TRUE(prompt->messages().at(0).contains(appDir.filePath(QStringLiteral("system/citynum.txt"))));
    // The province list stays empty without the file.
    EXPECT_EQ(page.m_comboProvince->count(), 0);

    // Put where the notice says while the program runs, the file is used
    // when the page is next shown.
    qf::test::WriteBytes(appDir.filePath(QStringLiteral("system/citynum.txt")),
                         qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))));
    prompt->clear();
    page.show();
    // Shown again after the file appears, the page loads it without a notice.
    EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(page.m_comboProvince->findText(QStringLiteral("北京市")), 0);
    page.hide();
}

// ---- the workbook ----

const QStringList kSheetHeader = {"姓名",     "性别",     "国籍",         "职业",     "所在省", "所在市",
                                  "所在区",   "详细地址", "电话号码",     "证件类型", "证件号码", "证件生效日期",
                                  "开户金额", "客户类别", "邮编",         "证件有效期", "发证机关"};

TEST_F(AddAllAccountPage, WorkbookSavedAndOpenedAgainThroughTheRegionCodes)
{
    Key(QStringLiteral("甲"));
    // Texts that begin with the spreadsheet's text mark keep it.
    Key(QStringLiteral("'阿三"), QStringLiteral("0.00"),
        {QStringLiteral("北京市"), QStringLiteral("北京市"), QStringLiteral("朝阳区")}, QStringLiteral("'人民大街1号"));
    const QList<QStringList> rows = {Row(0), Row(1)};
    ASSERT_EQ(Row(1).value(1), QStringLiteral("'阿三"));
    ASSERT_EQ(Row(1).value(8), QStringLiteral("'人民大街1号"));
    prompt->clear();
    const QString book = Path(QStringLiteral("book.xlsx"));
    // Given without an extension, the path is written as book.xlsx.
    prompt->pushFile(Path(QStringLiteral("book")));
    prompt->pushAnswer(Answer::Yes);
    Click(1244);
    ASSERT_FALSE(prompt->calls().isEmpty());
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量开户录入（全要素）-柜面--20240315103005.xlsx"));
    EXPECT_EQ(prompt->messages(), (QStringList{QStringLiteral("你确定要保存到文件: ") + book,
                                               QStringLiteral("保存 book.xlsx 成功")}));
    EXPECT_FALSE(page->Modified());

    QStringList second = CodeValues(QStringLiteral("'阿三"));
    second[7] = QStringLiteral("'人民大街1号");
    // The sheet holds the region codes of 北京市, 北京市 and 朝阳区 for the second record.
    second[4] = QStringLiteral("110000");
    second[5] = QStringLiteral("110100");
    second[6] = QStringLiteral("110105");
    second[12] = QStringLiteral("0.00");
    ExpectSheet(book, {kSheetHeader, CodeValues(QStringLiteral("甲")), second});
    // After reopening, 100.50 is 甲's 100.50 plus 阿三's 0.00, so the keyed 丙 is not among the rows.
    ReopenAfterANewRecord(book, [this] { Key(QStringLiteral("丙")); }, rows);
    EXPECT_EQ(Text(1435), QStringLiteral("100.50   元"));
}

TEST_F(AddAllAccountPage, WorkbookCellsRowsAndLimits)
{
    using qf::test::PlacedCell;
    using qf::test::TextRow;
    auto person = [](const QString& name) { return CodeValues(name); };
    const QString cellFormat = QStringLiteral("excel格式错误，请将单元格设置成文本格式");
    // Sheet columns, 0-based as the maker counts.
    constexpr int kOccupation = 3, kMobile = 8, kIdNumber = 10, kAmount = 12, kCustomerType = 13;
    auto without = [&](const QString& name, int column) {
        QStringList values = person(name);
        values[column].clear();
        return values;
    };

    QList<PlacedCell> kinds = TextRow(0, kSheetHeader);
    kinds += TextRow(1, without(QStringLiteral("甲"), kAmount));
    // A numeric amount is accepted and shown as its text 1234.56.
    kinds.append({1, kAmount, 1234.56});
    kinds.append({1, kCustomerType, 11.0}); // a whole number in a code column gives its digits
    kinds += TextRow(2, without(QStringLiteral("乙"), kIdNumber));
    kinds.append({2, kIdNumber, 110105194912310.0}); // a 15-digit identity number as a number: refused
    kinds += TextRow(3, without(QStringLiteral("丙"), kMobile));
    // A mobile as a number: refused, as this page's mobiles have no one
    // length (a holder of another document may have a shorter one).
    kinds.append({3, kMobile, 13800138000.0});
    kinds += TextRow(4, without(QStringLiteral("丁"), kOccupation));
    // Row 4's fractional occupation is reported as a format error on 第5行.
    kinds.append({4, kOccupation, 2.5}); // no code
    // Row 5 is left empty and skipped; row 6 stops before the amount and is refused on 第7行.
    kinds += TextRow(6, person(QStringLiteral("戊")).mid(0, 12)); // twelve columns: no amount
    // Of rows 1 to 4, 6 and 7 (six counted), only 甲 and 己 are taken.
    kinds += TextRow(7, person(QStringLiteral("己")));

    QList<PlacedCell> dated = TextRow(0, kSheetHeader) + TextRow(1, person("甲")) + TextRow(2, person("乙"));
    dated.append({3, 0, qf::test::Date{}});
    dated += TextRow(4, person(QStringLiteral("庚")));

    ExpectWorkbookCases(QList<WorkbookCase>{
                            {"cells by column", kinds,
                             {QStringLiteral("第7行，金额不能为空"), QStringLiteral("总共导入6条信息\r\n成功导入2条信息（第1行为标题行，未导入）")},
                             QStringLiteral("第3行，") + cellFormat + QStringLiteral("\r\n第4行，") + cellFormat
                                 + QStringLiteral("\r\n第5行，") + cellFormat,
                             2, 1},
                            // The date fails the import: the list the case before left, saved.
                            {"a date after two good rows", dated, {}, QStringLiteral("第4行，") + cellFormat, 2, 0},
                        }
                        + RowCountCases(kSheetHeader, person));
    // The rows the first case took, the numbers turned into their texts.
    OpenWorkbook(kinds);
    ASSERT_EQ(List()->GetItemCount(), 2);
    // Columns 13 and 14 show the numeric amount as 1234.56 and the cell 11 as 普通客户.
    EXPECT_EQ(Row(0).mid(13, 2), (QStringList{QStringLiteral("1234.56"), QStringLiteral("普通客户")}));
    EXPECT_EQ(Row(1).mid(0, 2), (QStringList{QStringLiteral("000002"), QStringLiteral("己")}));
}

TEST_F(AddAllAccountPage, SaveAsExcelTakesTwoThousandRows)
{
    // The fixture's 2000-row workbook save, using this page's Key.
    ExpectSaveAsExcelTakes2000Rows([this] { Key(QStringLiteral("甲")); });
}

TEST_F(AddAllAccountPage, ScreenshotWithAFewRows)
{
    Key(QStringLiteral("张三"));
    // The second record's 0.00 leaves the total at 100.50 in the screenshot.
    Key(QStringLiteral("欧阳小明"), QStringLiteral("0.00"));
    ExpectLaidOutOneBelowTheOther(1, QStringLiteral("counter-add-all-account-page.png"));
}

} // namespace
