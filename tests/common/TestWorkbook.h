#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace qf::test {

// A cell of a workbook made for a test: a text, a number, a date, a
// formatted cell that holds no value, or a formula stored without the value
// it works out (as some generators write them; only beside texts and numbers).
struct Date {};
struct Blank {};
struct Formula {
    const char* text;
};
// A number under a number format of its own ("0000000000000").
struct Formatted {
    double number;
    const char* format;
};
using Cell = std::variant<QString, double, Date, Blank, Formatted, Formula>;
struct PlacedCell {
    int row; // 0-based, as the writer counts
    int column;
    Cell value;
};

// Writes cells of every kind into sheet "TestSheet", which the program's own
// writer (text only) cannot. Fails the running test when the file cannot be
// written.
void MakeWorkbook(const QString& path, const QList<PlacedCell>& cells);

// A number cell (out of line: built inline in a loop, the variant trips an
// optimiser's uninitialised-use warning).
PlacedCell NumberCell(int row, int column, double value);

// One row of sheet texts from column A; empty texts leave their cells empty.
QList<PlacedCell> TextRow(int row, const QStringList& texts);

} // namespace qf::test
