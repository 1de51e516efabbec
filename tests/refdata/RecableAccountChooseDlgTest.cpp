/*
 * Checks the payee-account chooser: its controls and columns, how SetFilters picks payees from
 * recacc.txt by bank kind and payee type, the format errors that stop a load, the find and back
 * buttons, and what Ok, double click and Cancel hand back. Each test works in a temporary
 * application directory with a scripted prompt, and the payee file is either copied in by
 * useFixture or written as AnsiCodec-encoded bytes. The list is refilled on each showing. After a
 * find or back, its number column counts from 0 instead of 1.
 */
#include "refdata/CRecableAccountChooseDlg.h"

#include "ChooserTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

const QString kAppTitle = QStringLiteral("QuillfastTool");
const QString kFormatError = QStringLiteral("导入文件格式错误，导入失败！");

// The account column of the list, with the row numbers.
QStringList Accounts(const CListControl* list)
{
    // Each entry is the number column and the account column joined by ':', as in "1:3301002".
    QStringList rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        rows << list->GetItemText(r, 0) + QLatin1Char(':') + list->GetItemText(r, 1);
    return rows;
}

class RecableAccountChooseDlgTest : public ::testing::Test {
protected:
    QString payeeFile() const { return m_app.filePath(QStringLiteral("system/recacc.txt")); }

    void useFixture(const QString& name)
    {
        // QFile::copy will not overwrite an existing file, so any earlier payee file is removed
        // first.
        QFile::remove(payeeFile());
        ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("choosers/") + name), payeeFile()));
    }

    static void find(CRecableAccountChooseDlg& dlg, const QString& account, const QString& name)
    {
        // Fills the account and name search fields, then clicks the find button.
        dlg.findChild<QLineEdit*>(QStringLiteral("1404"))->setText(account);
        dlg.findChild<QLineEdit*>(QStringLiteral("1403"))->setText(name);
        qf::test::ClickButton(&dlg, "1420");
    }

    static CListControl* list(CRecableAccountChooseDlg& dlg)
    {
        return dlg.findChild<CListControl*>(QStringLiteral("1410"));
    }

    qf::test::TempAppDirectory m_app;
    qf::ScopedScriptedPrompt m_prompt;
};

} // namespace

TEST_F(RecableAccountChooseDlgTest, HasItsControlsAndColumns)
{
    CRecableAccountChooseDlg dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("CRecableAccountChooseDlg"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("欢迎使用澜屿银行汇笺"));
    for (const char* id : {"1430", "1404", "1428", "1403", "1420", "1409", "1410", "1", "2"})
        EXPECT_NE(dlg.findChild<QWidget*>(QLatin1String(id)), nullptr) << id;
    // The search fields' length limits are 19 for the account and 30 for the name.
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("1404"))->maxLength(), 19);
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("1403"))->maxLength(), 30);
    const QStringList headings{"序号", "收款人账号", "收款人名称", "收款人开户行", "行号",
                               "本行/他行", "收款人类型", "清算行", "收款方式"};
    ASSERT_EQ(list(dlg)->GetColumnCount(), headings.size());
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(list(dlg)->GetColumnHeading(c), headings.at(c)) << c;
    EXPECT_EQ(dlg.ConfirmLeave(), 0);
    EXPECT_EQ(CRecableAccountChooseDlg::PayeeFilePath(), m_app.filePath(QStringLiteral("system/recacc.txt")));
}

