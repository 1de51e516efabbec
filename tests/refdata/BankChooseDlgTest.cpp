/*
 * Drives the two bank choosers, CBankChooseDlg and CBankzrChooseDlg, through ChooserDriver against
 * the bank table that loadBankFixture or RefTableLoader fills. The kind filter, the clearing
 * filter and the g_bankResults and g_ownBankResults lists belong to the process, not to a dialog:
 * they outlive a reopened dialog and a reloaded table, so each test sets the filter it needs
 * before pressing a button. The buttons are found by numeric object names: 1420 searches the
 * table, 1410 searches the last results, 1412 lists the whole kind, 1 is OK and 2 is cancel.
 * HeldBankLoad stops the loader thread partway through a file, so that waiting for a load and
 * stopping one can be tested.
 */
#include "common/ListRows.h"
#include "TableChooserTestSupport.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/ShellLink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using qf::RefTable;
using qf::RefTableLoader;
using qf::test::ChooserDriver;

namespace {

// The text every button must show when the bank table holds no records; expectEmptyTableMessage
// checks for it.
const QString kEmptyTable = QStringLiteral("联行号列表为空，请先导入支付系统列表文件再使用查询功能!");

// The kind "0" banks of choosers-bank/roleid.txt in key (number) order.
const QStringList kOrdinaryBanks{"102100099996|中国工商银行北京分行", "102290000011|中国工商银行上海分行",
                                 "305100000013|民生银行北京分行",     "307640519001|澜屿银行杭州分行",
                                 "307640519002|澜屿银行宁波分行",     "307640519003|澜屿银行 温州分行",
                                 "307640519005|澜屿银行上海分行",     "999000000001|无清算行银行"};

using BankChooseDlgTest = qf::test::TableChooserTest;

// Holds the loader's BankTable load before it reads the given line, until
// released (at the latest when the object goes).
class HeldBankLoad {
public:
    // m_released is made from m_release before the hook is installed, so the lambda can carry its
    // own copy and block on it on the loader thread. The hook acts only for the Banks table at the
    // given line. m_arrivedOnce lets only the first such call set m_arrived, because a second
    // set_value on a promise throws std::future_error.
    explicit HeldBankLoad(int line) : m_released(m_release.get_future().share())
    {
        // The hook uses this for m_arrived and m_arrivedOnce, so the object must stay alive for as
        // long as the loader can call the hook.
        RefTableLoader::instance().setLineHook([this, line, released = m_released](RefTable table, int at) {
            if (table == RefTable::Banks && at == line && !m_arrivedOnce.exchange(true)) {
                m_arrived.set_value();
                released.wait();
            }
        });
    }
    // Releases first, so a loader thread held in the hook is not blocked for good, and only then
    // removes the hook, so later loads in the test run without it.
    ~HeldBankLoad()
    {
        release();
        RefTableLoader::instance().setLineHook(nullptr);
    }

    // Starts a loader run; true once it is held.
    bool start()
    {
        // Waits up to 10 s for the loader to reach the line. If that line is never read the future
        // never becomes ready, and start returns false.
        qf::StartTableLoader();
        return m_arrived.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }

    // Called from both the releaser thread and the destructor. The atomic exchange lets exactly
    // one caller set the promise, and any later call does nothing.
    void release()
    {
        if (!m_done.exchange(true))
            m_release.set_value();
    }

private:
    // Set once, by the loader thread, when it first reaches the held line.
    std::promise<void> m_arrived;
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    // Guards m_arrived against a second hook call on the same line number.
    std::atomic<bool> m_arrivedOnce{false};
    // Guards m_release, so that release can be called more than once.
    std::atomic<bool> m_done{false};
};

} // namespace

