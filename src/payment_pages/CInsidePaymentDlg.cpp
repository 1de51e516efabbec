/*
 * Builds the tables of the three intra-bank pages (payment, proxy payment, collection), each of
 * which CSingleEntryPage turns into a working page. All three start from insideBase, which itself
 * copies the quick page's table, so any setting not overridden here comes from CQuickPageDlg. The
 * proxy table is the finished payment table passed through AgencyTwin. Each page class builds its
 * table once and hands it to CSingleEntryPage in its constructor.
 */
#include "payment_pages/CInsidePaymentDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

// What the three intra-bank pages share.
SingleEntryTable insideBase()
{
    // This is a copy: a later change to CQuickPageDlg's table reaches all three pages, except
    // where a value is set below.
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
    using F = CInsidePaymentDlg;
    // Each column ties a heading and width in the record list to its entry control and label. The
    // account column keeps digits only and checks with the account rule.
    t.listFields = qf::FieldTable(ListColumns({
        {.heading = QStringLiteral("收款账号"), .width = 120, .control = 1003, .label = QStringLiteral("收款账号："),
         .digits = true, .kind = K::Digits, .rule = AccountRule()},
        // Typed up to 30; a longer text read from a file comes back whole.
        {.heading = QStringLiteral("虚拟账号"), .width = 120, .control = 1004, .label = QStringLiteral("虚拟账号："),
         .digits = true, .typed = 30},
        {.heading = QStringLiteral("收款账户名称"), .width = 120, .control = 1005,
         .label = QStringLiteral("收款账户名称："), .rule = NameRule()},
        {.heading = QStringLiteral("虚拟账户名称"), .width = 120, .control = 1011,
         .label = QStringLiteral("虚拟账户名称："), .typed = 30},
        {.heading = QStringLiteral("金额"), .width = 100, .control = 1040, .label = QStringLiteral("金额："),
         .kind = K::Amount},
        {.heading = QStringLiteral("用途"), .width = 120, .control = 1014, .label = QStringLiteral("用途："),
         .rule = RequiredRule(QStringLiteral("请保证用途内容不能为空"))},
        {.heading = QStringLiteral("附言"), .width = 120, .control = 1013, .label = QStringLiteral("附言："), .limit = 4,
         .typed = 20, .rule = RemarkRule()},
    }));
    t.numberWidth = 40;
    // The entry fields follow the columns one for one. Account and name are combos with their own
    // lookup lists (1361, 1362), and with clearedByNew false 用途 is left as it is when a new entry
    // begins.
    t.fields = {
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1361},
        {.field = F::VirtualAccount},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1362},
        {.field = F::VirtualName},
        {.field = F::Amount},
        {.kind = EntryField::Purpose, .field = F::Purpose, .clearedByNew = false},
        {.field = F::Remark},
    };
    t.amountField = F::Amount;
    t.amountWordsId = 1041;
    // 用途 is required only before the workbook export.
    t.checks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Remark)};
    // Before the workbook export, 用途 is checked in place of 附言. The collection page's export
    // checks neither of them.
    t.exportChecks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Purpose)};
    t.searchAccount = F::Account;
    t.searchName = F::Name;
    t.searchAmount = F::Amount;
    t.title = QStringLiteral("行内付款");
    // The payment pages keep the shared intra-bank roster, and its four roster fields map in order
    // to account, virtual account, name and virtual name.
    KeptRoster(t, qf::InsideRosterTable().page, {F::Account, F::VirtualAccount, F::Name, F::VirtualName});
    t.printsEmptyList = false;
    t.importKeepsPurpose = true;
    // Only the payment tables set this. The collection table keeps whatever the quick page's table
    // holds.
    t.newEmptiesLookupLists = true;
    // The control ids that the shared page code looks up for its buttons, search controls, totals
    // and the two lists.
    t.ids = {.btnNew = 1015, .btnOk = 1022, .btnModify = 1017, .btnCancel = 1023, .btnDelete = 1018, .btnPrint = 1024,
             .btnImportTxt = 1019, .btnExportTxt = 1025, .btnImportExcel = 1020, .btnExportExcel = 1026,
             .btnExit = 1021, .btnAddToRoster = 1027, .btnRoster = 1016,
             .radioAccount = 1044, .radioName = 1045, .radioAmount = 1046,
             .editSearch = 1043, .editLower = 1049, .labelTo = 1057, .editUpper = 1050,
             .radioExact = 1047, .radioPartial = 1048, .btnFind = 1033, .btnBack = 1034,
             .totalCount = 1038, .totalSum = 1039, .recordList = 1042, .resultList = 1037};
    // The plain payment page stops here. The agency variant below inherits every setting above.
    if (!agency)
        return t;
    // AgencyTwin derives the proxy page from the finished payment table, with its own class name
    // and template 352 and with F::Code added. Only its text title is set after that.
    SingleEntryTable twin = AgencyTwin(t, F::Code, QStringLiteral("CInsideProxyPaymentDlg"), 352, true, 120, 1028);
    twin.textTitle = QStringLiteral("行内代理付款");
    return twin;
}

