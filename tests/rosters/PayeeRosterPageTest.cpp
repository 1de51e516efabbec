// The payee roster driven through its controls: the lines it writes, the
// bank search, the one bank record a payee's numbers come from, and the
// payee chooser of the batch pages that reads what the page writes.
#include "rosters/CAccountListOfReceivablesDlg.h"

#include "RosterTestSupport.h"
#include "refdata/TableChooserTestSupport.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/CBatchTransforDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Answer = qf::Prompt::Answer;

const QString kSuzhou = QStringLiteral("澜屿银行苏州分行");
// rosters/roleid.txt holds 苏州分行 twice: as an ordinary participant and
// as a super e-banking one, each with its own clearing bank. A look-up by
// name alone finds the ordinary one.
const QString kSuzhouOrdinary = QStringLiteral("307640519011");
const QString kSuzhouSuper = QStringLiteral("307640519012");
const QString kOtherLine = QStringLiteral("|6228003|李四|澜屿银行苏州分行|307640519012|0|1|307640519899|1|\r\n");

// The columns 1 to 8 of each row of a list.
QList<QStringList> Rows(const CListControl* list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << list->Model()->RowTexts(r).mid(1, 8);
    return rows;
}

class PayeeRosterPage : public qf::test::TableChooserTest {
protected:
    void SetUp() override
    {
        TableChooserTest::SetUp();
        qf::RegisterTopViewChoosers(&bankChooser, &ownBankChooser, nullptr);
        page = std::make_unique<CAccountListOfReceivablesDlg>();
        page->resize(1000, 640);
    }
    void TearDown() override
    {
        page.reset();
        qf::RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        TableChooserTest::TearDown();
    }

    QString file() const { return m_app->filePath(QStringLiteral("system/recacc.txt")); }
    // The page shown over the fixture's roster of six rows.
    void ShowFixtureRoster()
    {
        qf::test::WriteBytes(file(), qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("rosters/recacc.txt"))));
        page->show();
        ASSERT_EQ(List()->GetItemCount(), 6);
    }
    void loadRosterBanks()
    {
        installFixture(QStringLiteral("rosters/roleid.txt"), QStringLiteral("system/roleid.txt"));
        qf::RefTableLoader::instance().loadTable(qf::RefTable::Banks);
    }
    // The roster file as given, then the page shown afresh (it reads the file).
    void Open(const QString& lines)
    {
        qf::test::WriteBytes(file(), Gbk(lines));
        page->hide();
        page->show();
    }
    static QByteArray Gbk(const QString& text) { return qf::AnsiCodec::encode(text); }

    template <typename T = QWidget>
    T* Control(int id) const { return ui().At<T>(id); }
    qf::test::RosterControls ui() const { return qf::test::RosterControls(page.get()); }
    void Click(int id) const { ui().Click(id); }
    void SetText(int id, const QString& text) const { ui().SetText(id, text); }
    QString Text(int id) const { return ui().Text(id); }
    void Choose(int combo, const QString& item) const
    {
        auto* box = Control<QComboBox>(combo);
        box->setCurrentIndex(box->findText(item));
    }
    CListControl* List() const { return Control<CListControl>(1393); }
    void SelectRow(int row) const
    {
        List()->ClearSelection();
        List()->SetItemSelected(row, true);
    }

    // Answers the bank chooser that the next 查找 opens: searches the name,
    // keeps the numbers it offers and picks the row of `number`.
    void AnswerBankChooser(const QString& name, const QString& number, QStringList* offered = nullptr)
    {
        QTimer::singleShot(0, [name, number, offered] {
            auto* chooser = qobject_cast<CTableChooseDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            qf::test::ChooserDriver ui(*chooser);
            ui.press("1420", QString(), name);
            if (offered)
                *offered = ui.numbers();
            if (const int row = ui.numbers().indexOf(number); row >= 0)
                ui.list()->SetItemSelected(row, true);
            ui.click("1");
            if (chooser->isVisible())
                chooser->reject();
        });
    }
    // 查找 with the chooser answered.
    void FindBank(const QString& name, const QString& number, QStringList* offered = nullptr)
    {
        AnswerBankChooser(name, number, offered);
        Click(1412);
    }

    // 新增 and an own-bank payee keyed and confirmed.
    void KeyOwn(const QString& account, const QString& name, const QString& bank, const QString& type)
    {
        Click(1333);
        SetText(1399, account);
        SetText(1400, name);
        SetText(1401, bank);
        Choose(1453, type);
        Click(1334);
    }
    // 新增 and an other-bank payee whose bank comes from 查找.
    void KeyOther(const QString& account, const QString& name, const QString& type, const QString& mode,
                  const QString& bank, const QString& bankNo, QStringList* offered = nullptr)
    {
        Click(1333);
        SetText(1399, account);
        SetText(1400, name);
        Click(1028);
        Choose(1453, type);
        Choose(1460, mode);
        FindBank(bank, bankNo, offered);
        Click(1334);
    }

    CBankChooseDlg bankChooser;
    CBankzrChooseDlg ownBankChooser;
    std::unique_ptr<CAccountListOfReceivablesDlg> page;
};

