#include "payment_pages/CUrgentPageDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

SingleEntryTable urgentTable(bool agency)
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("CUrgentPageDlg");
    t.templateId = 330;
    t.listFields = WithLimit(t.listFields, 7, 10);
    t.fields = {
        {.kind = EntryField::Combo, .id = 1073, .label = QStringLiteral("收款账号："), .column = 1, .lookupId = 1377},
        {.kind = EntryField::Combo, .id = 1074, .label = QStringLiteral("收款账户名称："), .column = 2, .lookupId = 1346,
         .lookupCaption = agency ? QString() : QStringLiteral("提示")},
        {.kind = EntryField::BankName, .id = 1109, .label = QStringLiteral("收款银行名称："), .column = 4},
        {.kind = EntryField::Edit, .id = 1075, .label = QStringLiteral("收款银行行号："), .column = 3},
        {.kind = EntryField::Amount, .id = 1078, .label = QStringLiteral("金额："), .column = 5},
        {.kind = EntryField::Purpose, .id = 1079, .label = QStringLiteral("用途："), .column = 6, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1080, .label = QStringLiteral("附言："), .column = 7, .maxChars = 20},
    };
    t.amountWordsId = 1077;
    t.checks = {AccountCheck(1), NameCheck(2), RequiredCheck(3, QStringLiteral("请输入收款银行行号")), AmountCheck(5),
                RemarkCheck(t.listFields, 7)};
    t.exportChecks = {AccountCheck(1, true), NameCheck(2), AmountCheck(5)};
    t.title = QStringLiteral("实时转账");
    t.printTitle = QStringLiteral("人行清算");
    KeptRoster(t, qf::UrgentRosterTable().page, {1, 2, 3, 4});
    t.bankQuery = nullptr;
    t.bankNames = &TorgentBankNames;
    t.bankNoOfName = &TorgentBankNo;
    t.bankNoColumn = 3;
    t.exitEndsPage = false;
    t.normaliseAmountOnLeave = false;
    t.controlIds = ControlIds({1089, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1108, 1100, 1081,
                               1082, 1083, 1084, 1107, 1087, 1088, 1085, 1086, 1101, 1102, 1103, 1104, 1105, 1106});
    if (!agency)
        return t;
    SingleEntryTable twin = AgencyTwin(t, QStringLiteral("CUrgentProxyPageDlg"), 354, true);
    twin.fields.last().id = 1380;
    return twin;
}

} // namespace

const SingleEntryTable& CUrgentPageDlg::PageTable()
{
    static const SingleEntryTable table = urgentTable(false);
    return table;
}

CUrgentPageDlg::CUrgentPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CUrgentProxyPageDlg::PageTable()
{
    static const SingleEntryTable table = urgentTable(true);
    return table;
}

CUrgentProxyPageDlg::CUrgentProxyPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
