#include "framework/PageWorkbook.h"

#include "framework/PageTextFile.h"

#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/WorkbookWriter.h"

#include <QFileInfo>

#include <cmath>

namespace qf {

namespace {
const QString kCaption = QStringLiteral("提示");
// Workbooks are written as .xlsx only, so the save dialog offers nothing else.
const QString kSaveFilter = QStringLiteral("Microsoft Office Excel 工作簿(*.xlsx)|*.xlsx||");
const QString kExtension = QStringLiteral("xlsx");
} // namespace

QString AskWorkbookSavePath(QWidget* parent, const QString& proposedName)
{
    SaveDialog dialog;
    dialog.proposedName = proposedName;
    dialog.filter = kSaveFilter;
    dialog.extension = kExtension;
    // The questions name the file that will really be written.
    dialog.written = [](const QString& chosen) { return WorkbookSavePath(chosen); };
    dialog.askReplaceLonger = false;
    dialog.confirm = [parent](const QString& path) { return ConfirmSaveTo(parent, path); };
    return AskSavePath(parent, dialog);
}

bool ConfirmWorkbookReplace(QWidget* parent, const QString& path)
{
    return !QFileInfo::exists(path)
        || Prompt::instance().message(
               parent, QStringLiteral("在当前位置发现已经存在名为 %1 的文件.您希望将文件替换掉吗?").arg(path),
               QString(), Prompt::Buttons::YesNo)
        == Prompt::Answer::Yes;
}

int SaveWorkbookTold(QWidget* parent, const WorkbookWriter& writer, const QString& path,
                     const std::function<void()>& beforeMessage)
{
    const bool saved = writer.save(path).ok;
    if (beforeMessage)
        beforeMessage();
    Prompt& prompt = Prompt::instance();
    if (!saved) {
        // The workbook is written here, by no outside service: the
        // message says why the file could not be saved.
        prompt.message(parent, SaveFailedText(QStringLiteral("导出Excel文件失败")), kCaption, Prompt::Buttons::Ok,
                       Prompt::Icon::Warning);
        return 0;
    }
    TellSaved(parent, QStringLiteral("保存 %1 成功").arg(QFileInfo(WorkbookSavePath(path)).fileName()), kCaption);
    return 1;
}

QString AskWorkbookOpenPath(QWidget* parent)
{
    return Prompt::instance().openFile(parent, QStringLiteral("Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"));
}

bool OpenWorkbookTold(QWidget* parent, WorkbookReader& reader, const QString& path, int rowLimit)
{
    reader.setLongestText(kLongestSheetText);
    if (reader.open(path, rowLimit))
        return true;
    const QString reason = reader.error() == WorkbookError::Missing ? QStringLiteral("文件不存在或无法打开")
                                                                    : QStringLiteral("文件已损坏或不是Excel工作簿");
    Prompt::instance().message(parent, QStringLiteral("无法读取该Excel文件：%1").arg(reason), kCaption,
                               Prompt::Buttons::Ok, Prompt::Icon::Warning);
    return false;
}

bool OpenChosenWorkbook(QWidget* parent, WorkbookReader& reader, int rowLimit)
{
    const QString path = AskWorkbookOpenPath(parent);
    return !path.isEmpty() && OpenWorkbookTold(parent, reader, path, rowLimit);
}

SheetCellText SheetCellToText(const WorkbookCell& cell, SheetColumn column, int fixedLength)
{
    using Outcome = SheetCellText::Outcome;
    // Longer than any field: the text was not kept, and no field takes it,
    // whether or not the page holds the field to a length on import.
    if (cell.tooLong)
        return {Outcome::RefuseRecord, QString()};
    // No spreadsheet has worked it out: one that opens and saves the file does.
    if (cell.kind == CellKind::FormulaWithoutValue)
        return {Outcome::RefuseRecord, QString(), true};
    if (cell.isNumeric()) {
        switch (column) {
        case SheetColumn::Digits:
        case SheetColumn::Code: {
            // A spreadsheet keeps 15 significant digits: a longer number
            // (a 19-digit account) has already lost its last ones.
            const double most = column == SheetColumn::Digits ? 999999999999999.0 : HUGE_VAL;
            if (cell.number < 0 || cell.number != std::floor(cell.number) || cell.number > most)
                return {Outcome::RefuseRecord, QString()};
            QString digits = WorkbookNumberText(cell.number);
            // Digits read as the sheet shows them: with the zeros its format
            // pads with, or bare where they fill the column's one length. A
            // bare number elsewhere may have lost a leading zero already; a
            // code shorter than its codes' one length ("1" for "01") has.
            if (cell.zeroDigits > digits.size())
                digits.prepend(QString(cell.zeroDigits - digits.size(), QLatin1Char('0')));
            else if (column == SheetColumn::Code ? digits.size() < fixedLength
                                                 : cell.zeroDigits == 0 && (fixedLength == 0 || digits.size() != fixedLength))
                return {Outcome::RefuseRecord, QString()};
            return {Outcome::Taken, digits};
        }
        case SheetColumn::Amount: {
            // At the digits the sheet shows: a sum worked out by a formula
            // (6793.210000000001) is the amount the clerk sees; a real third
            // decimal stays for the check to refuse.
            const QString typed = WorkbookShownNumber(cell.number);
            const qsizetype point = typed.indexOf(QLatin1Char('.'));
            if (point >= 0 && typed.size() - point - 1 > 2)
                return {Outcome::Taken, typed};
            break;
        }
        default:
            break;
        }
    }
    const std::optional<QString> text = WorkbookImportText(cell, column == SheetColumn::WholeText);
    if (!text)
        return {Outcome::StopImport, QString()};
    return {Outcome::Taken, *text};
}

QString SheetCellFormatMessage()
{
    return QStringLiteral("excel格式错误，请将单元格设置成文本格式");
}

QString SheetRowCellMessage(int sheetRow)
{
    return QStringLiteral("第%1行，").arg(sheetRow) + SheetCellFormatMessage();
}

QString SheetRowCellMessage(int sheetRow, const SheetCellText& refused)
{
    if (!refused.formulaWithoutValue)
        return SheetRowCellMessage(sheetRow);
    return QStringLiteral("第%1行，单元格是没有计算结果的公式，请用电子表格程序打开并保存该文件后再导入").arg(sheetRow);
}

} // namespace qf