// A row the page cannot classify (a bank kind "2" or none, no payee type)
// opens in 修改 with neither 是 nor 否 chosen: 确定 asks for the choice, and
// the clerk's choice repairs the row.
TEST_F(PayeeRosterPage, ModifyOfAnUnclassifiedRowOpensAnEntryToRepairIt)
{
    struct Case {
        QString line;
        QString repaired;
    };
    const QList<Case> cases{
        {QStringLiteral("|9990007|戊|未知行||2|0|||\r\n"), QStringLiteral("|9990007|戊|澜屿银行杭州分行||1|1|||\r\n")},
        {QStringLiteral("|9990008|己|未知行|||0|||\r\n"), QStringLiteral("|9990008|己|澜屿银行杭州分行||1|1|||\r\n")},
        {QStringLiteral("|9990009|庚|澜屿银行杭州分行||1||||\r\n"),
         QStringLiteral("|9990009|庚|澜屿银行杭州分行||1|1|||\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Open(c.line);
        ASSERT_EQ(List()->GetItemCount(), 1);
        m_prompt->clear();
        SelectRow(0);
        Click(1335);
        EXPECT_TRUE(m_prompt->messages().isEmpty()) << m_prompt->messages().join('/').toStdString();
        ASSERT_TRUE(page->Editing());
        EXPECT_FALSE(Control<QRadioButton>(1027)->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(1028)->isChecked());
        EXPECT_TRUE(Control(1027)->isEnabled());
        EXPECT_TRUE(Control(1028)->isEnabled());

        Click(1334);
        EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("请选择是否为本行账号")});
        EXPECT_TRUE(page->Editing()) << "the entry stays open";
        EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(c.line));

        m_prompt->clear();
        Click(1027);
        SetText(1401, QStringLiteral("澜屿银行杭州分行"));
        Choose(1453, QStringLiteral("个人"));
        Click(1334);
        EXPECT_TRUE(m_prompt->messages().isEmpty()) << m_prompt->messages().join('/').toStdString();
        EXPECT_FALSE(page->Editing());
        EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(c.repaired));
    }
}

// The write's own check, on a row written anew: each message names what is
// wrong with the row it names.
TEST_F(PayeeRosterPage, EveryWriteRefusalNamesWhatIsWrongWithItsRow)
{
    const auto& refusal = page->Table().format.writeRefusal;
    ASSERT_TRUE(refusal);
    struct Case {
        QStringList fields; // account, name, bank, number, 本行/他行, type, clearing, mode
        QString message;
    };
    const QList<Case> cases{
        {{"1", "甲", "", "", "本行", "企业", "", ""}, QString()},
        {{"1", "甲", "行", "2", "他行", "个人", "3", "普通"}, QString()},
        {{"1", "甲", "", "", "本行", "", "", ""}, QStringLiteral("第4条记录,收款人类型不能为空,请选择收款人类型")},
        {{"1", "甲", "", "", "2", "企业", "", ""},
         QStringLiteral("第4条记录,不能判断此账户信息是否为本行或他行,请选择是否为本行账号")},
        {{"1", "甲", "", "", "", "企业", "", ""},
         QStringLiteral("第4条记录,不能判断此账户信息是否为本行或他行,请选择是否为本行账号")},
        {{"1", "甲", "行", "2", "他行", "企业", "3", ""},
         QStringLiteral("第4条记录,当收款账户为他行时，转账方式不能为空,请选择转账方式")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.fields, 4), c.message) << c.fields.join('|').toStdString();
}

