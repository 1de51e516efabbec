/*
 * Checks the payer-account chooser against a fixture payer file copied into a temporary
 * application directory. It covers the controls and column headings, the rows listed on opening,
 * how Ok, double click and Cancel hand back or withhold the chosen row, and the behaviour without
 * the file or with a malformed one. A scripted prompt records every box, so the tests can assert
 * that none appeared.
 */
#include "refdata/CPaymentAccountChooseDlg.h"

#include "ChooserTestSupport.h"
#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class PaymentAccountChooseDlgTest : public ::testing::Test {
protected:
    // The chooser reads system/payacc.txt under the temporary application directory, as the
    // PayerFilePath check confirms.
    QString payerFile() const { return m_app.filePath(QStringLiteral("system/payacc.txt")); }

    void useFixture()
    {
        // QFile::copy fails if the target already exists, so each test calls this at most once on
        // its fresh directory.
        ASSERT_TRUE(QFile::copy(qf::test::FixturePath(QStringLiteral("choosers/payacc.txt")), payerFile()));
    }

    static CListControl* list(CPaymentAccountChooseDlg& dlg)
    {
        return dlg.findChild<CListControl*>(QStringLiteral("1406"));
    }

    qf::test::TempAppDirectory m_app;
    qf::ScopedScriptedPrompt m_prompt;
};

} // namespace

TEST_F(PaymentAccountChooseDlgTest, ListsThePayerFile)
{
    useFixture();
    CPaymentAccountChooseDlg dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("CPaymentAccountChooseDlg"));
    for (const char* id : {"1406", "1", "2"})
        EXPECT_NE(dlg.findChild<QWidget*>(QLatin1String(id)), nullptr) << id;
    EXPECT_EQ(dlg.ConfirmLeave(), 0);
    EXPECT_EQ(CPaymentAccountChooseDlg::PayerFilePath(), payerFile());
    const QStringList headings{"序号", "付款人账号", "付款人名称", "付款人开户行"};
    ASSERT_EQ(list(dlg)->GetColumnCount(), headings.size());
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(list(dlg)->GetColumnHeading(c), headings.at(c)) << c;

    dlg.open();
    // Rows are numbered from 1 in column 0, and the first row is selected after opening.
    EXPECT_EQ(qf::test::ChooserRows(list(dlg)), (QStringList{"1|3301100|杭州付款公司|澜屿银行杭州分行",
                                            "2|3301200|宁波付款公司|澜屿银行宁波分行",
                                            "3|3301300|温州付款公司|澜屿银行温州分行"}));
    EXPECT_EQ(dlg.m_strRowCount, QStringLiteral("3"));
    EXPECT_EQ(list(dlg)->GetFirstSelected(), 0);
    EXPECT_TRUE(m_prompt->calls().isEmpty());
    // The members used while loading are left empty.
    EXPECT_TRUE(dlg.m_strAccount.isEmpty());
}

TEST_F(PaymentAccountChooseDlgTest, OkHandsBackTheThreeResultsOfTheSelectedRow)
{
    useFixture();
    CPaymentAccountChooseDlg dlg;
    dlg.open();
    // Row 1 is the second payer; Ok copies its three fields into the members and into
    // GetChosenPayer's outputs.
    list(dlg)->SetItemSelected(1, true);
    qf::test::ClickButton(&dlg, "1");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    QString account, name, bank;
    dlg.GetChosenPayer(&account, &name, &bank);
    EXPECT_EQ((QStringList{dlg.m_strAccount, dlg.m_strAccountName, dlg.m_strBankName}),
              (QStringList{"3301200", "宁波付款公司", "澜屿银行宁波分行"}));
    EXPECT_EQ((QStringList{account, name, bank}), (QStringList{"3301200", "宁波付款公司", "澜屿银行宁波分行"}));
}

TEST_F(PaymentAccountChooseDlgTest, DoubleClickPicksTheRow)
{
    useFixture();
    CPaymentAccountChooseDlg dlg;
    dlg.open();
    qf::test::DoubleClickCell(list(dlg), 2, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strAccount, QStringLiteral("3301300"));
}

TEST_F(PaymentAccountChooseDlgTest, OkWithoutSelectionKeepsTheDialogOpenWithEmptyResults)
{
    useFixture();
    CPaymentAccountChooseDlg dlg;
    dlg.open();
    list(dlg)->ClearSelection();
    // The stale value shows that Ok without a selection clears the results, even though the dialog
    // stays open.
    dlg.m_strBankName = QStringLiteral("stale");
    qf::test::ClickButton(&dlg, "1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.m_strBankName.isEmpty());
}

TEST_F(PaymentAccountChooseDlgTest, WithoutTheFileOnlyCancelEndsIt)
{
    // No file is copied here, so the list loads empty and no box appears.
    CPaymentAccountChooseDlg dlg;
    dlg.open();
    EXPECT_EQ(list(dlg)->GetItemCount(), 0);
    qf::test::ClickButton(&dlg, "1");
    EXPECT_TRUE(dlg.isVisible());
    qf::test::ClickButton(&dlg, "2");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}

TEST_F(PaymentAccountChooseDlgTest, MalformedFileStopsWithTheDefaultImportMessage)
{
    // A line of the wrong column count is refused by the default list import.
    qf::test::WriteBytes(payerFile(), qf::AnsiCodec::encode(QStringLiteral("|3301100|杭州付款公司|\r\n")));
    CPaymentAccountChooseDlg dlg;
    dlg.open();
    EXPECT_EQ(list(dlg)->GetItemCount(), 0);
    // Nothing is listed and exactly one box appears, with the default import message.
    EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("导入文件格式错误，导入失败！")});
}
