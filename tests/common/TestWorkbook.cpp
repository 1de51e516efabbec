#include "common/TestWorkbook.h"

#include <QFile>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace qf::test {

void MakeWorkbook(const QString& path, const QList<PlacedCell>& cells)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "TestSheet");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const PlacedCell& cell : cells) {
        const auto row = lxw_row_t(cell.row);
        const auto column = lxw_col_t(cell.column);
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            worksheet_write_string(sheet, row, column, text->toUtf8().constData(), nullptr);
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            worksheet_write_number(sheet, row, column, *number, nullptr);
        } else if (const auto* formatted = std::get_if<Formatted>(&cell.value)) {
            lxw_format* format = workbook_add_format(book);
            format_set_num_format(format, formatted->format);
            worksheet_write_number(sheet, row, column, formatted->number, format);
        } else if (std::holds_alternative<Blank>(cell.value)) {
            worksheet_write_blank(sheet, row, column, dateFormat);
        } else {
            lxw_datetime when = {2024, 3, 15, 0, 0, 0};
            worksheet_write_datetime(sheet, row, column, &when, dateFormat);
        }
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

QList<PlacedCell> TextRow(int row, const QStringList& texts)
{
    QList<PlacedCell> cells;
    for (int c = 0; c < texts.size(); ++c) {
        if (!texts.at(c).isEmpty())
            cells.append({row, c, texts.at(c)});
    }
    return cells;
}

PlacedCell NumberCell(int row, int column, double value)
{
    return PlacedCell{row, column, Cell(value)};
}

} // namespace qf::test