TEST_F(PayeeRosterPage, OtherBankPayeeThroughFindTakesTheChosenRecordsNumbers)
{
    loadRosterBanks();
    Open(QString());
    struct Case {
        QString mode;
        QString chosen;
        QString line;
    };
    const QList<Case> cases{
        {QStringLiteral("超级网银"), kSuzhouSuper, kOtherLine},
        {QStringLiteral("普通"), kSuzhouOrdinary,
         QStringLiteral("|6228004|王五|澜屿银行苏州分行|307640519011|0|1|307640519866|0|\r\n")},
    };
    QString lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        QStringList offered;
        KeyOther(c.line.section(QLatin1Char('|'), 1, 1), c.line.section(QLatin1Char('|'), 2, 2),
                 QStringLiteral("个人"), c.mode, kSuzhou, c.chosen, &offered);
        EXPECT_EQ(offered, QStringList{c.chosen}) << "the chooser offers the transfer mode's kind only";
        EXPECT_TRUE(m_prompt->messages().isEmpty());
        lines += c.line;
        EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(lines));
    }
    EXPECT_EQ(Rows(List()).first(),
              (QStringList{"6228003", "李四", kSuzhou, kSuzhouSuper, "他行", "个人", "307640519899", "超级网银"}));
}

TEST_F(PayeeRosterPage, ABanksNumbersComeFromOneRecord)
{
    loadRosterBanks();
    // A stale bank name beside a bank number, and a bank name without one.
    Open(QStringLiteral("|6228003|李四|旧名称|307640519012|0|1||1|\r\n"
                        "|6228004|王五|澜屿银行苏州分行||0|1||1|\r\n"));
    EXPECT_EQ(List()->GetItemText(0, 7), QStringLiteral("307640519899")) << "the record of the row's bank number";
    EXPECT_EQ(List()->GetItemText(1, 7), QStringLiteral("307640519899")) << "the name looked up with the mode's kind";

    // An edit of the name changes the name alone: the numbers the row shows
    // from the bank of the mode's kind stay as the file holds them.
    SelectRow(1);
    Click(1335);
    SetText(1400, QStringLiteral("王五五"));
    Click(1334);
    const QString second = QStringLiteral("|6228004|王五五|澜屿银行苏州分行||0|1||1|\r\n");
    // The row left alone keeps the line it was read from, whatever the page shows of it.
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(QStringLiteral("|6228003|李四|旧名称|307640519012|0|1||1|\r\n") + second));
    EXPECT_EQ(List()->GetItemText(1, 7), QStringLiteral("307640519899"));

    // 否 while editing shows the bank of the row's number; 否 also sets
    // 普通, which that super e-banking record does not match.
    SelectRow(0);
    Click(1335);
    Click(1028);
    EXPECT_EQ(Text(1401), kSuzhou);
    EXPECT_FALSE(Control(1401)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(1460)->currentText(), QStringLiteral("普通"));
    const QByteArray before = qf::test::ReadBytes(file());
    m_prompt->clear();
    Click(1334);
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("转账方式与收款人开户行不匹配，请检查相关信息是否正确")});
    EXPECT_TRUE(page->Editing());
    EXPECT_TRUE(Control(1334)->isEnabled());
    EXPECT_EQ(Text(1401), kSuzhou) << "the form stays as it was";
    EXPECT_EQ(qf::test::ReadBytes(file()), before);
    Choose(1460, QStringLiteral("超级网银"));
    Choose(1453, QStringLiteral("个人"));
    Click(1334);
    // The bank name changed; the numbers, the record's, stand as the file holds them.
    const QString first = QStringLiteral("|6228003|李四|澜屿银行苏州分行|307640519012|0|1||1|\r\n");
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(first + second));

    // Only the mode changed: the row's own bank record must be of its kind,
    // whatever other record bears the name.
    SelectRow(0);
    Click(1335);
    Choose(1460, QStringLiteral("普通"));
    m_prompt->clear();
    Click(1334);
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("转账方式与收款人开户行不匹配，请检查相关信息是否正确")});
    Click(1336);
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(first + second));

    // A mode changed after 查找 must match the bank chosen, not just its name.
    m_prompt->clear();
    Click(1333);
    SetText(1399, QStringLiteral("6228005"));
    SetText(1400, QStringLiteral("赵六"));
    Click(1028);
    FindBank(kSuzhou, kSuzhouOrdinary);
    Choose(1460, QStringLiteral("超级网银"));
    Click(1334);
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("转账方式与收款人开户行不匹配，请检查相关信息是否正确")});
    EXPECT_TRUE(page->Adding());
    EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(first + second));
    Choose(1460, QStringLiteral("普通"));
    Click(1334);
    EXPECT_EQ(qf::test::ReadBytes(file()),
              Gbk(first + second + QStringLiteral("|6228005|赵六|澜屿银行苏州分行|307640519011|0|0|307640519866|0|\r\n")));

    // 否 while adding clears a bank name typed under 是: the placeholder has no bank number.
    m_prompt->clear();
    Click(1333);
    SetText(1399, QStringLiteral("6228006"));
    SetText(1400, QStringLiteral("钱七"));
    SetText(1401, QStringLiteral("澜屿银行杭州分行"));
    Click(1028);
    EXPECT_EQ(Text(1401), QString());
    EXPECT_TRUE(Control(1412)->isEnabled());
    Click(1334);
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("请选择收款账号开户行")});
    EXPECT_TRUE(page->Adding());
}

