#include "payment_pages/CInsidePaymentDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

// What the three intra-bank pages share.
SingleEntryTable insideBase()
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.rosterButtonText = QStringLiteral("打开行内往来账户名册");
    t.lookupText = QStringLiteral("查找");
    t.bankQuery = nullptr;
    t.choiceShowsHost = false;
    t.modifyDisablesLists = false;
    return t;
}

SingleEntryTable insidePaymentTable(bool agency)
{
    SingleEntryTable t = insideBase();
    t.className = QStringLiteral("CInsidePaymentDlg");
    t.templateId = 323;
    using K = qf::FormFields::Kind;
    t.listFields = qf::FieldTable(ListColumns({{QStringLiteral("收款账号"), 120, true, K::Digits},
                                               {QStringLiteral("虚拟账号"), 120, true, K::Text, 30},
                                               {QStringLiteral("收款账户名称"), 120},
                                               {QStringLiteral("虚拟账户名称"), 120, false, K::Text, 30},
                                               {QStringLiteral("金额"), 100, false, K::Amount},
                                               {QStringLiteral("用途"), 120},
                                               {QStringLiteral("附言"), 120, false, K::Text, 4}}));
    t.numberWidth = 40;
    t.fields = {
        {.kind = EntryField::Combo, .id = 1003, .label = QStringLiteral("收款账号："), .column = 1, .lookupId = 1361},
        {.kind = EntryField::Edit, .id = 1004, .label = QStringLiteral("虚拟账号："), .column = 2},
        {.kind = EntryField::Combo, .id = 1005, .label = QStringLiteral("收款账户名称："), .column = 3, .lookupId = 1362},
        {.kind = EntryField::Edit, .id = 1011, .label = QStringLiteral("虚拟账户名称："), .column = 4},
        {.kind = EntryField::Amount, .id = 1040, .label = QStringLiteral("金额："), .column = 5},
        {.kind = EntryField::Purpose, .id = 1014, .label = QStringLiteral("用途："), .column = 6, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1013, .label = QStringLiteral("附言："), .column = 7, .maxChars = 20},
    };
    t.amountWordsId = 1041;
    t.checks = {AccountCheck(1), NameCheck(3), AmountCheck(5), RemarkCheck(t.listFields, 7)};
    t.exportChecks = {AccountCheck(1, true), NameCheck(3), AmountCheck(5),
                      RequiredCheck(6, QStringLiteral("请保证用途内容不能为空"))};
    t.searchColumns = {1, 3, 5};
    t.title = QStringLiteral("行内付款");
    KeptRoster(t, qf::InsideRosterTable().page, {1, 2, 3, 4});
    t.printsEmptyList = false;
    t.importKeepsPurpose = true;
    t.newEmptiesLookupLists = true;
    t.controlIds = ControlIds({1015, 1022, 1017, 1023, 1018, 1024, 1019, 1025, 1020, 1026, 1021, 1027, 1016, 1044,
                               1045, 1046, 1043, 1049, 1057, 1050, 1047, 1048, 1033, 1034, 1038, 1039, 1042, 1037});
    if (!agency)
        return t;
    SingleEntryTable twin = AgencyTwin(t, QStringLiteral("CInsideProxyPaymentDlg"), 352, true);
    twin.fields.last().id = 1028;
    twin.textTitle = QStringLiteral("行内代理付款");
    return twin;
}

SingleEntryTable insideCollectionTable()
{
    SingleEntryTable t = insideBase();
    t.className = QStringLiteral("CInsideCollectionDlg");
    t.templateId = 325;
    t.groupTitle = QStringLiteral("付款信息");
    using K = qf::FormFields::Kind;
    t.listFields = qf::FieldTable(ListColumns({{QStringLiteral("付款账号"), 100, true, K::Digits},
                                               {QStringLiteral("付款账户名称"), 100},
                                               {QStringLiteral("金额"), 110, false, K::Amount},
                                               {QStringLiteral("用途"), 120},
                                               {QStringLiteral("附言"), 120, false, K::Text, 4}}));
    t.fields = {
        {.kind = EntryField::Combo, .id = 1177, .label = QStringLiteral("付款账号："), .column = 1, .lookupId = 1364},
        {.kind = EntryField::Combo, .id = 1178, .label = QStringLiteral("付款账户名称："), .column = 2, .lookupId = 1365},
        {.kind = EntryField::Amount, .id = 1179, .label = QStringLiteral("金额："), .column = 3},
        {.kind = EntryField::Purpose, .id = 1181, .label = QStringLiteral("用途："), .column = 4, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1182, .label = QStringLiteral("附言："), .column = 5, .maxChars = 20},
    };
    t.amountColumn = 3;
    t.amountWordsId = 1180;
    t.checks = {AccountCheck(1), NameCheck(2), AmountCheck(3), RemarkCheck(t.listFields, 5)};
    t.exportChecks = {AccountCheck(1, true), NameCheck(2), AmountCheck(3)};
    t.searchColumns = {1, 2, 3};
    t.title = QStringLiteral("行内收款");
    // The shared roster's virtual-account fields stay empty.
    KeptRoster(t, qf::InsideRosterTable().page, {1, 0, 2, 0});
    t.controlIds = ControlIds({1208, 1209, 1203, 1202, 1200, 1201, 1199, 1198, 1196, 1197, 1195, 1210, 1194, 1183,
                               1184, 1185, 1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1205, 1206, 1204, 1207});
    return t;
}

} // namespace

const SingleEntryTable& CInsidePaymentDlg::PageTable()
{
    static const SingleEntryTable table = insidePaymentTable(false);
    return table;
}

CInsidePaymentDlg::CInsidePaymentDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CInsideProxyPaymentDlg::PageTable()
{
    static const SingleEntryTable table = insidePaymentTable(true);
    return table;
}

CInsideProxyPaymentDlg::CInsideProxyPaymentDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CInsideCollectionDlg::PageTable()
{
    static const SingleEntryTable table = insideCollectionTable();
    return table;
}

CInsideCollectionDlg::CInsideCollectionDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
