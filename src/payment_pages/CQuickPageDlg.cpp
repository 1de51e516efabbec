/*
 * Describes the large/small-value single-entry payment page and its agency twin as
 * SingleEntryTable data that CSingleEntryPage is constructed from. quickTable lists the seven list
 * columns, the entry fields, the checks and the bank-query hookup; AgencyTwin copies a finished
 * table and appends the information-code column, field and check. Each PageTable builds its table
 * once on first call and returns the same static object afterwards, so the twin's table is made
 * from the base page's.
 */
#include "payment_pages/CQuickPageDlg.h"

#include "payment_pages/CQuickQueryBankDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace qf::PaymentPageParts {

const QStringList& PaymentPurposes()
{
    // Built once on the first call; every caller gets the same list.
    static const QStringList purposes{
        QStringLiteral("工资及退休金"), QStringLiteral("货款"),   QStringLiteral("采购款"), QStringLiteral("借款"),
        QStringLiteral("拨款"),         QStringLiteral("上缴款"), QStringLiteral("差旅费"), QStringLiteral("运费"),
    };
    return purposes;
}

SingleEntryTable AgencyTwin(const SingleEntryTable& base, int codeField, const QString& className, int templateId,
                            bool newEmptiesCode, int codeWidth, int codeId)
{
    // Works on a copy, so the base table passed in is left unchanged; only the class name and
    // template id are replaced before the code is added.
    SingleEntryTable t = base;
    t.className = className;
    t.templateId = templateId;
    QList<FieldColumn> columns = t.listFields.Columns();
    columns << ListColumns({{.heading = QStringLiteral("信息代码"),
                             .width = codeWidth,
                             .control = codeId,
                             .label = QStringLiteral("信息代码："),
                             .rule = RequiredRule(QStringLiteral("请保证信息代码内容不为空"))}},
                           codeField);
    // The list keeps the base's layout while its columns gain the code column at the end.
    t.listFields = FieldTable(columns, t.listFields.Layout());
    // The code stays from record to record until it is typed over.
    t.fields << EntryField{.field = codeField, .labelId = 1379, .clearedByReset = false, .clearedByNew = newEmptiesCode};
    // Appended after the base's checks, so the code is checked last.
    t.checks << RuleCheck(codeField);
    return t;
}

bool RunQuickBankQuery(QWidget* parent, QStringList& results)
{
    CQuickQueryBankDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Left untouched on cancel; on OK the number comes first and the name second, the order in
    // which bankQueryFields lists BankNo and BankName.
    results = {dialog.m_strBranchNo, dialog.m_strBranchName};
    return true;
}

} // namespace qf::PaymentPageParts

namespace {

using namespace qf::PaymentPageParts;

SingleEntryTable quickTable()
{
    SingleEntryTable t;
    t.className = QStringLiteral("CQuickPageDlg");
    t.templateId = 331;
    using K = qf::FormFields::Kind;
    using F = CQuickPageDlg;
    t.listFields = qf::FieldTable(ListColumns({
        {.heading = QStringLiteral("收款账号"), .width = 100, .control = 1108, .label = QStringLiteral("收款账号："),
         .digits = true, .kind = K::Digits, .rule = AccountRule()},
        {.heading = QStringLiteral("收款账户名称"), .width = 100, .control = 1109,
         .label = QStringLiteral("收款账户名称："), .rule = NameRule()},
        {.heading = QStringLiteral("收款银行行号"), .width = 110, .control = 1110,
         .label = QStringLiteral("收款银行行号："), .digits = true,
         .rule = RequiredRule(QStringLiteral("请输入收款银行行号"))},
        {.heading = QStringLiteral("收款银行名称"), .width = 110, .control = 1111, .label = QStringLiteral("收款银行名称：")},
        {.heading = QStringLiteral("金额"), .width = 100, .control = 1112, .label = QStringLiteral("金额："),
         .kind = K::Amount},
        {.heading = QStringLiteral("用途"), .width = 120, .control = 1114, .label = QStringLiteral("用途：")},
        {.heading = QStringLiteral("附言"), .width = 120, .control = 1115, .label = QStringLiteral("附言："), .limit = 4,
         .typed = 20, .rule = RemarkRule()},
    }));
    // One entry field per record field, Account to Remark; Account and Name are combos, and
    // Purpose is marked to survive a new record.
    t.fields = {
        {.kind = EntryField::Combo, .field = F::Account, .lookupId = 1345},
        {.kind = EntryField::Combo, .field = F::Name, .lookupId = 1344},
        {.field = F::BankNo, .lookupId = 1343},
        {.field = F::BankName},
        {.field = F::Amount},
        {.kind = EntryField::Purpose, .field = F::Purpose, .clearedByNew = false},
        {.field = F::Remark},
    };
    t.amountField = F::Amount;
    t.purposes = PaymentPurposes();
    t.checks = {RuleCheck(F::Account), RuleCheck(F::Name), RuleCheck(F::BankNo), AmountCheck(F::Amount),
                RuleCheck(F::Remark)};
    // The export checks are the entry checks without the bank-number rule.
    t.exportChecks = {RuleCheck(F::Account), RuleCheck(F::Name), AmountCheck(F::Amount), RuleCheck(F::Remark)};
    t.searchAccount = F::Account;
    t.searchName = F::Name;
    t.searchAmount = F::Amount;
    t.title = QStringLiteral("大小额");
    KeptRoster(t, qf::QuickRosterTable().page, {F::Account, F::Name, F::BankNo, F::BankName});
    t.rosterButtonText = QStringLiteral("打开跨行批量付款账户名册");
    t.bankQuery = &RunQuickBankQuery;
    t.bankQueryFields = {F::BankNo, F::BankName};
    return t;
}

} // namespace

const SingleEntryTable& CQuickPageDlg::PageTable()
{
    // Built on the first call; C++ runs that initialisation once even with concurrent callers.
    static const SingleEntryTable table = quickTable();
    return table;
}

CQuickPageDlg::CQuickPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CQuickProxyPageDlg::PageTable()
{
    // Built from the base page's table, which its own PageTable makes on demand, so this works
    // whichever page is opened first; the code is kept on a new record (newEmptiesCode false) and
    // takes the default width 120 and control 1382.
    static const SingleEntryTable table =
        qf::PaymentPageParts::AgencyTwin(CQuickPageDlg::PageTable(), CQuickPageDlg::Code,
                                         QStringLiteral("CQuickProxyPageDlg"), 356, false);
    return table;
}

CQuickProxyPageDlg::CQuickProxyPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