TEST_F(PayeeRosterPage, NewCancelAndOwnBankForgetTheBankNumbers)
{
    loadRosterBanks();
    const QString own = QStringLiteral("|3301009|丙公司|澜屿银行杭州分行||1|0|||\r\n");
    struct Case {
        const char* name;
        std::function<void()> steps;
        QString lines;
    };
    const auto startOther = [this] {
        Click(1333);
        SetText(1399, QStringLiteral("3301009"));
        SetText(1400, QStringLiteral("丙公司"));
        Click(1028);
        FindBank(kSuzhou, kSuzhouOrdinary);
        ASSERT_EQ(Text(1401), kSuzhou);
    };
    const auto keyOwn = [this] {
        KeyOwn(QStringLiteral("3301009"), QStringLiteral("丙公司"), QStringLiteral("澜屿银行杭州分行"),
               QStringLiteral("企业"));
    };
    const QList<Case> cases{
        {"查找, 取消, then 新增 of an own-bank payee",
         [&] {
             startOther();
             Click(1336);
             keyOwn();
         },
         kOtherLine + own},
        {"查找, then 是",
         [&] {
             startOther();
             Click(1027);
             SetText(1401, QStringLiteral("澜屿银行杭州分行"));
             Click(1334);
         },
         kOtherLine + own},
        {"an other-bank row edited into an own-bank one",
         [&] {
             SelectRow(0);
             Click(1335);
             Click(1027);
             SetText(1401, QStringLiteral("澜屿银行杭州分行"));
             Click(1334);
         },
         QStringLiteral("|6228003|李四|澜屿银行杭州分行||1|0|||\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kOtherLine);
        m_prompt->clear();
        c.steps();
        EXPECT_TRUE(m_prompt->messages().isEmpty());
        EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(c.lines));
    }
}

TEST_F(PayeeRosterPage, UnknownCodesStandAsTheyAreAndAnUnclassifiedRowStopsNoWrite)
{
    // The chooser's file: a blank line, a transfer mode "7" on row 6, and
    // row 7 with bank kind and payee type "2". No bank table.
    const QByteArray source = qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("choosers/recacc.txt")));
    qf::test::WriteBytes(file(), source);
    page->show();
    ASSERT_EQ(List()->GetItemCount(), 8);
    EXPECT_EQ(Rows(List()).at(5).at(7), QStringLiteral("7"));
    EXPECT_EQ(Rows(List()).at(6), (QStringList{"9990007", "孙七", "未知银行", "", "2", "2", "", ""}));

    // Row 7, neither 本行 nor 他行, is kept as read: 修改 + 确定 of row 1
    // writes every row, each line as the file held it.
    QByteArray rows = source;
    rows.replace("\r\n\r\n", "\r\n");
    SelectRow(0);
    Click(1335);
    Click(1334);
    EXPECT_TRUE(m_prompt->messages().isEmpty()) << m_prompt->messages().join('/').toStdString();
    EXPECT_FALSE(page->Editing());
    EXPECT_EQ(qf::test::ReadBytes(file()), rows);

    // Deleting row 6 leaves row 7 as it was read.
    SelectRow(5);
    m_prompt->pushAnswer(Answer::Yes);
    Click(1337);
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
    EXPECT_EQ(List()->GetItemCount(), 7);
    const QByteArray sixth = Gbk(QStringLiteral("|6217006|王五|招商银行上海分行|308290003001|0|1|308290003011|7|\r\n"));
    ASSERT_TRUE(rows.contains(sixth));
    EXPECT_EQ(qf::test::ReadBytes(file()), rows.replace(sixth, QByteArray()));
}

