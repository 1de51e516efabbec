/*
 * Builds the field table for the inter-bank collection page. It starts from the quick page's table
 * and replaces the columns, entry fields, checks and control ids. The bank is chosen by name from
 * a bank-name list rather than through a query dialog, and the chosen name gives the bank number.
 * The roster keeps the payer, bank and agreement, but a roster pick does not overwrite an
 * agreement number already keyed in. PageTable builds the table once and shares it across all
 * instances.
 */
#include "payment_pages/COutsideCollectionDlg.h"

#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace {

using namespace qf::PaymentPageParts;

SingleEntryTable collectionTable()
{
    SingleEntryTable t = CQuickPageDlg::PageTable();
    t.className = QStringLiteral("COutsideCollectionDlg");
    t.templateId = 326;
    t.groupTitle = QStringLiteral("付款信息");
    using K = qf::FormFields::Kind;
    using F = COutsideCollectionDlg;
    // The eight columns follow COutsideCollectionDlg's Field order: account, name, bank number,
    // bank name, agreement, amount, purpose, remark.
    t.listFields = qf::FieldTable(ListColumns({
        {.heading = QStringLiteral("付款账号"), .width = 100, .control = 1243, .label = QStringLiteral("付款账号："),
         .digits = true, .kind = K::Digits, .rule = AccountRule()},
        {.heading = QStringLiteral("付款账户名称"), .width = 100, .control = 1244,
         .label = QStringLiteral("付款账户名称："), .rule = NameRule()},
        {.heading = QStringLiteral("付款银行行号"), .width = 110, .control = 1245,
         .label = QStringLiteral("付款银行行号："), .digits = true},
        {.heading = QStringLiteral("付款银行名称"), .width = 110, .control = 1273, .label = QStringLiteral("付款银行名称：")},
        {.heading = QStringLiteral("协议号"), .width = 100, .control = 1342, .label = QStringLiteral("协议号：")},
        {.heading = QStringLiteral("金额"), .width = 100, .control = 1247, .label = QStringLiteral("金额："),
         .kind = K::Amount},
        {.heading = QStringLiteral("用途"), .width = 120, .control = 1249, .label = QStringLiteral("用途：")},
        {.heading = QStringLiteral("附言"), .width = 120, .control = 1250, .label = QStringLiteral("附言："), .limit = 4,
         .typed = 20, .rule = RemarkRule()},
    }));
    // On screen the bank name comes before its number, unlike the columns. The BankName kind fills
    // from the bank-name list, and its choice sets BankNo through bankNoOfName below.
    t.fields = {
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1369},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1370},
        {.kind = EntryField::BankName, .field = F::BankName},
        {.field = F::BankNo},
        {.field = F::Agreement},
        {.field = F::Amount},
        {.kind = EntryField::Purpose, .field = F::Purpose, .clearedByNew = false},
        {.field = F::Remark},
    };
    t.amountField = F::Amount;
    t.amountWordsId = 1248;
    // There is no bank or agreement check, so a row with neither passes both entry and export.
    t.checks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Remark)};
    // This copies the list as it stands, so adding an entry check later does not add an export
    // check.
    t.exportChecks = t.checks;
    t.searchAccount = F::Account;
    t.searchName = F::Name;
    t.searchAmount = F::Amount;
    t.title = QStringLiteral("跨行收款");
    KeptRoster(t, qf::OutsideCollectionRosterTable().page, {F::Account, F::Name, F::BankNo, F::BankName, F::Agreement});
    // A pick leaves the agreement number keyed so far; a row chosen from the roster list gives it.
    QList<qf::FieldColumn> roster = t.rosterFields.Columns();
    // ColumnOf's result minus one indexes the zero-based column list; for example, Agreement as
    // the fifth roster column is element 4.
    roster[t.rosterFields.ColumnOf(F::Agreement) - 1].txtReads = false;
    // The table is rebuilt from the edited copy with its old layout, since Columns handed back a
    // copy.
    t.rosterFields = qf::FieldTable(roster, t.rosterFields.Layout());
    t.rosterButtonText = QStringLiteral("打开跨行批量收款账户名册");
    t.lookupText = QStringLiteral("查找");
    // With no query dialog, the bank can come only from the names list and the number it maps to.
    t.bankQuery = nullptr;
    t.bankNames = &TorgentBankNames;
    t.bankNoOfName = &TorgentBankNo;
    t.bankNoField = F::BankNo;
    t.exitEndsPage = false;
    t.choiceShowsHost = false;
    t.ids = {.btnNew = 1260, .btnOk = 1261, .btnModify = 1262, .btnCancel = 1263, .btnDelete = 1264, .btnPrint = 1265,
             .btnImportTxt = 1266, .btnExportTxt = 1267, .btnImportExcel = 1268, .btnExportExcel = 1269,
             .btnExit = 1270, .btnAddToRoster = 1272, .btnRoster = 1271,
             .radioAccount = 1027, .radioName = 1028, .radioAmount = 1029,
             .editSearch = 1030, .editLower = 1251, .labelTo = 1252, .editUpper = 1253,
             .radioExact = 1031, .radioPartial = 1032, .btnFind = 1254, .btnBack = 1255,
             .totalCount = 1258, .totalSum = 1259, .recordList = 1256, .resultList = 1257};
    return t;
}

} // namespace

const SingleEntryTable& COutsideCollectionDlg::PageTable()
{
    static const SingleEntryTable table = collectionTable();
    return table;
}

COutsideCollectionDlg::COutsideCollectionDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
