#include "rosters/CPayrollCreditAccountListDlg.h"

#include "framework/CListControl.h"
#include "framework/ListHelpers.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "framework/PageTextFile.h"
#include "framework/PageWorkbook.h"
#include "rosters/BranchPayrollTemplate.h"

#include <QPushButton>
#include <QRadioButton>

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
    connect(m_btnImport, &QPushButton::clicked, this, &CPayrollCreditAccountListDlg::OnImport);
    connect(m_btnExport, &QPushButton::clicked, this, &CPayrollCreditAccountListDlg::OnExport);
    connect(m_btnImportExcel, &QPushButton::clicked, this, &CPayrollCreditAccountListDlg::OnImportExcel);
}

namespace {
const QString kCaption = QStringLiteral("提示");
const QString kImportFailed = QStringLiteral("文件导入失败");
} // namespace

void CPayrollCreditAccountListDlg::OnImport()
{
    qf::Prompt& prompt = qf::Prompt::instance();
    if (!m_radioTemplate->isChecked()) {
        prompt.message(this, QStringLiteral("请选择导入文件的模板类型"), kCaption);
        return;
    }
    m_list->DeleteAllItems();
    ForgetFile();
    m_strRowCount = QStringLiteral("0  人");
    SetEntry({});
    RefreshForm();
    QString sum;
    QString count;
    const int result = ImportBranchWorkbook(m_list, 3, &sum, &count);
    if (result < 0)
        prompt.message(this, kImportFailed, kCaption);
    // The list is what the workbook held only when every row was taken.
    m_bModified = !m_workbookTakenWhole && m_list->GetItemCount() > 0 ? 1 : 0;
}

void CPayrollCreditAccountListDlg::OnImportExcel()
{
    const int modifiedBefore = m_bModified;
    ResetForm(1);
    const bool appended = m_list->GetItemCount() > 0;
    QString sum;
    const int result = ImportBranchWorkbook(m_list, 0, &sum, &m_strRowCount);
    if (result >= 0) {
        DisableAll();
        SetEnabled({m_btnNew, m_btnImportExcel, m_list, m_btnModify, m_btnDelete, m_btnDeleteAll}, true);
        RefreshForm();
    }
    // Rows added to others, rows left out and rows unsaved before wait to be saved.
    const bool unsaved = modifiedBefore || (appended && result > 0) || !m_workbookTakenWhole;
    m_bModified = unsaved && m_list->GetItemCount() > 0 ? 1 : 0;
}

int CPayrollCreditAccountListDlg::ImportBranchWorkbook(CListControl* list, int sumColumn, QString* sum,
                                                      QString* count)
{
    namespace T = qf::BranchPayrollTemplate;
    using Outcome = T::Row::Outcome;
    m_workbookTakenWhole = true;
    // FormToRow fills the page's own list.
    if (list != m_list)
        return -1;
    qf::WorkbookReader reader;
    // The rows up to the last data row hold at most that many rows with a
    // value: one more shows the sheet goes on beyond it.
    if (!qf::OpenChosenWorkbook(this, reader, T::kLastDataRow + 1))
        return -1;
    qf::Prompt& prompt = qf::Prompt::instance();
    const qf::WorkbookRange range = reader.usedRange();
    if (range.columnCount != T::kColumnCount) {
        prompt.message(this, QStringLiteral("excel文件格式与青漪支行模板格式不匹配"), kCaption);
        return -1;
    }
    ForgetFile();

    const int existing = list->GetItemCount();
    int next = existing == 0 ? 1 : list->GetItemText(existing - 1, 0).toInt() + 1;
    int read = 0;
    int taken = 0;
    for (int r = T::kFirstDataRow; r <= range.lastRow(); ++r) {
        // A row with no value (a cell with a format alone) is no record.
        if (!reader.rowHasCells(r))
            continue;
        if (r > T::kLastDataRow) {
            prompt.message(this, QStringLiteral("已超过代发工具上限一万条!导入终止"));
            m_workbookTakenWhole = false;
            break;
        }
        const T::Row row = T::ReadRow(reader, r, read + 1);
        if (row.outcome == Outcome::StopImport) {
            // The rows read before the cell stay; there is no summary.
            m_workbookTakenWhole = false;
            prompt.message(this, row.message);
            return -1;
        }
        if (row.outcome == Outcome::Empty)
            continue;
        ++read;
        if (row.outcome == Outcome::Refused) {
            prompt.message(this, row.message, kCaption);
            m_workbookTakenWhole = false;
            continue;
        }
        ++taken;
        qf::RosterEntry entry;
        entry.name = row.name;
        entry.amount = row.amount;
        entry.account = row.account;
        SetEntry(entry);
        RefreshForm();
        const int index = list->InsertItem(list->GetItemCount(), QString::number(next++));
        FormToRow(index);
    }
    if (list->GetItemCount() > 0)
        list->SetItemSelected(0, true);
    list->setFocus();
    qf::SumListColumn(sum, list, sumColumn, count);
    prompt.message(this, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken), kCaption);
    return taken;
}

void CPayrollCreditAccountListDlg::OnExport()
{
    qf::Prompt& prompt = qf::Prompt::instance();
    if (m_list->GetItemCount() == 0) {
        prompt.message(this, QStringLiteral("转账信息为空,请先添加转账信息后再保存"), kCaption);
        return;
    }
    if (!ExportConversionFile())
        prompt.message(this, QStringLiteral("导出文本文件失败"), kCaption);
}

int CPayrollCreditAccountListDlg::ExportConversionFile()
{
    const QString path = qf::AskTextSavePath(this, qf::BranchPayrollTemplate::ConversionFileName());
    if (path.isEmpty())
        return 0;
    QString text;
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        text += qf::BranchPayrollTemplate::ConversionLine(m_list->Model()->RowTexts(r)) + QLatin1String("\r\n");
    bool encoded = false;
    const QByteArray bytes = qf::AnsiCodec::encode(text, &encoded);
    // A character GBK cannot hold is never written as '?'.
    if (!encoded || !qf::FileSaver::save(path, bytes).ok)
        return 0;
    qf::Prompt::instance().message(this, QStringLiteral("导出文本成功"));
    return 1;
}