TEST_F(RecableAccountChooseDlgTest, EachFilterPairListsExactlyItsPayeesNumberedFromOne)
{
    useFixture(QStringLiteral("recacc.txt"));
    struct Case {
        QString bankKind;
        QString payeeType;
        QStringList rows;
    };
    // Each pair lists only its own payees, numbered from 1 with the first row selected, and
    // m_rowStore keeps one entry per listed row. In local-bank rows the bank number, clearing bank
    // and transfer mode columns stay empty.
    const QList<Case> cases{
        {"本行", "企业",
         {"1|3301002|杭州甲公司|澜屿银行杭州分行||本行|企业||", "2|3301005|杭州丙公司|澜屿银行宁波分行||本行|企业||",
          "3|3301008|宁波丁厂|澜屿银行宁波分行||本行|企业||"}},
        {"本行", "个人", {"1|6222001|张三|澜屿银行杭州分行||本行|个人||"}},
        {"他行", "企业", {"1|1100004|北京乙公司|中国建设银行北京分行|105100000002|他行|企业|105100000017|普通"}},
        // A transfer mode code other than 0 and 1 stands as it is; the blank
        // line before it ends nothing.
        {"他行", "个人",
         {"1|6228003|李四|中国工商银行北京分行|102100000001|他行|个人|102100099996|超级网银",
          "2|6217006|王五|招商银行上海分行|308290003001|他行|个人|308290003011|7"}},
        // Codes other than 0 and 1 stand as they are: no filter a page sets offers them.
        {"2", "2", {"1|9990007|孙七|未知银行||2|2||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.bankKind + c.payeeType).toStdString());
        CRecableAccountChooseDlg dlg;
        dlg.SetFilters(c.bankKind, c.payeeType);
        dlg.show();
        EXPECT_EQ(qf::test::ChooserRows(list(dlg)), c.rows);
        EXPECT_EQ(dlg.m_strRowCount, QString::number(c.rows.size()));
        EXPECT_EQ(list(dlg)->GetFirstSelected(), 0);
        EXPECT_EQ(dlg.m_rowStore.size(), c.rows.size());
    }
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(RecableAccountChooseDlgTest, FormatErrorsStopTheLoadWithTheirCaptions)
{
    struct Case {
        QString fixture;
        QStringList accounts;
        QString caption;
        QString message = kFormatError;
    };
    // ImportTxt returns -4 for each case and keeps the rows read before the bad line. Exactly one
    // box is shown, and its caption differs by case.
    const QList<Case> cases{
        // The payee roster's own rule on every line: eight or nine '|'.
        {"recacc-bad-line2.txt", {"1:3301002"}, kAppTitle},
        // Lines are counted, not the payees the filters let through.
        {"recacc-bad-after-filtered.txt", {"1:3301002"}, QStringLiteral("提示")},
        // A later line with too many '|' is named: a field would be lost.
        {"recacc-bad-after-two.txt", {"1:3301002", "2:3301005"}, QStringLiteral("提示"),
         QStringLiteral("第3行文件格式错误,导入失败!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        m_prompt->clear();
        useFixture(c.fixture);
        CRecableAccountChooseDlg dlg;
        dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("企业"));
        // The load is called directly so its return value can be checked; the listed count goes to
        // m_strRowCount.
        EXPECT_EQ(dlg.ImportTxt(list(dlg), CRecableAccountChooseDlg::PayeeFilePath(), 0, &dlg.m_strRowCount, nullptr),
                  -4);
        EXPECT_EQ(Accounts(list(dlg)), c.accounts);
        ASSERT_EQ(m_prompt->calls().size(), 1);
        EXPECT_EQ(m_prompt->calls().at(0).text, c.message);
        EXPECT_EQ(m_prompt->calls().at(0).caption, c.caption);
    }
}

TEST_F(RecableAccountChooseDlgTest, OverLongLineIsAFormatErrorNamingItsLine)
{
    // A line with the usual nine '|' whose only fault is a 1100-byte name.
    const QByteArray longPayee = "|9|" + QByteArray(1100, 'x') + "||1|0|||";
    struct Case {
        const char* label;
        QByteArray bytes;
        QStringList accounts;
        QString message; // the line as an editor counts it, blank lines included
    };
    const QList<Case> cases{
        {"CR LF",
         qf::AnsiCodec::encode(QStringLiteral("|1|甲|行||1|0|||\r\n\r\n")) + longPayee
             + qf::AnsiCodec::encode(QStringLiteral("\r\n|3|丙|行||1|0|||\r\n")),
         {"1:1"}, QStringLiteral("第3行文件格式错误,导入失败!")},
        {"a bare LF", qf::AnsiCodec::encode(QStringLiteral("|1|甲|行||1|0|||\n\n|2|乙|行||1|0|||\n")) + longPayee + "\n",
         {"1:1", "2:2"}, QStringLiteral("第4行文件格式错误,导入失败!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_prompt->clear();
        qf::test::WriteBytes(payeeFile(), c.bytes);
        CRecableAccountChooseDlg dlg;
        dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("企业"));
        dlg.show();
        EXPECT_EQ(Accounts(list(dlg)), c.accounts);
        EXPECT_EQ(m_prompt->messages(), QStringList{c.message});
    }
}

TEST_F(RecableAccountChooseDlgTest, FindMatchesTheWholeQueryAndBackRestoresAllCountingFromZero)
{
    useFixture(QStringLiteral("recacc.txt"));
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("企业"));
    dlg.show();

    struct Case {
        QString account;
        QString name;
        QStringList accounts;
    };
    // Matching uses the whole query as a substring: "甲公司" finds 杭州甲公司, but "丙甲" and "25" find
    // nothing even though each character occurs somewhere, such as 2 in 3301002 and 5 in 3301005.
    const QList<Case> cases{
        // The query as a whole, never its characters one by one.
        {"", "甲公司", {"0:3301002"}},
        {"", "丙甲", {}},
        {"25", "", {}},
        {"3301", "", {"0:3301002", "1:3301005", "2:3301008"}},
        // Both given: both tests.
        {"8", "丁", {"0:3301008"}},
        {"8", "甲", {}},
        {"9", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.account + c.name).toStdString());
        find(dlg, c.account, c.name);
        EXPECT_EQ(Accounts(list(dlg)), c.accounts);
    }
    // The back button lists every payee of the load again, numbered from 0 like the find results.
    qf::test::ClickButton(&dlg, "1409");
    EXPECT_EQ(Accounts(list(dlg)), (QStringList{"0:3301002", "1:3301005", "2:3301008"}));
    EXPECT_EQ(qf::test::ChooserRows(list(dlg)).at(0), QStringLiteral("0|3301002|杭州甲公司|澜屿银行杭州分行||本行|企业||"));
    EXPECT_TRUE(m_prompt->calls().isEmpty());

    // Nothing to search for: a message, and the list stays as it is.
    find(dlg, QString(), QString());
    ASSERT_EQ(m_prompt->calls().size(), 1);
    EXPECT_EQ(m_prompt->calls().at(0).text, QStringLiteral("请输入查询条件"));
    EXPECT_EQ(m_prompt->calls().at(0).caption, kAppTitle);
    // The empty query leaves the list as it was: the three rows restored by back.
    EXPECT_EQ(list(dlg)->GetItemCount(), 3);
}

TEST_F(RecableAccountChooseDlgTest, OkWithoutSelectionKeepsTheDialogOpenWithEmptyResults)
{
    useFixture(QStringLiteral("recacc.txt"));
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("他行"), QStringLiteral("个人"));
    dlg.open();
    list(dlg)->ClearSelection();
    // Stale values show that Ok without a selection clears the results while the dialog stays
    // open.
    dlg.m_strAccount = QStringLiteral("stale");
    dlg.m_strTransferMode = QStringLiteral("stale");
    qf::test::ClickButton(&dlg, "1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_strAccount.isEmpty());
    EXPECT_TRUE(dlg.m_strTransferMode.isEmpty());
    qf::test::ClickButton(&dlg, "2");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(RecableAccountChooseDlgTest, OkHandsBackTheSevenResultsOfTheSelectedRow)
{
    useFixture(QStringLiteral("recacc.txt"));
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("他行"), QStringLiteral("个人"));
    dlg.open();
    // Row 0 under 他行/个人 is the 6228003 payee; Ok fills all seven result members from it.
    list(dlg)->SetItemSelected(0, true);
    qf::test::ClickButton(&dlg, "1");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strAccount, QStringLiteral("6228003"));
    EXPECT_EQ(dlg.m_strAccountName, QStringLiteral("李四"));
    EXPECT_EQ(dlg.m_strBankName, QStringLiteral("中国工商银行北京分行"));
    EXPECT_EQ(dlg.m_strBankNo, QStringLiteral("102100000001"));
    EXPECT_EQ(dlg.m_strPayeeType, QStringLiteral("个人"));
    EXPECT_EQ(dlg.m_strClearingBankNo, QStringLiteral("102100099996"));
    EXPECT_EQ(dlg.m_strTransferMode, QStringLiteral("超级网银"));

    QString account, name, bank, type, clearing, mode;
    // The six-pointer form returns payee type and transfer mode. The five-pointer form below puts
    // the bank number in its fourth argument instead.
    dlg.GetChosenPayee(&account, &name, &bank, &type, &clearing, &mode);
    EXPECT_EQ((QStringList{account, name, bank, type, clearing, mode}),
              (QStringList{"6228003", "李四", "中国工商银行北京分行", "个人", "102100099996", "超级网银"}));
    QString bankNo;
    dlg.GetChosenPayee(&account, &name, &bank, &bankNo, &clearing);
    EXPECT_EQ(bankNo, QStringLiteral("102100000001"));
}

TEST_F(RecableAccountChooseDlgTest, DoubleClickPicksTheRowFoundBySearch)
{
    useFixture(QStringLiteral("recacc.txt"));
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("企业"));
    dlg.open();
    find(dlg, QString(), QStringLiteral("丁"));
    // After the search, row 0 is 3301008, the third payee of the full list, so the pick follows
    // the list as shown. That payee is local-bank, so its transfer mode is empty.
    qf::test::DoubleClickCell(list(dlg), 0, 2);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strAccount, QStringLiteral("3301008"));
    EXPECT_EQ(dlg.m_strAccountName, QStringLiteral("宁波丁厂"));
    EXPECT_TRUE(dlg.m_strTransferMode.isEmpty());
}

