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
    t.listFields = qf::FieldTable(ListColumns({{QStringLiteral("付款账号"), 100, true, K::Digits},
                                               {QStringLiteral("付款账户名称"), 100},
                                               {QStringLiteral("付款银行行号"), 110, true},
                                               {QStringLiteral("付款银行名称"), 110},
                                               {QStringLiteral("协议号"), 100},
                                               {QStringLiteral("金额"), 100, false, K::Amount},
                                               {QStringLiteral("用途"), 120},
                                               {QStringLiteral("附言"), 120, false, K::Text, 4}}));
    t.fields = {
        {.kind = EntryField::Combo, .id = 1243, .label = QStringLiteral("付款账号："), .column = 1, .lookupId = 1369},
        {.kind = EntryField::Combo, .id = 1244, .label = QStringLiteral("付款账户名称："), .column = 2, .lookupId = 1370},
        {.kind = EntryField::BankName, .id = 1273, .label = QStringLiteral("付款银行名称："), .column = 4},
        {.kind = EntryField::Edit, .id = 1245, .label = QStringLiteral("付款银行行号："), .column = 3},
        {.kind = EntryField::Edit, .id = 1342, .label = QStringLiteral("协议号："), .column = 5},
        {.kind = EntryField::Amount, .id = 1247, .label = QStringLiteral("金额："), .column = 6},
        {.kind = EntryField::Purpose, .id = 1249, .label = QStringLiteral("用途："), .column = 7, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1250, .label = QStringLiteral("附言："), .column = 8, .maxChars = 20},
    };
    t.amountColumn = 6;
    t.amountWordsId = 1248;
    t.checks = {AccountCheck(1), NameCheck(2), AmountCheck(6), RemarkCheck(t.listFields, 8)};
    t.exportChecks = {AccountCheck(1, true), NameCheck(2), AmountCheck(6), RemarkCheck(t.listFields, 8)};
    t.searchColumns = {1, 2, 6};
    t.title = QStringLiteral("跨行收款");
    KeptRoster(t, qf::OutsideCollectionRosterTable().page, {1, 2, 3, 4, 5});
    // A pick leaves the agreement number keyed so far; a row chosen from the roster list gives it.
    QList<qf::FieldColumn> roster = t.rosterFields.Columns();
    roster[4].txtReads = false;
    t.rosterFields = qf::FieldTable(roster, t.rosterFields.Layout());
    t.rosterButtonText = QStringLiteral("打开跨行批量收款账户名册");
    t.lookupText = QStringLiteral("查找");
    t.bankQuery = nullptr;
    t.bankNames = &TorgentBankNames;
    t.bankNoOfName = &TorgentBankNo;
    t.bankNoColumn = 3;
    t.exitEndsPage = false;
    t.choiceShowsHost = false;
    t.controlIds = ControlIds({1260, 1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1270, 1272, 1271, 1027,
                               1028, 1029, 1030, 1251, 1252, 1253, 1031, 1032, 1254, 1255, 1258, 1259, 1256, 1257});
    return t;
}

} // namespace

const SingleEntryTable& COutsideCollectionDlg::PageTable()
{
    static const SingleEntryTable table = collectionTable();
    return table;
}

COutsideCollectionDlg::COutsideCollectionDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