TEST_F(PayeeRosterPage, TextsTheFileCannotHoldAreRefusedByTheRowsNumber)
{
    const QString lines = QStringLiteral("|6222001|张三|澜屿银行杭州分行||1|1|||\r\n"
                                         "|3301002|杭州甲公司|澜屿银行杭州分行||1|0|||\r\n");
    Open(lines);
    struct Case {
        int editedRow; // -1: a new row, the third
        QString name;
        QString message;
    };
    const QList<Case> cases{
        {-1, QStringLiteral("丙|丁"), QStringLiteral("第3条数据，收款人名称不能包含'|'或换行符")},
        {1, QStringLiteral("甲\U0001F600"), QStringLiteral("第2条数据，收款人名称含有无法保存的字符“\U0001F600”(U+1F600)")},
        {0, QString(520, QChar(0x5F20)),
         QStringLiteral("第1条数据，记录过长，名册文件的一行不能超过1023个字节")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        m_prompt->clear();
        if (c.editedRow < 0) {
            Click(1333);
            SetText(1399, QStringLiteral("3301009"));
        } else {
            SelectRow(c.editedRow);
            Click(1335);
        }
        SetText(1400, c.name);
        Click(1334);
        EXPECT_EQ(m_prompt->messages(), QStringList{c.message});
        EXPECT_TRUE(Control(1334)->isEnabled()) << "the entry stays open";
        EXPECT_EQ(qf::test::ReadBytes(file()), Gbk(lines));
        Click(1336);
        EXPECT_EQ(List()->GetItemCount(), 2);
    }
}

TEST_F(PayeeRosterPage, ARosterReadAndConfirmedIsWrittenBackUnchanged)
{
    const QByteArray clean = qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("rosters/recacc.txt")));
    qf::test::WriteBytes(file(), clean);
    page->show();
    ASSERT_EQ(List()->GetItemCount(), 6);
    for (int row : {0, 1, 4}) { // the own-bank rows: without a bank table an other bank cannot be confirmed
        SCOPED_TRACE(row);
        SelectRow(row);
        Click(1335);
        Click(1334);
        EXPECT_TRUE(m_prompt->messages().isEmpty());
        EXPECT_EQ(qf::test::ReadBytes(file()), clean);
    }
}

