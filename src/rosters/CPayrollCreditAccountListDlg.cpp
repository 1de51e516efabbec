#include "rosters/CPayrollCreditAccountListDlg.h"

#include "framework/CListControl.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "framework/PageTextFile.h"
#include "framework/PageWorkbook.h"
#include "rosters/BranchPayrollTemplate.h"

#include <QLabel>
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
        using E = RosterEntry;
        // Every payroll row is paid as 5017 报销款, whatever code the file held.
        const QString purpose = QStringLiteral("5017");
        // |account|name|amount|purpose code|; 导入 reads the name, the amount
        // and the account from the branch template's columns B (2), E (5) and G (7).
        t.fields = FieldTable({RosterEntryColumn(E::Name, QStringLiteral("姓名"), 150)
                                   .Txt(1)
                                   .Sheet(2, SheetColumn::WholeText),
                               RosterEntryColumn(E::Account, QStringLiteral("账号"), 200)
                                   .Txt(0)
                                   .Sheet(7, SheetColumn::Digits),
                               RosterEntryColumn(E::Amount, QStringLiteral("金额"), 200)
                                   .Txt(2)
                                   .Sheet(5, SheetColumn::Amount),
                               RosterEntryColumn(E::Remark, QStringLiteral("摘要码"), 200)
                                   .Codec(ValueCodec::Fixed(purpose, purpose))
                                   .RecordHoldsCode()
                                   .Txt(3),
                               FieldColumn(QStringLiteral("摘要"), 200, E::Remark)
                                   .Codec(ValueCodec::Fixed(QStringLiteral("报销款"), purpose))
                                   .RecordHoldsCode()});
        t.format.fieldCount = t.fields.TxtFieldCount();
        t.format.closingPipeRequired = true;
        t.format.rowLimit = 10000;
        t.format.rowLimitMessage = QStringLiteral("已超过代发工具上限一万条!导入终止");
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
    if (!SettleEntry())
        return;
    qf::Prompt& prompt = qf::Prompt::instance();
    if (!m_radioTemplate->isChecked()) {
        prompt.message(this, QStringLiteral("请选择导入文件的模板类型"), kCaption);
        return;
    }
    // The workbook's rows replace the list: rows not yet saved are offered a save first.
    if (!qf::MayGoOn(OfferSave()))
        return;
    QString sum;
    QString count;
    const int result = ImportBranchWorkbook(m_list, 3, &sum, &count, true);
    if (result < 0)
        prompt.message(this, kImportFailed, kCaption);
}

void CPayrollCreditAccountListDlg::OnImportExcel()
{
    ResetForm(0);
    QString sum;
    QString count;
    const int result = ImportBranchWorkbook(m_list, 0, &sum, &count);
    if (result >= 0) {
        DisableAll();
        SetEnabled({m_btnNew, m_btnImportExcel, m_list, m_btnModify, m_btnDelete, m_btnDeleteAll}, true);
        m_staticRowCount->setText(count);
    }
}

