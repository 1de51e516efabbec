/*
 * Builds the member-code chooser from the shared table chooser: its look, and a source over
 * MemberCodeTable showing code and name, unfiltered, whose rows go into g_memberCodeResults.
 */
#include "refdata/CVipCodeChooseDlg.h"

// One list for every instance, so one chooser's search replaces the rows another shows.
QList<qf::MemberCode> g_memberCodeResults;

CVipCodeChooseDlg::CVipCodeChooseDlg()
    : CTableChooseDlg(
        {422, QStringLiteral("欢迎使用澜屿银行汇笺"), 316, 183, QStringLiteral("会员名称："), QStringLiteral("会员代码："),
         QStringLiteral("会员代码"), QStringLiteral("会员名称"),
         QStringLiteral("供应链会员列表为空，请先导入供应链会员代码文件再使用查询功能!")},
        std::make_unique<qf::ChooserSourceOf<qf::MemberCodeMap, qf::MemberCode>>(
            qf::RefTable::MemberCodes, &MemberCodeTable, &g_memberCodeResults, &qf::MemberCode::code,
            &qf::MemberCode::name, nullptr))
{
    setObjectName(QStringLiteral("CVipCodeChooseDlg"));
}