// A line GBK cannot decode, read and left alone, goes back into the file
// with its own bytes when other rows are added or deleted.
TEST_F(PayeeRosterPage, ARowNobodyTouchedKeepsItsBytesThroughEveryRewrite)
{
    const QByteArray odd = "|111|A\xFF" "B|bank||1|0|||\r\n";
    const QByteArray zhang = Gbk(QStringLiteral("|6222001|张三|澜屿银行杭州分行||1|1|||\r\n"));
    qf::test::WriteBytes(file(), odd + zhang);
    page->show();
    ASSERT_EQ(List()->GetItemCount(), 2);

    KeyOwn(QStringLiteral("3301002"), QStringLiteral("甲"), QStringLiteral("澜屿银行杭州分行"), QStringLiteral("企业"));
    const QByteArray added = Gbk(QStringLiteral("|3301002|甲|澜屿银行杭州分行||1|0|||\r\n"));
    EXPECT_TRUE(m_prompt->messages().isEmpty()) << m_prompt->messages().join('/').toStdString();
    EXPECT_EQ(qf::test::ReadBytes(file()), odd + zhang + added);

    SelectRow(1);
    m_prompt->pushAnswer(Answer::Yes);
    Click(1337);
    EXPECT_EQ(qf::test::ReadBytes(file()), odd + added);

    // Edited, the row is encoded anew: GBK cannot hold what it decoded to.
    m_prompt->clear();
    SelectRow(0);
    Click(1335);
    SetText(1401, QStringLiteral("新行"));
    Click(1334);
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("第1条数据，收款人名称含有无法保存的字符“\uFFFD”(U+FFFD)")});
    EXPECT_EQ(qf::test::ReadBytes(file()), odd + added);
}

// A roster that fails as it is read is no shorter roster: the page names the
// file and the system's reason, takes none of it and never writes it back;
// a save whose look at the file fails writes nothing either.
TEST_F(PayeeRosterPage, ARosterThatFailsAsItIsReadIsNeitherTakenInPartNorRewritten)
{
    const QByteArray roster = qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("rosters/recacc.txt")));
    const qint64 lineEnd = roster.indexOf('\n', roster.indexOf('\n') + 1) + 1;
    for (const qint64 failAt : {lineEnd, lineEnd + 5}) {
        SCOPED_TRACE(failAt);
        qf::test::WriteBytes(file(), roster);
        m_prompt->clear();
        {
            qf::test::FailingReads failing(file(), failAt);
            page->hide();
            page->show();
        }
        EXPECT_EQ(m_prompt->messages(),
                  QStringList{QStringLiteral("名册文件%1无法读取（磁盘读写错误），名册未载入").arg(file())});
        EXPECT_EQ(List()->GetItemCount(), 0);
        KeyOwn(QStringLiteral("3301077"), QStringLiteral("甲"), QStringLiteral("澜屿银行杭州分行"), QStringLiteral("企业"));
        EXPECT_EQ(qf::test::ReadBytes(file()), roster);
    }

    page->hide();
    page->show();
    ASSERT_EQ(List()->GetItemCount(), 6);
    m_prompt->clear();
    {
        qf::test::FailingReads failing(file(), 10);
        KeyOwn(QStringLiteral("3301077"), QStringLiteral("甲"), QStringLiteral("澜屿银行杭州分行"), QStringLiteral("企业"));
    }
    EXPECT_EQ(m_prompt->messages().value(0),
              QStringLiteral("名册文件%1无法读取（磁盘读写错误），名册未保存").arg(file()));
    EXPECT_EQ(qf::test::ReadBytes(file()), roster);
}

// The page and the batch pages' payee chooser read one file the same way:
// a line without its closing '|' is taken by both, a later line with a '|'
// too many stops both, naming the line.
TEST_F(PayeeRosterPage, ThePageAndTheChooserTakeTheSameLines)
{
    Open(QStringLiteral("|6222001|张三|行||1|1||\r\n|6222002|李四|行||1|1|||\r\n|6222003|王五|行||1|1|||x|\r\n"));
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("第3行文件格式错误,导入失败!")});
    EXPECT_EQ(Rows(List()), (QList<QStringList>{{"6222001", "张三", "行", "", "本行", "个人", "", ""},
                                                 {"6222002", "李四", "行", "", "本行", "个人", "", ""}}));
    m_prompt->clear();
    CRecableAccountChooseDlg chooser;
    chooser.SetFilters(QStringLiteral("本行"), QStringLiteral("个人"));
    chooser.show();
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("第3行文件格式错误,导入失败!")});
    EXPECT_EQ(Rows(chooser.findChild<CListControl*>(QStringLiteral("1410"))), Rows(List()));
}

