#include "payment_pages/CQuickPageDlg.h"

#include "payment_pages/CQuickQueryBankDlg.h"
#include "payment_pages/ChannelRosters.h"
#include "payment_pages/PaymentPageTables.h"

namespace qf::PaymentPageParts {

const QStringList& PaymentPurposes()
{
    static const QStringList purposes{
        QStringLiteral("工资及退休金"), QStringLiteral("货款"),   QStringLiteral("采购款"), QStringLiteral("借款"),
        QStringLiteral("拨款"),         QStringLiteral("上缴款"), QStringLiteral("差旅费"), QStringLiteral("运费"),
    };
    return purposes;
}

SingleEntryTable AgencyTwin(const SingleEntryTable& base, int codeField, const QString& className, int templateId,
                            bool newEmptiesCode, int codeWidth)
{
    SingleEntryTable t = base;
    t.className = className;
    t.templateId = templateId;
    QList<FieldColumn> columns = t.listFields.Columns();
    columns << ListColumns({{.heading = QStringLiteral("信息代码"),
                             .width = codeWidth,
                             .rule = RequiredRule(QStringLiteral("请保证信息代码内容不为空"))}},
                           codeField);
    t.listFields = FieldTable(columns, t.listFields.Layout());
    EntryField code;
    code.kind = EntryField::Edit;
    code.id = 1382;
    code.labelId = 1379;
    code.label = QStringLiteral("信息代码：");
    code.field = codeField;
    // The code stays from record to record until it is typed over.
    code.clearedByReset = false;
    code.clearedByNew = newEmptiesCode;
    t.fields << code;
    t.checks << RuleCheck(codeField);
    return t;
}

bool RunQuickBankQuery(QWidget* parent, QStringList& results)
{
    CQuickQueryBankDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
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
    t.listFields = qf::FieldTable(
        ListColumns({{QStringLiteral("收款账号"), 100, true, K::Digits, 0, 0, AccountRule()},
                     {QStringLiteral("收款账户名称"), 100, false, K::Text, 0, 0, NameRule()},
                     {QStringLiteral("收款银行行号"), 110, true, K::Text, 0, 0,
                      RequiredRule(QStringLiteral("请输入收款银行行号"))},
                     {QStringLiteral("收款银行名称"), 110},
                     {QStringLiteral("金额"), 100, false, K::Amount},
                     {QStringLiteral("用途"), 120},
                     {QStringLiteral("附言"), 120, false, K::Text, 4, 20, RemarkRule()}}));
    t.fields = {
        {.kind = EntryField::Combo, .id = 1108, .label = QStringLiteral("收款账号："), .field = F::Account, .lookupId = 1345},
        {.kind = EntryField::Combo, .id = 1109, .label = QStringLiteral("收款账户名称："), .field = F::Name, .lookupId = 1344},
        {.kind = EntryField::Edit, .id = 1110, .label = QStringLiteral("收款银行行号："), .field = F::BankNo, .lookupId = 1343},
        {.kind = EntryField::Edit, .id = 1111, .label = QStringLiteral("收款银行名称："), .field = F::BankName},
        {.kind = EntryField::Amount, .id = 1112, .label = QStringLiteral("金额："), .field = F::Amount},
        {.kind = EntryField::Purpose, .id = 1114, .label = QStringLiteral("用途："), .field = F::Purpose, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1115, .label = QStringLiteral("附言："), .field = F::Remark},
    };
    t.amountField = F::Amount;
    t.purposes = PaymentPurposes();
    t.checks = {RuleCheck(F::Account), RuleCheck(F::Name), RuleCheck(F::BankNo), AmountCheck(F::Amount),
                RuleCheck(F::Remark)};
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
    static const SingleEntryTable table = quickTable();
    return table;
}

CQuickPageDlg::CQuickPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}

const SingleEntryTable& CQuickProxyPageDlg::PageTable()
{
    static const SingleEntryTable table =
        qf::PaymentPageParts::AgencyTwin(CQuickPageDlg::PageTable(), CQuickPageDlg::Code,
                                         QStringLiteral("CQuickProxyPageDlg"), 356, false);
    return table;
}

CQuickProxyPageDlg::CQuickProxyPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