int CPayrollCreditAccountListDlg::ImportBranchWorkbook(CListControl* list, int sumColumn, QString* sum,
                                                      QString* count, bool replace)
{
    namespace T = qf::BranchPayrollTemplate;
    // The rows go into the page's own list.
    if (list != m_list)
        return -1;
    qf::WorkbookReader reader;
    // The rows up to the last data row hold at most that many rows with a
    // value: one more shows the sheet goes on beyond it. A workbook that
    // cannot be read, or is not the template, leaves the list as it was.
    if (!qf::OpenChosenWorkbook(this, reader, T::kLastDataRow + 1))
        return -1;
    qf::Prompt& prompt = qf::Prompt::instance();
    if (reader.usedRange().columnCount != T::kColumnCount) {
        prompt.message(this, QStringLiteral("excel文件格式与青漪支行模板格式不匹配"), kCaption);
        return -1;
    }
    qf::ListDocument& document = Document();
    const bool appended = !replace && document.CommittedCount() > 0;

    // The rows join the list once the sheet was read, numbered on from its
    // last row (or from 1 when they replace it).
    const int existing = appended ? list->GetItemCount() : 0;
    int next = existing == 0 ? 1 : list->GetItemText(existing - 1, 0).toInt() + 1;
    const qf::FieldTable& fields = Table().fields;
    QVector<QStringList> rows;
    qf::SheetImport import;
    // The template's titles and headings stand above its first data row.
    import.firstRow = T::kFirstDataRow;
    import.lastColumn = fields.SheetColumnCount();
    import.onlyColumns = T::ReadColumns(fields);
    import.columnKind = [&fields](int column) { return T::ColumnKind(fields, column); };
    import.fixedLength = [&fields](int column) { return fields.SheetFixedLength(column); };
    import.boxParent = this;
    import.record = [&](const QStringList& cells, const QString& cellRefusal, int number,
                        int sheetRow) -> qf::RecordResult {
        if (sheetRow > T::kLastDataRow)
            return {qf::RecordVerdict::Stop, Table().format.rowLimitMessage, QString()};
        QStringList record(qf::RosterEntry::FieldCount);
        fields.SheetRowToRecord(cells, record);
        if (const QString refused = T::CheckRow(fields, record, cellRefusal, number); !refused.isEmpty())
            return qf::RecordResult::Refuse(refused, kCaption);
        // The record as the roster keeps it: the name trimmed, the amount
        // with two decimals.
        Fields().Normalise(record);
        QStringList row = RowOf(record);
        row[0] = QString::number(next++);
        rows.append(row);
        return qf::RecordVerdict::Taken;
    };
    const qf::ImportOutcome outcome = qf::ImportSheetRows(reader, import);
    // A workbook that gave no row, or that a cell failed, changes neither
    // the list, nor its file, nor the flag. Otherwise the list no longer
    // holds a roster file: a later save asks for one, and until then its
    // rows wait to be saved.
    if (replace && !outcome.failed()) {
        m_staticRowCount->setText(QStringLiteral("0  人"));
        Fields().Clear();
    }
    if (!rows.isEmpty() && !outcome.failed()) {
        if (appended) {
            ForgetFile();
            document.AppendNew(rows);
        } else {
            document.ImportBegins(QString(), qf::RememberedFile::Origin::WorkbookImport);
            m_btnSave->setEnabled(false);
            document.AppendRead(rows);
            document.ImportEnds(false);
        }
    }
    if (outcome.badCell) {
        // There is no summary.
        prompt.message(this, qf::SheetRowCellMessage(outcome.lineNumber));
        return -1;
    }
    if (list->GetItemCount() > 0)
        list->SetItemSelected(0, true);
    list->setFocus();
    qf::SumListColumn(sum, list, sumColumn, count);
    prompt.message(this, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(outcome.read).arg(outcome.taken),
                   kCaption);
    return outcome.taken;
}

void CPayrollCreditAccountListDlg::OnExport()
{
    if (!SettleEntry())
        return;
    qf::Prompt& prompt = qf::Prompt::instance();
    if (m_list->GetItemCount() == 0) {
        prompt.message(this, QStringLiteral("转账信息为空,请先添加转账信息后再保存"), kCaption);
        return;
    }
    // A dialog the clerk cancelled failed nothing.
    if (ExportConversionFile() == 0)
        prompt.message(this, qf::SaveFailedText(QStringLiteral("导出文本文件失败")), kCaption);
}

int CPayrollCreditAccountListDlg::ExportConversionFile()
{
    const QString path = qf::AskTextSavePath(this, qf::BranchPayrollTemplate::ConversionFileName());
    if (path.isEmpty())
        return -1;
    QString text;
    for (int r = 0; r < m_list->GetItemCount(); ++r)
        text += qf::BranchPayrollTemplate::ConversionLine(m_list->Model()->RowTexts(r)) + QLatin1String("\r\n");
    bool encoded = false;
    const QByteArray bytes = qf::AnsiCodec::encode(text, &encoded);
    // A character GBK cannot hold is never written as '?'.
    if (!encoded || !qf::FileSaver::save(path, bytes).ok)
        return 0;
    qf::TellSaved(this, QStringLiteral("导出文本成功"));
    return 1;
}