// The two choosers share one layout and one column set. They differ only in object name, caption
// and template id, 366 against 410.
TEST_F(BankChooseDlgTest, BothChoosersHaveTheirControlsColumnsAndCaptions)
{
    CBankChooseDlg bank;
    CBankzrChooseDlg own;
    struct Case {
        CTableChooseDlg* dlg;
        QString objectName;
        QString caption;
        int templateId;
    };
    for (const Case& c : {Case{&bank, "CBankChooseDlg", "欢迎使用澜屿银行汇笺", 366}, Case{&own, "CBankzrChooseDlg", "Dialog", 410}}) {
        SCOPED_TRACE(c.objectName.toStdString());
        ChooserDriver ui(*c.dlg);
        EXPECT_EQ(c.dlg->objectName(), c.objectName);
        EXPECT_EQ(c.dlg->windowTitle(), c.caption);
        EXPECT_EQ(c.dlg->TemplateId(), c.templateId);
        EXPECT_EQ(c.dlg->ConfirmLeave(), 0);
        // Every control id the layout needs must exist as a child widget, whatever its type.
        for (const char* id : {"1424", "1425", "1420", "1410", "1412", "1411", "1", "2"})
            EXPECT_NE(c.dlg->findChild<QWidget*>(QLatin1String(id)), nullptr) << id;
        EXPECT_EQ(c.dlg->findChild<QLabel*>(QStringLiteral("staticName"))->text(), QStringLiteral("行名:"));
        EXPECT_EQ(c.dlg->findChild<QLabel*>(QStringLiteral("staticNumber"))->text(), QStringLiteral("行号:"));
        // The two radio buttons are built but stay hidden and disabled in both choosers.
        for (const char* id : {"1422", "1423"}) {
            auto* radio = c.dlg->findChild<QRadioButton*>(QLatin1String(id));
            ASSERT_NE(radio, nullptr) << id;
            EXPECT_TRUE(radio->isHidden());
            EXPECT_FALSE(radio->isEnabled());
        }
        // The number edit's limit is its own: it governs typing only.
        EXPECT_EQ(static_cast<CAmountEdit*>(ui.numberEdit())->maxLength(), 30);
        // The name edit's own limit of 60 characters, next to the number edit's 30.
        EXPECT_EQ(ui.nameEdit()->maxLength(), 60);
        ASSERT_EQ(ui.list()->GetColumnCount(), 2);
        EXPECT_EQ(ui.list()->GetColumnHeading(0), QStringLiteral("行号"));
        EXPECT_EQ(ui.list()->GetColumnHeading(1), QStringLiteral("行名"));
    }
    // The look-ups belong to the chooser classes, and need no object.
    loadBankFixture();
    // FindBankRecord is static. Here a name with 1 gives back 313100000013, the number the kind
    // "1" listing in ShowAllListsTheFilterKindInKeyOrder also shows for that name. The call with a
    // number and 0 gives back the record's clearing number.
    const auto found = CBankChooseDlg::FindBankRecord(QStringLiteral("北京银行"), 1);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->bankNo, QStringLiteral("313100000013"));
    EXPECT_EQ(CBankzrChooseDlg::FindBankRecord(QStringLiteral("307640519001"), 0)->clearingBankNo,
              QStringLiteral("307640519866"));
}