TEST_F(RecableAccountChooseDlgTest, EachShowingReadsTheFileAfresh)
{
    useFixture(QStringLiteral("recacc.txt"));
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("企业"));
    // A choose mode set before showing is back to 0 after one show and hide.
    dlg.m_bChooseMode = 1;
    dlg.show();
    dlg.hide();
    EXPECT_EQ(dlg.m_bChooseMode, 0);
    // A blank line ends nothing: the payee after it is listed too.
    qf::test::WriteBytes(payeeFile(), qf::AnsiCodec::encode(QStringLiteral(
                                          "|3301100|新公司|澜屿银行||1|0|||\r\n\r\n|3301101|新公司二|澜屿银行||1|0|||\r\n")));
    // The second show reads the rewritten file, where codes 1 and 0 match the filters 本行 and 企业.
    dlg.show();
    EXPECT_EQ(Accounts(list(dlg)), (QStringList{"1:3301100", "2:3301101"}));
    // 返回 shows the payees of this load only.
    qf::test::ClickButton(&dlg, "1409");
    EXPECT_EQ(Accounts(list(dlg)), (QStringList{"0:3301100", "1:3301101"}));
}

TEST_F(RecableAccountChooseDlgTest, MissingFileGivesAnEmptyListAndOnlyCancelEndsIt)
{
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("企业"));
    dlg.open();
    EXPECT_EQ(list(dlg)->GetItemCount(), 0);
    qf::test::ClickButton(&dlg, "1");
    EXPECT_TRUE(dlg.isVisible());
    qf::test::ClickButton(&dlg, "2");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

