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

SingleEntryTable AgencyTwin(const SingleEntryTable& base, const QString& className, int templateId,
                            bool newEmptiesCode, int codeWidth)
{
    SingleEntryTable t = base;
    t.className = className;
    t.templateId = templateId;
    const int column = t.listFields.FieldCount();
    QList<FieldColumn> columns = t.listFields.Columns();
    columns << ListColumns({{QStringLiteral("信息代码"), codeWidth}}, column);
    t.listFields = FieldTable(columns, t.listFields.Layout());
    EntryField code;
    code.kind = EntryField::Edit;
    code.id = 1382;
    code.labelId = 1379;
    code.label = QStringLiteral("信息代码：");
    code.column = column;
    // The code stays from record to record until it is typed over.
    code.clearedByReset = false;
    code.clearedByNew = newEmptiesCode;
    t.fields << code;
    t.checks << RequiredCheck(column, QStringLiteral("请保证信息代码内容不为空"));
    return t;
}

bool RunQuickBankQuery(QWidget* parent, QStringList& record)
{
    CQuickQueryBankDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    record[3] = dialog.m_strBranchNo;
    record[4] = dialog.m_strBranchName;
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
    t.listFields = qf::FieldTable(ListColumns({{QStringLiteral("收款账号"), 100, true, K::Digits},
                                               {QStringLiteral("收款账户名称"), 100},
                                               {QStringLiteral("收款银行行号"), 110, true},
                                               {QStringLiteral("收款银行名称"), 110},
                                               {QStringLiteral("金额"), 100, false, K::Amount},
                                               {QStringLiteral("用途"), 120},
                                               {QStringLiteral("附言"), 120, false, K::Text, 4}}));
    t.fields = {
        {.kind = EntryField::Combo, .id = 1108, .label = QStringLiteral("收款账号："), .column = 1, .lookupId = 1345},
        {.kind = EntryField::Combo, .id = 1109, .label = QStringLiteral("收款账户名称："), .column = 2, .lookupId = 1344},
        {.kind = EntryField::Edit, .id = 1110, .label = QStringLiteral("收款银行行号："), .column = 3, .lookupId = 1343},
        {.kind = EntryField::Edit, .id = 1111, .label = QStringLiteral("收款银行名称："), .column = 4},
        {.kind = EntryField::Amount, .id = 1112, .label = QStringLiteral("金额："), .column = 5},
        {.kind = EntryField::Purpose, .id = 1114, .label = QStringLiteral("用途："), .column = 6, .clearedByNew = false},
        {.kind = EntryField::Edit, .id = 1115, .label = QStringLiteral("附言："), .column = 7, .maxChars = 20},
    };
    t.amountColumn = 5;
    t.purposes = PaymentPurposes();
    t.checks = {AccountCheck(1), NameCheck(2), RequiredCheck(3, QStringLiteral("请输入收款银行行号")), AmountCheck(5),
                RemarkCheck(t.listFields, 7)};
    t.exportChecks = {AccountCheck(1, true), NameCheck(2), AmountCheck(5), RemarkCheck(t.listFields, 7)};
    t.title = QStringLiteral("大小额");
    KeptRoster(t, qf::QuickRosterTable().page, {1, 2, 3, 4});
    t.rosterButtonText = QStringLiteral("打开跨行批量付款账户名册");
    t.bankQuery = &RunQuickBankQuery;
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
        qf::PaymentPageParts::AgencyTwin(CQuickPageDlg::PageTable(), QStringLiteral("CQuickProxyPageDlg"), 356, false);
    return table;
}

CQuickProxyPageDlg::CQuickProxyPageDlg(QWidget* parent) : CSingleEntryPage(PageTable(), parent) {}
