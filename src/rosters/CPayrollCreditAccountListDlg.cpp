#include "rosters/CPayrollCreditAccountListDlg.h"

namespace qf {

const FileRosterTable& PayrollRosterTable()
{
    static const FileRosterTable table = [] {
        FileRosterTable t;
        t.className = QStringLiteral("CPayrollCreditAccountListDlg");
        t.templateId = 336;
        t.pageCode = 110;
        t.breadcrumb = QStringLiteral("首页--企业网银相关业务--批量转账--文件转换");
        t.listId = 1035;
        t.columns = {{QStringLiteral("序号"), 60}, {QStringLiteral("姓名"), 150}, {QStringLiteral("账号"), 200},
                     {QStringLiteral("金额"), 200}, {QStringLiteral("摘要码"), 200}, {QStringLiteral("摘要"), 200}};
        // |account|name|amount|purpose code|
        t.format.fieldCount = 4;
        t.format.closingPipeRequired = true;
        t.format.rowLimit = 10000;
        t.format.rowLimitMessage = QStringLiteral("已超过代发工具上限一万条!导入终止");
        // Every payroll row is paid as 5017 报销款, whatever code the file held.
        t.rowOf = [](const RosterEntry& e) {
            return QStringList{e.name, e.account, e.amount, QStringLiteral("5017"), QStringLiteral("报销款")};
        };
        t.entryOf = [](const QStringList& row) {
            return RosterEntry{row.value(1), row.value(0), row.value(2), row.value(3)};
        };
        t.fileOf = [](const QStringList& row) {
            return QStringList{row.value(1), row.value(0), row.value(2), row.value(3)};
        };
        t.hasAmount = true;
        t.enterCommits = true;
        t.conversionForm = true;
        t.checkOnOpen = true;
        t.keepFailedSaveAsPath = true;
        t.namePrefix = QStringLiteral("工资发放账号信息-");
        t.saveAsFailed = QStringLiteral("导出工资发放账号信息失败");
        t.excelName = QStringLiteral("工资发放账号信息");
        return t;
    }();
    return table;
}

} // namespace qf

CPayrollCreditAccountListDlg::CPayrollCreditAccountListDlg(QWidget* parent)
    : CFileRosterPageDlg(qf::PayrollRosterTable(), parent)
{
    InitPage();
}