// The roster page reads ten thousand payees and keeps the rest unread; the
// chooser writes nothing and offers them all, without a word of a limit.
TEST_F(RecableAccountChooseDlgTest, OffersThePayeesPastThePagesLimitToo)
{
    QByteArray bytes;
    const QByteArray line = qf::AnsiCodec::encode(QStringLiteral("|6222|张三|澜屿银行||1|1|||\r\n"));
    // Payees left out by the filters are not offered.
    bytes += qf::AnsiCodec::encode(QStringLiteral("|3301|甲公司|澜屿银行||1|0|||\r\n"));
    // Writes 10001 copies of a line with codes 1 and 1, which 本行/个人 lets through, after one line
    // with 1 and 0, which it leaves out. ImportTxt returns the listed count, 10001, and the last
    // row, at index 10000, is numbered 10001.
    for (int i = 0; i < 10001; ++i)
        bytes += line;
    qf::test::WriteBytes(payeeFile(), bytes);
    CRecableAccountChooseDlg dlg;
    dlg.SetFilters(QStringLiteral("本行"), QStringLiteral("个人"));
    QString count;
    EXPECT_EQ(dlg.ImportTxt(list(dlg), CRecableAccountChooseDlg::PayeeFilePath(), 0, &count, nullptr), 10001);
    EXPECT_EQ(count, QStringLiteral("10001"));
    EXPECT_EQ(list(dlg)->GetItemCount(), 10001);
    EXPECT_EQ(list(dlg)->GetItemText(10000, 0), QStringLiteral("10001"));
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}
