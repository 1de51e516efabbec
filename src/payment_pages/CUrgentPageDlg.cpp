/*
 * Builds the page tables for the real-time transfer single-entry page and its agency twin, and
 * hands each to CSingleEntryPage, which runs the page from the table. urgentTable starts from a
 * copy of the large/small-value page's table. It then replaces the class name, template, list and
 * entry fields, export checks, titles, kept roster, bank lookup and control ids. The agency
 * variant is that same table passed through AgencyTwin with the code field. Each PageTable builds
 * its table on the first call and returns that one object on every later call.
 */
#include "payment_pages/CUrgentPageDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

// agency changes two things: the name combo gets no caption, and the finished table goes through
// AgencyTwin.
SingleEntryTable urgentTable(bool agency)
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("CUrgentPageDlg");
    t.templateId = 330;
    // The same fields as the large/small-value page's.
    using F = CQuickPageDlg;
    // Remark gets a limit of 10 in the list, and each list field is then bound to its control id.
    t.listFields = WithControls(WithLimit(t.listFields, F::Remark, 10),
                                {{F::Account, 1073}, {F::Name, 1074}, {F::BankNo, 1075}, {F::BankName, 1109},
                                 {F::Amount, 1078}, {F::Purpose, 1079}, {F::Remark, 1080}});
    t.fields = {
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1377},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1346,
         .lookupCaption = agency ? QString() : QStringLiteral("提示")},
        {.kind = EntryField::BankName, .field = F::BankName},
        {.field = F::BankNo},
        {.field = F::Amount},
        {.kind = EntryField::Purpose, .field = F::Purpose, .clearedByNew = false},
        {.field = F::Remark},
    };
    t.amountWordsId = 1077;
    t.exportChecks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount)};
    t.title = QStringLiteral("实时转账");
    t.printTitle = QStringLiteral("人行清算");
    // The kept roster is the real-time roster's page, so payees saved here are the ones that
    // roster edits.
    KeptRoster(t, qf::UrgentRosterTable().page, {F::Account, F::Name, F::BankNo, F::BankName});
    // With no bank query, the payee's bank number comes from the name picked among
    // TorgentBankNames, written into BankNo.
    t.bankQuery = nullptr;
    t.bankNames = &TorgentBankNames;
    t.bankNoOfName = &TorgentBankNo;
    t.bankNoField = F::BankNo;
    t.exitEndsPage = false;
    t.normaliseAmountOnLeave = false;
    t.ids = {.btnNew = 1089, .btnOk = 1090, .btnModify = 1091, .btnCancel = 1092, .btnDelete = 1093, .btnPrint = 1094,
             .btnImportTxt = 1095, .btnExportTxt = 1096, .btnImportExcel = 1097, .btnExportExcel = 1098,
             .btnExit = 1099, .btnAddToRoster = 1108, .btnRoster = 1100,
             .radioAccount = 1081, .radioName = 1082, .radioAmount = 1083,
             .editSearch = 1084, .editLower = 1107, .labelTo = 1087, .editUpper = 1088,
             .radioExact = 1085, .radioPartial = 1086, .btnFind = 1101, .btnBack = 1102,
             .totalCount = 1103, .totalSum = 1104, .recordList = 1105, .resultList = 1106};
    if (!agency)
        return t;
    // The twin is built from the finished table, so it keeps every setting above and differs only
    // in what AgencyTwin applies.
    SingleEntryTable twin = AgencyTwin(t, F::Code, QStringLiteral("CUrgentProxyPageDlg"), 354, true, 120, 1380);
    return twin;
}

} // namespace

const SingleEntryTable& CUrgentPageDlg::PageTable()
{
    // A function-local static is initialised once, on first use, even when several threads reach
    // it together.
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