TEST_F(BankChooseDlgTest, EveryButtonOnAnEmptyTableSaysSoAndChangesNothing)
{
    // Results of an earlier search, then a table emptied.
    loadBankFixture();
    // Kind "1" gives three results (see ShowAllListsTheFilterKindInKeyOrder), so the kept results
    // can be counted after the table has been emptied.
    g_bankKindFilter = QStringLiteral("1");
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    ui.click("1412");
    ASSERT_EQ(g_bankResults.size(), 3);
    // The table is emptied while the results of the search above remain in g_bankResults.
    BankTable().clear();

    // The dialog is reopened after the table has gone empty. Each button must then show the
    // empty-table message, leave the three results alone and keep the dialog open.
    dlg.reject();
    dlg.open();
    expectEmptyTableMessage(ui, kEmptyTable);
    EXPECT_EQ(g_bankResults.size(), 3);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(BankChooseDlgTest, ResultsKeepTheRecordsFoundWhenTheTableIsLoadedAnew)
{
    loadBankFixture();
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    // Kind "0" names containing the search text, four records, which become the results that the
    // reload below must not touch.
    ui.press("1420", QString(), QStringLiteral("澜屿"));
    const QStringList found = ui.rows();
    ASSERT_EQ(found.size(), 4);

    // A new table file, loaded while the list shows the results.
    {
        // Overwrites the table file with two records. 307640519001 gets a new name and
        // 307640519002 disappears. The text goes through AnsiCodec so the loader reads it in the
        // encoding it expects.
        QFile file(m_app->filePath(QStringLiteral("system/roleid.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(qf::AnsiCodec::encode(
            QStringLiteral("0|307640519001|改名银行|307640519866\r\n0|100|新银行|100\r\n")));
    }
    // loadTable returns only after the load, so the size can be checked at once.
    RefTableLoader::instance().loadTable(RefTable::Banks);
    ASSERT_EQ(BankTable().size(), 2);
    // The list still shows the old results, because a reload does not redraw it.
    EXPECT_EQ(ui.rows(), found);

    // The search within them and the choice work on what was found.
    ui.press("1410", QString(), QStringLiteral("宁波"));
    // 307640519002 is no longer in the table, yet it is found and chosen under its old name. The
    // results hold the records as they were found.
    ASSERT_EQ(ui.rows(), QStringList{"307640519002|澜屿银行宁波分行"});
    ui.doubleClickRow(0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultNo, QStringLiteral("307640519002"));
    EXPECT_EQ(dlg.m_strResultName, QStringLiteral("澜屿银行宁波分行"));

    // A new search finds the new table's records.
    dlg.open();
    ui.click("1412");
    // A fresh show-all reads the reloaded table, in key order: "100" comes before "307640519001".
    EXPECT_EQ(ui.rows(), (QStringList{"100|新银行", "307640519001|改名银行"}));
}

TEST_F(BankChooseDlgTest, ShowAllListsTheFilterKindInKeyOrder)
{
    loadBankFixture();
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();

    g_bankKindFilter = QStringLiteral("0");
    // Show-all ignores both edits: the text "1" and "不用" do not narrow the list.
    ui.press("1412", QStringLiteral("1"), QStringLiteral("不用"));
    EXPECT_EQ(ui.rows(), kOrdinaryBanks);

    // Kind "1" is keyed by name, so these come in name order.
    g_bankKindFilter = QStringLiteral("1");
    ui.click("1412");
    // The three kind "1" records, ordered by name, not by number.
    EXPECT_EQ(ui.rows(), (QStringList{"313100000013|北京银行", "307640519004|澜屿银行总行", "403100000004|邮储银行"}));

    g_bankKindFilter = QStringLiteral("2");
    ui.click("1412");
    // A kind with no records gives an empty list and no message box.
    EXPECT_EQ(ui.list()->GetItemCount(), 0);
    EXPECT_TRUE(m_prompt->calls().isEmpty()) << "nothing found is no message";
}

TEST_F(BankChooseDlgTest, SearchByNameNumberOrBoth)
{
    loadBankFixture();
    g_bankKindFilter = QStringLiteral("0");
    struct Case {
        const char* what;
        QString number;
        QString name;
        QStringList found;
        // The search texts as the dialog kept them after trimming, which can differ from what was
        // typed.
        QString numberAfter; // m_strResultNo after the search
        QString nameAfter;
    };
    // In these cases a blank name is trimmed when the number is empty or all spaces ("   " with "
    // 北京分行 " gives "北京分行"). Next to a non-empty number it keeps its spaces, so " " matches only
    // 307640519003, whose name contains a space. Numbers match anywhere inside the bank number, as
    // " 5100 " gives 305100000013.
    const Case cases[] = {
        {"both empty: every record of the kind", "", "", {"102100099996", "102290000011", "305100000013", "307640519001",
                                                          "307640519002", "307640519003", "307640519005", "999000000001"}, "", ""},
        {"name contained", "", "北京", {"102100099996", "305100000013"}, "", "北京"},
        {"whole name", "", "民生银行北京分行", {"305100000013"}, "", "民生银行北京分行"},
        {"spaces around the name, number only spaces", "   ", " 北京分行 ", {"102100099996", "305100000013"}, "", "北京分行"},
        {"number contained", "3076405190", "", {"307640519001", "307640519002", "307640519003", "307640519005"}, "3076405190", ""},
        {"number trimmed, contained anywhere", " 5100 ", "", {"305100000013"}, "5100", ""},
        {"both must match", "30764", "宁波", {"307640519002"}, "30764", "宁波"},
        {"with a number the name keeps its space", "30764", " ", {"307640519003"}, "30764", " "},
        {"case and kind count", "", "北京银行", {}, "", "北京银行"},
        {"not found", "12345678", "", {}, "12345678", ""},
    };
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each press is a search of the whole table filtered by kind, so earlier cases do not
        // narrow later ones.
        ui.press("1420", c.number, c.name);
        EXPECT_EQ(ui.numbers(), c.found);
        EXPECT_EQ(dlg.m_strResultNo, c.numberAfter);
        EXPECT_EQ(dlg.m_strResultName, c.nameAfter);
        // The edits keep what was typed.
        EXPECT_EQ(ui.numberEdit()->text(), c.number);
        EXPECT_EQ(ui.nameEdit()->text(), c.name);
    }
    // Even the cases that find nothing open no message box.
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(BankChooseDlgTest, SearchInResultsNarrowsTheLastResultsWithoutTheFilter)
{
    loadBankFixture();
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();

    ui.press("1420", QString(), QStringLiteral("澜屿银行"));
    ASSERT_EQ(ui.numbers(), (QStringList{"307640519001", "307640519002", "307640519003", "307640519005"}));

    // The kind is not tested again: a changed filter does not matter here.
    g_bankKindFilter = QStringLiteral("1");
    // All four earlier results contain "51900" in the number and "分行" in the name, so nothing is
    // removed.
    ui.press("1410", QStringLiteral("51900"), QStringLiteral("分行"));
    EXPECT_EQ(ui.numbers(), (QStringList{"307640519001", "307640519002", "307640519003", "307640519005"}));
    ui.press("1410", QString(), QStringLiteral("上海"));
    EXPECT_EQ(ui.numbers(), QStringList{"307640519005"});

    // Both edits empty: the results stay and are shown again.
    ui.press("1410", QString(), QString());
    EXPECT_EQ(ui.numbers(), QStringList{"307640519005"});

    // The texts are not trimmed here: a leading space finds nothing.
    ui.press("1410", QString(), QStringLiteral(" 上海"));
    EXPECT_TRUE(ui.numbers().isEmpty());
    EXPECT_TRUE(g_bankResults.isEmpty());
}

TEST_F(BankChooseDlgTest, ReopeningShowsEmptyEditsAndListWhileTheResultsAreKept)
{
    loadBankFixture();
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    ui.press("1420", QString(), QStringLiteral("北京"));
    ASSERT_EQ(ui.list()->GetItemCount(), 2);
    // Row 1 of the two "北京" results, in key order 102100099996 then 305100000013.
    ui.list()->SetItemSelected(1, true);
    ui.click("1");
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    // Reopening clears the edits, the list and the chosen number and name, but g_bankResults keeps
    // its two records.
    dlg.open();
    EXPECT_EQ(ui.list()->GetItemCount(), 0);
    EXPECT_TRUE(ui.numberEdit()->text().isEmpty());
    EXPECT_TRUE(ui.nameEdit()->text().isEmpty());
    EXPECT_TRUE(dlg.m_strResultNo.isEmpty());
    EXPECT_TRUE(dlg.m_strResultName.isEmpty());
    EXPECT_EQ(g_bankResults.size(), 2);
    // The number edit takes digits only once the dialog is open.
    QTest::keyClicks(ui.numberEdit(), QStringLiteral("1a2.3 "));
    EXPECT_EQ(ui.numberEdit()->text(), QStringLiteral("123"));
    ui.numberEdit()->clear();

    // With empty edits the search within results brings back the two results kept from before the
    // dialog was reopened.
    ui.click("1410");
    EXPECT_EQ(ui.numbers(), (QStringList{"102100099996", "305100000013"}));
}

TEST_F(BankChooseDlgTest, OkAndDoubleClickHandBackTheSelectedRowOnly)
{
    loadBankFixture();
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);

    // OK without a row keeps the dialog open with nothing chosen.
    dlg.open();
    ui.press("1420", QString(), QStringLiteral("北京"));
    // OK with no row selected neither closes the dialog nor sets a result.
    ui.click("1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_strResultNo.isEmpty());
    EXPECT_TRUE(dlg.m_strResultName.isEmpty());

    // So does a double click away from the rows with none selected.
    ui.doubleClickBlank();
    EXPECT_TRUE(dlg.isVisible());

    // Row 1 is 305100000013, the second of the two "北京" results in key order.
    ui.list()->SetItemSelected(1, true);
    ui.click("1");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultNo, QStringLiteral("305100000013"));
    EXPECT_EQ(dlg.m_strResultName, QStringLiteral("民生银行北京分行"));
    // A bank chooser's choice fills only the number and the name, never the extra field.
    EXPECT_TRUE(dlg.m_strResultExtra.isEmpty());
    QString number;
    QString name;
    // GetResult returns through its pointer arguments the same two strings as the members.
    dlg.GetResult(&number, &name);
    EXPECT_EQ(number + name, QStringLiteral("305100000013民生银行北京分行"));

    dlg.open();
    ui.press("1412", QString(), QString());
    // Row 2 of the full kind "0" list in kOrdinaryBanks is 305100000013 again.
    ui.doubleClickRow(2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultNo, QStringLiteral("305100000013"));
    EXPECT_EQ(dlg.m_strResultName, QStringLiteral("民生银行北京分行"));

    // 取消 ends it without a choice.
    dlg.open();
    ui.press("1412", QString(), QString());
    ui.list()->SetItemSelected(0, true);
    // Cancel gives Rejected, even with a row selected.
    ui.click("2");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(BankChooseDlgTest, OwnBankChooserOffersTheKindAndClearingNumberOfTheFilters)
{
    loadBankFixture();
    CBankzrChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    struct Case {
        QString kind;
        QString clearing;
        QStringList rows;
    };
    // The own-bank chooser keeps records of the given kind whose clearing number equals the
    // filter. An empty filter matches only the record with no clearing number. "30764051986", a
    // prefix of the real clearing number, matches nothing, so this is a whole-value compare.
    const Case cases[] = {
        {"0", "307640519866", {"307640519001|澜屿银行杭州分行", "307640519002|澜屿银行宁波分行", "307640519003|澜屿银行 温州分行"}},
        {"1", "307640519866", {"307640519004|澜屿银行总行"}},
        {"0", "", {"999000000001|无清算行银行"}},
        {"0", "30764051986", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.kind + '/' + c.clearing).toStdString());
        g_ownBankKindFilter = c.kind;
        g_ownBankClearingFilter = c.clearing;
        ui.click("1412");
        EXPECT_EQ(ui.rows(), c.rows);
    }
    g_ownBankKindFilter = QStringLiteral("0");
    g_ownBankClearingFilter = QStringLiteral("307640519866");
    // A name search applies the same two filters, so only the Ningbo branch among the "宁波" names
    // is found.
    ui.press("1420", QString(), QStringLiteral("宁波"));
    ASSERT_EQ(ui.rows(), QStringList{"307640519002|澜屿银行宁波分行"});
    ui.doubleClickRow(0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strResultNo, QStringLiteral("307640519002"));
    // The two bank choosers keep separate results.
    EXPECT_TRUE(g_bankResults.isEmpty());
    EXPECT_EQ(g_ownBankResults.size(), 1);
}

TEST_F(BankChooseDlgTest, AButtonWaitsForTheRunningLoadAndListsTheWholeTable)
{
    installFixture(QStringLiteral("choosers-bank/roleid.txt"), QStringLiteral("system/roleid.txt"));
    HeldBankLoad held(4);
    ASSERT_TRUE(held.start());
    ASSERT_EQ(g_bankTableLoading.load(), 1);

    // The click below blocks the GUI thread until the load ends. The load must therefore be
    // released from another thread, 100 ms later.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.release();
    });
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg dlg;
    ChooserDriver ui(dlg);
    dlg.open();
    // Waits for the held load and then lists every kind "0" record, not only the lines read before
    // the click.
    ui.click("1412");
    releaser.join();
    EXPECT_EQ(ui.rows(), kOrdinaryBanks);
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(BankChooseDlgTest, TheStopMessageStopsTheRunningLoad)
{
    installFixture(QStringLiteral("choosers-bank/roleid.txt"), QStringLiteral("system/roleid.txt"));
    HeldBankLoad held(3);
    ASSERT_TRUE(held.start());

    CVipCodeChooseDlg dlg; // any of the three choosers
    // result starts at -1 so the test can see the handler write 0.
    PageMessageEvent stop(WM_STOP_LOADING, 0, 0);
    stop.result = -1;
    // Any of the choosers handles the stop event. sendEvent returns true when the event is
    // accepted.
    EXPECT_TRUE(QCoreApplication::sendEvent(&dlg, &stop));
    EXPECT_EQ(stop.result, 0);
    EXPECT_TRUE(RefTableLoader::instance().isStopPending(RefTable::Banks));
    // The loader thread sees the pending stop only once it leaves the hook, and then it ends the
    // load early.
    held.release();
    ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
    EXPECT_EQ(BankTable().size(), 2) << "the lines read before the stop stay";
}