SingleEntryTable insideCollectionTable()
{
    SingleEntryTable t = insideBase();
    t.className = QStringLiteral("CInsideCollectionDlg");
    t.templateId = 325;
    // The rows of this page name the payer, so the group is titled for the paying side.
    t.groupTitle = QStringLiteral("付款信息");
    using K = qf::FormFields::Kind;
    using F = CInsideCollectionDlg;
    // Unlike the payment table, 用途 has no required rule here, and there are no virtual-account
    // columns.
    t.listFields = qf::FieldTable(ListColumns({
        {.heading = QStringLiteral("付款账号"), .width = 100, .control = 1177, .label = QStringLiteral("付款账号："),
         .digits = true, .kind = K::Digits, .rule = AccountRule()},
        {.heading = QStringLiteral("付款账户名称"), .width = 100, .control = 1178,
         .label = QStringLiteral("付款账户名称："), .rule = NameRule()},
        {.heading = QStringLiteral("金额"), .width = 110, .control = 1179, .label = QStringLiteral("金额："),
         .kind = K::Amount},
        {.heading = QStringLiteral("用途"), .width = 120, .control = 1181, .label = QStringLiteral("用途：")},
        {.heading = QStringLiteral("附言"), .width = 120, .control = 1182, .label = QStringLiteral("附言："), .limit = 4,
         .typed = 20, .rule = RemarkRule()},
    }));
    t.fields = {
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1364},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1365},
        {.field = F::Amount},
        {.kind = EntryField::Purpose, .field = F::Purpose, .clearedByNew = false},
        {.field = F::Remark},
    };
    t.amountField = F::Amount;
    t.amountWordsId = 1180;
    t.checks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Remark)};
    // The export repeats the entry checks except 附言, and it adds no 用途 check.
    t.exportChecks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount)};
    t.searchAccount = F::Account;
    t.searchName = F::Name;
    t.searchAmount = F::Amount;
    t.title = QStringLiteral("行内收款");
    // The shared roster's virtual-account fields stay empty.
    KeptRoster(t, qf::InsideRosterTable().page, {F::Account, 0, F::Name, 0});
    // The same set of control ids as the payment page, with this page's own numbers.
    t.ids = {.btnNew = 1208, .btnOk = 1209, .btnModify = 1203, .btnCancel = 1202, .btnDelete = 1200, .btnPrint = 1201,
             .btnImportTxt = 1199, .btnExportTxt = 1198, .btnImportExcel = 1196, .btnExportExcel = 1197,
             .btnExit = 1195, .btnAddToRoster = 1210, .btnRoster = 1194,
             .radioAccount = 1183, .radioName = 1184, .radioAmount = 1185,
             .editSearch = 1186, .editLower = 1187, .labelTo = 1188, .editUpper = 1189,
             .radioExact = 1190, .radioPartial = 1191, .btnFind = 1192, .btnBack = 1193,
             .totalCount = 1205, .totalSum = 1206, .recordList = 1204, .resultList = 1207};
    return t;
}

} // namespace

const SingleEntryTable& CInsidePaymentDlg::PageTable()
{
    // The function-local static is built on the first call only, and every page object shares it
    // from then on.
    static const SingleEntryTable table = insidePaymentTable(false);
    return table;
}

// The page gets its whole behaviour from the table. This class adds nothing of its own here.
CInsidePaymentDlg::CInsidePaymentDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CInsideProxyPaymentDlg::PageTable()
{
    // The proxy table is built apart from the payment one, so both can live side by side.
    static const SingleEntryTable table = insidePaymentTable(true);
    return table;
}

CInsideProxyPaymentDlg::CInsideProxyPaymentDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CInsideCollectionDlg::PageTable()
{
    // Built once on first use and shared by every collection page.
    static const SingleEntryTable table = insideCollectionTable();
    return table;
}

CInsideCollectionDlg::CInsideCollectionDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
