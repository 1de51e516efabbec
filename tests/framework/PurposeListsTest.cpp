/*
 * Tests check the fixed purpose-text lists and the code map built from them. They cover list sizes
 * and ends, the texts the payroll and transfer lists share, the places where the intra-bank
 * payroll list differs from the plain one, and how LookupPurposeCode answers before and after
 * FillPurposeCodeMap runs. The map is a shared global, so the map test clears it both before and
 * after use.
 */
#include "framework/PurposeLists.h"

#include <gtest/gtest.h>

using namespace qf;

TEST(PurposeLists, HoldTheFixedTextsInOrder)
{
    // The three payroll lists line up index by index with the 17 codes, so all four sizes must
    // match.
    ASSERT_EQ(g_payrollPurposes.size(), 17);
    ASSERT_EQ(g_transferPurposes.size(), 9);
    ASSERT_EQ(g_intraBankPayrollPurposes.size(), 17);
    ASSERT_EQ(g_payrollPurposeCodes.size(), 17);
    EXPECT_EQ(g_payrollPurposes.first(), QStringLiteral("工资"));
    EXPECT_EQ(g_payrollPurposes.last(), QStringLiteral("报销款"));
    EXPECT_EQ(g_transferPurposes.join(QLatin1Char(',')),
              QStringLiteral("贷款,采购款,工资,借款,来往款,还款,差旅费,保证金,运费"));
    for (const QString& shared : {QStringLiteral("工资"), QStringLiteral("借款"), QStringLiteral("差旅费")}) {
        EXPECT_TRUE(g_payrollPurposes.contains(shared));
        EXPECT_TRUE(g_transferPurposes.contains(shared));
    }
    EXPECT_EQ(g_payrollPurposeCodes.first(), QStringLiteral("5001"));
    EXPECT_EQ(g_payrollPurposeCodes.last(), QStringLiteral("5017"));
}

TEST(PurposeLists, IntraBankListDiffersInThreePlaces)
{
    QList<int> differing;
    // Positions are collected 1-based, so index 6 reports as 7; the .at(6), .at(9) and .at(16)
    // checks below read those same three slots.
    for (int i = 0; i < 17; ++i)
        if (g_payrollPurposes.at(i) != g_intraBankPayrollPurposes.at(i))
            differing.append(i + 1);
    EXPECT_EQ(differing, (QList<int>{7, 10, 17}));
    EXPECT_EQ(g_intraBankPayrollPurposes.at(6), QStringLiteral("创造发明奖"));
    EXPECT_EQ(g_intraBankPayrollPurposes.at(9), QStringLiteral("退休金"));
    EXPECT_EQ(g_intraBankPayrollPurposes.at(16), QStringLiteral("保险款"));
}

TEST(PurposeLists, CodeMapLooksUpWholeTexts)
{
    // Clearing first keeps an earlier test from leaving the global map filled.
    g_purposeCodeMap.clear();
    EXPECT_TRUE(LookupPurposeCode(QStringLiteral("工资")).isEmpty()); // empty until filled
    FillPurposeCodeMap();
    EXPECT_EQ(g_purposeCodeMap.size(), 17u);
    EXPECT_EQ(LookupPurposeCode(QStringLiteral("工资")), QStringLiteral("5001"));
    EXPECT_EQ(LookupPurposeCode(QStringLiteral("创造发明奖")), QStringLiteral("5007"));
    EXPECT_EQ(LookupPurposeCode(QStringLiteral("退休金")), QStringLiteral("5010"));
    EXPECT_EQ(LookupPurposeCode(QStringLiteral("保险款")), QStringLiteral("5017"));
    // The map's keys are the intra-bank texts: its seventh, tenth and seventeenth map to 5007,
    // 5010 and 5017. The plain list's last text is replaced in that list, so it has no code.
    EXPECT_TRUE(LookupPurposeCode(QStringLiteral("报销款")).isEmpty());
    // Look-up matches the whole text, so a prefix or a trailing blank finds nothing.
    EXPECT_TRUE(LookupPurposeCode(QStringLiteral("工")).isEmpty());
    EXPECT_TRUE(LookupPurposeCode(QStringLiteral("工资 ")).isEmpty());
    EXPECT_EQ(g_purposeCodeMap.size(), 17u) << "a failed look-up adds nothing";

    // Filling again keeps existing codes.
    g_purposeCodeMap[QStringLiteral("工资")] = QStringLiteral("9999");
    // Filling leaves a key that is already present alone, so the 9999 set above survives.
    FillPurposeCodeMap();
    EXPECT_EQ(LookupPurposeCode(QStringLiteral("工资")), QStringLiteral("9999"));
    // Clear again so later tests do not see the altered code.
    g_purposeCodeMap.clear();
}