TEST_F(BankChooseDlgTest, ImportTxtReadsTheTableFileIntoTheTableAndNumbersRows)
{
    CBankChooseDlg dlg;
    CListControl list;
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, QString::number(c));
    // Before the table file is installed, ImportTxt returns -2 and adds nothing. The path argument
    // plays no part; the table file is the one read.
    EXPECT_EQ(dlg.ImportTxt(&list, QStringLiteral("/ignored"), 0, nullptr, nullptr), -2);

    installFixture(QStringLiteral("choosers-bank/roleid.txt"), QStringLiteral("system/roleid.txt"));
    // One existing row numbered "4". The imported rows number on from it.
    qf::test::OwnedList(list).Append(QStringList{QStringLiteral("4")});
    // 11 rows added, one per record of the file. Together with the existing row the list holds 12.
    EXPECT_EQ(dlg.ImportTxt(&list, QStringLiteral("/ignored"), 0, nullptr, nullptr), 11);
    ASSERT_EQ(list.GetItemCount(), 12);
    // Numbered on from the list's last row.
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("5"));
    EXPECT_EQ(list.GetItemText(11, 0), QStringLiteral("15"));
    EXPECT_EQ(BankTable().size(), 11);
    // Importing fills only the bank table, never the own-bank table.
    EXPECT_TRUE(OwnBankTable().isEmpty());
}
