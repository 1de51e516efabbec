/*
 * Builds the field table for the same-town exchange payment page and its agency twin, and gives
 * each page class its table. normalTable starts from the quick page's table and replaces the class
 * name, template, list columns, entry fields, checks, roster, clearing-house look-up and control
 * ids. With the agency flag set, the finished table is then passed through AgencyTwin. Each
 * PageTable keeps its table in a function-local static, so the table is built once on first use
 * and every instance of that page shares it by reference.
 */
#include "payment_pages/CNormalPageDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

SingleEntryTable normalTable(bool agency)
{
    // Any member not set below keeps the quick page's value, so a change to the quick table
    // reaches this page too.
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("CNormalPageDlg");
    t.templateId = 332;
    using K = qf::FormFields::Kind;
    using F = CNormalPageDlg;
    // The nine columns are listed in the same order as CNormalPageDlg's Field enum, from account
    // through remark; Code is not among them.
    t.listFields = qf::FieldTable(ListColumns({
        {.heading = QStringLiteral("收款账号"), .width = 100, .control = 1142, .label = QStringLiteral("收款账号："),
         .digits = true, .kind = K::Digits, .rule = AccountRule()},
        {.heading = QStringLiteral("收款账户名称"), .width = 100, .control = 1143,
         .label = QStringLiteral("收款账户名称："), .rule = NameRule()},
        {.heading = QStringLiteral("交换所号"), .width = 110, .control = 1144, .label = QStringLiteral("交换所号："),
         .digits = true, .rule = RequiredRule(QStringLiteral("请输入交换所号"))},
        {.heading = QStringLiteral("交换所名称"), .width = 110, .control = 1145, .label = QStringLiteral("交换所名称：")},
        {.heading = QStringLiteral("交换所银行行号"), .width = 100, .control = 1036, .label = QStringLiteral("银行行号："),
         .digits = true, .rule = RequiredRule(QStringLiteral("请输入银行行号"))},
        {.heading = QStringLiteral("交换所银行名称"), .width = 120, .control = 1037, .label = QStringLiteral("银行名称：")},
        {.heading = QStringLiteral("金额"), .width = 120, .control = 1146, .label = QStringLiteral("金额："),
         .kind = K::Amount},
        {.heading = QStringLiteral("用途"), .width = 100, .control = 1148, .label = QStringLiteral("用途：")},
        {.heading = QStringLiteral("附言"), .width = 100, .control = 1149, .label = QStringLiteral("附言："), .limit = 4,
         .typed = 20, .rule = RemarkRule()},
    }));
    // Entry order matches the columns. The house number's look-up id is the same 1354 as
    // bankQueryId below. Purpose survives 新增, so consecutive records reuse it.
    t.fields = {
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1358},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1357},
        {.field = F::HouseNo, .lookupId = 1354},
        {.field = F::HouseName},
        {.field = F::BankNo},
        {.field = F::BankName},
        {.field = F::Amount},
        {.kind = EntryField::Purpose, .field = F::Purpose, .clearedByNew = false},
        {.field = F::Remark},
    };
    t.amountField = F::Amount;
    t.amountWordsId = 1147;
    // Only entry checks the house and bank numbers; the export checks on the next line leave out
    // both, so a listed row lacking them can still be exported.
    t.checks = {RuleCheck(F::Account), RuleCheck(F::Name),    RuleCheck(F::HouseNo),
                RuleCheck(F::BankNo),  AmountCheck(F::Amount), RuleCheck(F::Remark)};
    t.exportChecks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Remark)};
    t.searchAccount = F::Account;
    t.searchName = F::Name;
    t.searchAmount = F::Amount;
    t.title = QStringLiteral("同城票交");
    // The roster keeps the payee and all four clearing fields, but not the amount, purpose or
    // remark.
    KeptRoster(t, qf::NormalRosterTable().page, {F::Account, F::Name, F::HouseNo, F::HouseName, F::BankNo, F::BankName});
    t.lookupText = QStringLiteral("查找");
    // The clearing-house query fills these four fields together, so a chosen house arrives with
    // its bank.
    t.bankQuery = &RunClearingHouseQuery;
    t.bankQueryFields = {F::HouseNo, F::HouseName, F::BankNo, F::BankName};
    t.bankQueryId = 1354;
    t.bankQueryText = QStringLiteral("查找");
    t.exitEndsPage = false;
    t.ids = {.btnNew = 1162, .btnOk = 1163, .btnModify = 1164, .btnCancel = 1165, .btnDelete = 1166, .btnPrint = 1167,
             .btnImportTxt = 1168, .btnExportTxt = 1169, .btnImportExcel = 1170, .btnExportExcel = 1171,
             .btnExit = 1172, .btnAddToRoster = 1341, .btnRoster = 1173,
             .radioAccount = 1150, .radioName = 1151, .radioAmount = 1152,
             .editSearch = 1176, .editLower = 1157, .labelTo = 1158, .editUpper = 1159,
             .radioExact = 1153, .radioPartial = 1154, .btnFind = 1174, .btnBack = 1175,
             .totalCount = 1160, .totalSum = 1161, .recordList = 1155, .resultList = 1156};
    // The plain page takes the table as built; the twin below is derived from the same finished
    // table, so every setting above reaches both pages.
    if (!agency)
        return t;
    SingleEntryTable twin = AgencyTwin(t, F::Code, QStringLiteral("CNormalProxyPageDlg"), 355, true, 100, 1381);
    return twin;
}

} // namespace

const SingleEntryTable& CNormalPageDlg::PageTable()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // call at once.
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