// A delete whose rewrite cannot be done says why, once, and the rows stay
// with the file that still holds them. A roster whose stick was pulled out
// (its folder gone) is told so, never as changed by another program, and
// nothing is made in its place.
TEST_F(PayeeRosterPage, ADeleteThatCannotBeWrittenSaysWhyOnce)
{
    const QString folder = m_app->filePath(QStringLiteral("system"));
    const QString unplugged = folder + QStringLiteral("-unplugged");
    const struct {
        const char* what;
        std::function<void()> arrange, undo;
        QString told;
    } cases[] = {
        {"a folder in the roster's place",
         [&] {
             QFile::remove(file());
             QDir().mkpath(file());
         },
         [&] { QDir().rmdir(file()); }, QStringLiteral("创建文件%1失败\n\n无法保存文件%1：不是普通文件").arg(file())},
        {"the stick pulled out", [&] { QDir().rename(folder, unplugged); }, [&] { QDir().rename(unplugged, folder); },
         QStringLiteral("名册文件%1所在的文件夹%2已不存在（U盘是否已拔出？），名册未保存。请重新插入U盘后再保存")
             .arg(file(), folder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowFixtureRoster();
        c.arrange();
        m_prompt->clear();
        SelectRow(2);
        m_prompt->pushAnswer(Answer::Yes);
        Click(1337);
        EXPECT_EQ(m_prompt->messages(), (QStringList{QStringLiteral("确认删除选中的信息？"), c.told}));
        EXPECT_EQ(List()->GetItemCount(), 6);
        EXPECT_FALSE(QFileInfo(file()).isFile()) << "nothing written";
        page->hide();
        c.undo();
    }
}

TEST_F(PayeeRosterPage, KeyedPayeesAreOfferedByTheTransferPagesChooser)
{
    loadRosterBanks();
    page->show();
    KeyOwn(QStringLiteral("3301002"), QStringLiteral("杭州甲公司"), QStringLiteral("澜屿银行杭州分行"),
           QStringLiteral("企业"));
    KeyOwn(QStringLiteral("6222001"), QStringLiteral("张三"), QStringLiteral("澜屿银行杭州分行"), QStringLiteral("个人"));
    KeyOther(QStringLiteral("6228003"), QStringLiteral("李四"), QStringLiteral("个人"), QStringLiteral("超级网银"),
             kSuzhou, kSuzhouSuper);
    ASSERT_TRUE(m_prompt->messages().isEmpty());
    const QList<QStringList> keyed = Rows(List());
    ASSERT_EQ(keyed.size(), 3);

    CBatchTransforDlg transfer;
    transfer.resize(1100, 640);
    transfer.show();
    const auto offeredFor = [&transfer](int typeRadio) {
        QList<QStringList> offered;
        QTimer::singleShot(0, [&offered] {
            auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            offered = Rows(chooser->findChild<CListControl*>(QStringLiteral("1410")));
            chooser->accept();
        });
        QTest::mouseClick(transfer.findChild<QAbstractButton*>(QStringLiteral("1045")), Qt::LeftButton);
        QTest::mouseClick(transfer.findChild<QAbstractButton*>(QString::number(typeRadio)), Qt::LeftButton);
        QTest::mouseClick(transfer.findChild<QAbstractButton*>(QStringLiteral("1061")), Qt::LeftButton);
        return offered;
    };
    EXPECT_EQ(offeredFor(1456), QList<QStringList>{keyed.at(0)}) << "本行 企业";
    EXPECT_EQ(transfer.findChild<QLineEdit*>(QStringLiteral("1019"))->text(), QStringLiteral("杭州甲公司"));
    QTest::mouseClick(transfer.findChild<QAbstractButton*>(QStringLiteral("1043")), Qt::LeftButton);
    EXPECT_EQ(offeredFor(1029), QList<QStringList>{keyed.at(1)}) << "本行 个人";

    // The inter-bank pages ask the same chooser for other banks.
    CRecableAccountChooseDlg chooser;
    chooser.SetFilters(QStringLiteral("他行"), QStringLiteral("个人"));
    chooser.show();
    EXPECT_EQ(Rows(chooser.findChild<CListControl*>(QStringLiteral("1410"))), QList<QStringList>{keyed.at(2)});
}

} // namespace
