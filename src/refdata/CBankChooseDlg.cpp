#include "refdata/CBankChooseDlg.h"

QList<BankRecord> g_bankResults;
QList<BankRecord> g_ownBankResults;
QString g_bankKindFilter;
QString g_ownBankKindFilter;
QString g_ownBankClearingFilter;

namespace {

using BankSource = qf::ChooserSourceOf<qf::BankRecordTable, BankRecord>;

const QString kTitle = QStringLiteral("欢迎使用澜屿银行汇笺");
const QString kEmptyTable = QStringLiteral("联行号列表为空，请先导入支付系统列表文件再使用查询功能!");

qf::TableChooserLook bankLook(int templateId, const QString& caption, int heightUnits)
{
    return {templateId,
            caption,
            316,
            heightUnits,
            QStringLiteral("行名:"),
            QStringLiteral("行号:"),
            QStringLiteral("行号"),
            QStringLiteral("行名"),
            kEmptyTable};
}

} // namespace

CBankChooseDlg::CBankChooseDlg()
    : CTableChooseDlg(bankLook(366, kTitle, 183),
                      std::make_unique<BankSource>(qf::RefTable::Banks, &BankTable, &g_bankResults,
                                                   &BankRecord::bankNo, &BankRecord::bankName,
                                                   [](const BankRecord& record) {
                                                       return record.kind == g_bankKindFilter;
                                                   }))
{
    setObjectName(QStringLiteral("CBankChooseDlg"));
}

CBankzrChooseDlg::CBankzrChooseDlg()
    : CTableChooseDlg(bankLook(410, QStringLiteral("Dialog"), 182),
                      std::make_unique<BankSource>(qf::RefTable::OwnBanks, &OwnBankTable, &g_ownBankResults,
                                                   &BankRecord::bankNo, &BankRecord::bankName,
                                                   [](const BankRecord& record) {
                                                       return record.kind == g_ownBankKindFilter
                                                           && record.clearingBankNo == g_ownBankClearingFilter;
                                                   }))
{
    setObjectName(QStringLiteral("CBankzrChooseDlg"));
}
