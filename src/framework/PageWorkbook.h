#pragma once

#include "platform/Workbook.h"

#include <QString>

#include <functional>

class QWidget;

namespace qf {

class WorkbookWriter;

// What the workbook commands of every page share: the save dialog with its
// two questions, the save with its report, and the cell-to-text rules of the
// imports by the kind of text a sheet column holds.

// The save dialog of a page's workbook export (proposing and filtering
// ".xlsx"), then "你确定要保存到文件: %s" about the file really written.
// Empty when the dialog is cancelled or the question answered No.
QString AskWorkbookSavePath(QWidget* parent, const QString& proposedName);
// "在当前位置发现已经存在名为 %s 的文件.您希望将文件替换掉吗?" when the file exists;
// false when the answer is No. Nothing is deleted: the save replaces the file
// only once the new one is complete.
bool ConfirmWorkbookReplace(QWidget* parent, const QString& path);
// Saves the workbook and tells the outcome: "保存 %s 成功" with the name
// really written, or "创建Excel服务失败!" when no file could be made (the
// workbook comes into being only as it is saved). beforeMessage runs first
// (a progress box closes). 1 written, 0 not.
int SaveWorkbookTold(QWidget* parent, const WorkbookWriter& writer, const QString& path,
                     const std::function<void()>& beforeMessage = {});

// The open dialog of a workbook import ("Microsoft Office Excel
// 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"): the path chosen, empty when cancelled.
QString AskWorkbookOpenPath(QWidget* parent);
// No field of any page holds more than a few hundred characters: a sheet
// cell longer than this is too long for every page.
constexpr qsizetype kLongestSheetText = 1024;

// Opens the workbook (with the reader's row limit) and, when it cannot be
// read, tells the user why: "无法读取该Excel文件：" and the reason. False then.
// A text longer than kLongestSheetText is not kept: its cell refuses its
// record (SheetCellToText).
bool OpenWorkbookTold(QWidget* parent, WorkbookReader& reader, const QString& path, int rowLimit = -1);
// That dialog and the workbook chosen; false when the dialog is cancelled or
// the file cannot be read (which is told).
bool OpenChosenWorkbook(QWidget* parent, WorkbookReader& reader, int rowLimit = -1);

// The kind of text a sheet column holds on import.
enum class SheetColumn {
    Text,      // a number as "%.2f"
    WholeText, // a number as "%.2f" cut before its '.'
    Amount,    // a number as "%.2f", or as shown (15 significant digits) when it has more
               // decimals (refused later)
    Code,      // a whole number as its digits (1 → "1"), padded with the zeros its
               // format shows; one shorter than the codes' one length (1 for "01")
               // or another number is refused
    Digits,    // a number as the sheet shows it: a whole number a spreadsheet keeps
               // exactly (at most 15 digits, not negative) padded with the zeros
               // its number format shows, or bare where it fills the column's
               // fixed length; another number is refused
};

struct SheetCellText {
    enum class Outcome {
        Taken,        // text holds the cell's text
        RefuseRecord, // a number where it cannot stand, a text longer than any field (the reader
                      // kept none of it), or a formula without its value: the record is
                      // refused, the import goes on
        StopImport,   // a date, time, truth value or error: the import stops
    };
    Outcome outcome = Outcome::Taken;
    QString text;
    // RefuseRecord of a formula stored without its value: its cure is
    // another than a cell format's.
    bool formulaWithoutValue = false;
};
// fixedLength: the one length of a Digits or Code column's text (0: none).
SheetCellText SheetCellToText(const WorkbookCell& cell, SheetColumn column, int fixedLength = 0);

// "excel格式错误，请将单元格设置成文本格式": the message of both refusals.
QString SheetCellFormatMessage();
// That message naming the sheet row it refuses, as the text road names its
// line: "第%d行，excel格式错误，请将单元格设置成文本格式".
QString SheetRowCellMessage(int sheetRow);
// The message of a cell's refusal of its record naming its sheet row: that
// one, or for a formula without its value
// "第%d行，单元格是没有计算结果的公式，请用电子表格程序打开并保存该文件后再导入".
QString SheetRowCellMessage(int sheetRow, const SheetCellText& refused);

} // namespace qf
