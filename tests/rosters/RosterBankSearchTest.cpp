// 查找 on the bill rosters: which of the top view's bank choosers a page
// opens, what it offers, and where the chosen bank goes.
#include "bills/BillRosters.h"

#include "RosterTestSupport.h"
#include "refdata/TableChooserTestSupport.h"

#include "common/TestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/Settings.h"
#include "refdata/TopViewChoosers.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

class RosterBankSearch : public qf::test::TableChooserTest {
protected:
    // Each case below expects the chooser it opens to be one of these two registered members.
    // XDG_CONFIG_HOME is pointed at the temporary directory first, so settings stored under the
    // XDG config location land there. Registration happens before the bank fixture loads.
    void SetUp() override
    {
        TableChooserTest::SetUp();
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qf::RegisterTopViewChoosers(&bankChooser, &ownBankChooser, nullptr);
        loadBankFixture();
    }
    // Clears the registration before the base teardown, so no later test finds pointers to this
    // fixture's chooser members, which die with the fixture.
    void TearDown() override
    {
        qf::RegisterTopViewChoosers(nullptr, nullptr, nullptr);
        TableChooserTest::TearDown();
    }

    QTemporaryDir config;
    std::optional<qf::test::ScopedEnv> configEnv;
    CBankChooseDlg bankChooser;
    CBankzrChooseDlg ownBankChooser;
};

TEST_F(RosterBankSearch, TheEBillAcceptorPageOffersOnlyTheBanksOwnBranches)
{
    // The last number in offered is the one each case picks. The file is looked for under system/
    // in the application directory.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CRosterPageDlg>()> make;
        QString ownBankSetting; // empty: not set
        QString chooser;
        QStringList offered;
        QString file;
    };
    const auto acceptor = [] { return std::make_unique<CAccountofDigitalTicketAcceptorList>(); };
    // The first two cases use the same page and differ only in OwnBankNo. With the setting absent,
    // one set of branches is offered. With it set, only 307640519005 is offered. The pool-drawer
    // page ignores the setting and opens the ordinary chooser with all four banks.
    const QList<Case> cases{
        {"e-bill acceptors, own bank by default", acceptor, QString(), QStringLiteral("CBankzrChooseDlg"),
         {"307640519001", "307640519002", "307640519003"}, QStringLiteral("dtacceptoracc.txt")},
        {"e-bill acceptors, own bank set", acceptor, QStringLiteral("307640519999"), QStringLiteral("CBankzrChooseDlg"),
         {"307640519005"}, QStringLiteral("dtacceptoracc.txt")},
        {"bill-pool drawers: every ordinary bank", [] { return std::make_unique<CAccountOfTicketDrawerList>(); },
         QStringLiteral("307640519999"), QStringLiteral("CBankChooseDlg"),
         {"307640519001", "307640519002", "307640519003", "307640519005"}, QStringLiteral("draweracc.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = qf::AppSettings();
        // The key is removed as well as set, so a value stored by an earlier case cannot carry
        // into a case that expects it unset.
        if (c.ownBankSetting.isEmpty())
            settings->remove(QStringLiteral("OwnBankNo"));
        else
            settings->setValue(QStringLiteral("OwnBankNo"), c.ownBankSetting);
        settings->sync();

        std::unique_ptr<CRosterPageDlg> page = c.make();
        // The page is shown so that the chooser opened from it becomes the active modal widget the
        // timer looks for.
        page->resize(1000, 600);
        page->show();
        const qf::test::RosterControls ui(page.get());
        ui.Click(1333);
        ui.SetText(1399, QStringLiteral("6222001"));
        ui.SetText(1400, QStringLiteral("甲公司"));

        QString opened;
        QStringList offered;
        const QString pick = c.offered.last();
        // Queued before the click, this runs inside the modal chooser's own event loop once 1412
        // opens it. That is why it can capture locals by reference. An ASSERT inside it only
        // leaves the lambda; the EXPECTs after the click still report a missing chooser as empty
        // results.
        QTimer::singleShot(0, [&opened, &offered, pick] {
            auto* chooser = qobject_cast<CTableChooseDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            opened = chooser->objectName();
            qf::test::ChooserDriver driver(*chooser);
            driver.press("1420", QString(), QStringLiteral("澜屿银行"));
            offered = driver.numbers();
            // indexOf yields a qsizetype, narrowed for SetItemSelected. A pick missing from the
            // list gives -1, and then the EXPECT on offered fails.
            driver.list()->SetItemSelected(static_cast<int>(offered.indexOf(pick)), true);
            driver.click("1");
            // If pressing "1" did not close the chooser, it is rejected so its modal loop ends and
            // ui.Click(1412) can return.
            if (chooser->isVisible())
                chooser->reject();
        });
        ui.Click(1412);
        EXPECT_EQ(opened, c.chooser);
        EXPECT_EQ(offered, c.offered);
        const QString bank = BankTable().findByKey(pick)->bankName;
        EXPECT_EQ(ui.Text(1401), bank);
        EXPECT_EQ(ui.Text(1515), pick);
        ui.Click(1334);
        EXPECT_TRUE(m_prompt->messages().isEmpty());
        // The saved line has a leading and a closing '|' and a CRLF end, in the ANSI encoding. For
        // the second case it is |6222001|甲公司|<bank name>|307640519005| followed by \r\n.
        EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(QStringLiteral("system/") + c.file)),
                  qf::AnsiCodec::encode(QStringLiteral("|6222001|甲公司|") + bank + QLatin1Char('|') + pick
                                        + QStringLiteral("|\r\n")));
        // The first two cases write the same dtacceptoracc.txt. Without this removal, the second
        // case would find the first case's line still in the file.
        QFile::remove(m_app->filePath(QStringLiteral("system/") + c.file));
    }
}

} // namespace
