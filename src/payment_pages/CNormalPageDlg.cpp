#include "payment_pages/CNormalPageDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

SingleEntryTable normalTable(bool agency)
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("CNormalPageDlg");
    t.templateId = 332;
    using K = qf::FormFields::Kind;
    t.listFields = qf::FieldTable(ListColumns({{QStringLiteral("收款账号"), 100, true, K::Digits},
                                               {QStringLiteral("收款账户名称"), 100},
                                               {QStringLiteral("交换所号"), 110, true},
                                               {QStringLiteral("交换所名称"), 110},
                                               {QStringLiteral("交换所银行行号"), 100, true},
                                               {QStringLiteral("交换所银行名称"), 120},
                                               {QStringLiteral("金额"), 120, false, K::Amount},
                                               {QStringLiteral("用途"), 100},
                                               {QStringLiteral("附言"), 100, false, K::Text, 4}}));
    t.fields = {
        {.kind = EntryField::Combo, .id = 1142, .label = QStringLiteral("收款账号："), .column = 1, .lookupId = 1358},
        {.kind = EntryField::Combo, .id = 1143, .label = QStringLiteral("收款账户名称："), .column = 2, .lookupId = 1357},
        {.kind = EntryField::Edit, .id = 1144, .label = QStringLiteral("交换所号："), .column = 3, .lookupId = 1354},
        {.kind = EntryField::Edit, .id = 1145, .label = QStringLiteral("交换所名称："), .column = 4},
        {.kind = EntryField::Edit, .id = 1036, .label = QStringLiteral("银行行号："), .column = 5},
        {.kind = EntryField::Edit, .id = 1037, .label = QStringLiteral("银行名称："), .column = 6},
        {.kind = EntryField::Amount, .id = 1146, .label = QStringLiteral("金额："), .column = 7},
        {.kind = EntryField::Purpose, .id = 1148, .label = QStringLiteral("用途："), .column = 8, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1149, .label = QStringLiteral("附言："), .column = 9, .maxChars = 20},
    };
    t.amountColumn = 7;
    t.amountWordsId = 1147;
    t.checks = {AccountCheck(1),
                NameCheck(2),
                RequiredCheck(3, QStringLiteral("请输入交换所号")),
                RequiredCheck(5, QStringLiteral("请输入银行行号")),
                AmountCheck(7),
                RemarkCheck(t.listFields, 9)};
    t.exportChecks = {AccountCheck(1, true), NameCheck(2), AmountCheck(7), RemarkCheck(t.listFields, 9)};
    t.searchColumns = {1, 2, 7};
    t.title = QStringLiteral("同城票交");
    KeptRoster(t, qf::NormalRosterTable().page, {1, 2, 3, 4, 5, 6});
    t.lookupText = QStringLiteral("查找");
    t.bankQuery = &RunClearingHouseQuery;
    t.bankQueryId = 1354;
    t.bankQueryText = QStringLiteral("查找");
    t.exitEndsPage = false;
    t.controlIds = ControlIds({1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171, 1172, 1341, 1173, 1150,
                               1151, 1152, 1176, 1157, 1158, 1159, 1153, 1154, 1174, 1175, 1160, 1161, 1155, 1156});
    if (!agency)
        return t;
    SingleEntryTable twin = AgencyTwin(t, QStringLiteral("CNormalProxyPageDlg"), 355, true, 100);
    twin.fields.last().id = 1381;
    return twin;
}

} // namespace

const SingleEntryTable& CNormalPageDlg::PageTable()
{
    static const SingleEntryTable table = normalTable(false);
    return table;
}

CNormalPageDlg::CNormalPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CNormalProxyPageDlg::PageTable()
{
    static const SingleEntryTable table = normalTable(true);
    return table;
}

CNormalProxyPageDlg::CNormalProxyPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
