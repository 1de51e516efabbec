// Workbook cells as the page imports read them, by the kind of column.
#include "framework/PageWorkbook.h"

#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "platform/ScriptedPrompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using qf::CellKind;
using qf::SheetColumn;
using Outcome = qf::SheetCellText::Outcome;

TEST(SheetCellToText, ByColumnKind)
{
    struct Case {
        qf::WorkbookCell cell;
        SheetColumn column;
        Outcome outcome;
        QString text;
        int fixedLength = 0;
    };
    const qf::WorkbookCell number{CellKind::Number, {}, 1234567};
    const qf::WorkbookCell fraction{CellKind::Number, {}, 12.5};
    const qf::WorkbookCell one{CellKind::Number, {}, 1};
    const qf::WorkbookCell text{CellKind::Text, QStringLiteral("6222020200000000001"), 0};
    const qf::WorkbookCell date{CellKind::DateTime, {}, 45366};
    const qf::WorkbookCell truth{CellKind::Boolean, {}, 1};
    // An account kept as a number, shown with its zero by its format.
    const qf::WorkbookCell padded{CellKind::Number, {}, 200001409200, false, 13};
    const qf::WorkbookCell mobile{CellKind::Number, {}, 13800138000};
    const QList<Case> cases{
        {number, SheetColumn::Text, Outcome::Taken, "1234567.00"},
        {number, SheetColumn::WholeText, Outcome::Taken, "1234567"},
        {fraction, SheetColumn::Amount, Outcome::Taken, "12.50"},
        {qf::WorkbookCell{CellKind::Number, {}, 2.675}, SheetColumn::Amount, Outcome::Taken, "2.675"},
        // An amount at the digits the sheet shows: a formula's binary error
        // is gone, a real third decimal stays for the check to refuse.
        {qf::WorkbookCell{CellKind::Number, {}, 6793.210000000001}, SheetColumn::Amount, Outcome::Taken, "6793.21"},
        {qf::WorkbookCell{CellKind::Number, {}, 3300.0000000000005}, SheetColumn::Amount, Outcome::Taken, "3300.00"},
        {qf::WorkbookCell{CellKind::Number, {}, 1234.567}, SheetColumn::Amount, Outcome::Taken, "1234.567"},
        {qf::WorkbookCell{CellKind::Number, {}, 479.53499999999997}, SheetColumn::Amount, Outcome::Taken, "479.535"},
        {one, SheetColumn::Code, Outcome::Taken, "1"},
        {one, SheetColumn::Code, Outcome::Taken, "1", 1},
        {one, SheetColumn::Code, Outcome::RefuseRecord, "", 2}, // 1 for 01
        {qf::WorkbookCell{CellKind::Number, {}, 1, false, 2}, SheetColumn::Code, Outcome::Taken, "01", 2},
        {qf::WorkbookCell{CellKind::Number, {}, 10}, SheetColumn::Code, Outcome::Taken, "10", 2},
        {fraction, SheetColumn::Code, Outcome::RefuseRecord, ""},
        // Digits as the sheet shows them: padded by the format, or bare
        // where they fill the column's one length; any other bare number
        // may have lost a leading zero.
        {padded, SheetColumn::Digits, Outcome::Taken, "0200001409200"},
        {padded, SheetColumn::Digits, Outcome::Taken, "0200001409200", 12},
        {qf::WorkbookCell{CellKind::Number, {}, 200001409200}, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {qf::WorkbookCell{CellKind::Number, {}, 123}, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {number, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {mobile, SheetColumn::Digits, Outcome::Taken, "13800138000", 11},
        {mobile, SheetColumn::Digits, Outcome::RefuseRecord, "", 12},
        {qf::WorkbookCell{CellKind::Number, {}, 301000000011}, SheetColumn::Digits, Outcome::Taken, "301000000011",
         12},
        {qf::WorkbookCell{CellKind::Number, {}, 999999999999999}, SheetColumn::Digits, Outcome::Taken,
         "999999999999999", 15},
        // Past the digits a spreadsheet keeps exactly, a fraction, a sign.
        {qf::WorkbookCell{CellKind::Number, {}, 1000000000000000}, SheetColumn::Digits, Outcome::RefuseRecord, "",
         16},
        {qf::WorkbookCell{CellKind::Number, {}, 6222020200000000001.0, false, 19}, SheetColumn::Digits,
         Outcome::RefuseRecord, ""},
        {fraction, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {qf::WorkbookCell{CellKind::Number, {}, -5}, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {text, SheetColumn::Digits, Outcome::Taken, "6222020200000000001"},
        {qf::WorkbookCell{}, SheetColumn::Digits, Outcome::Taken, ""},
        {date, SheetColumn::Text, Outcome::StopImport, ""},
        {truth, SheetColumn::Code, Outcome::StopImport, ""},
    };
    for (const Case& c : cases) {
        const qf::SheetCellText got = qf::SheetCellToText(c.cell, c.column, c.fixedLength);
        EXPECT_EQ(got.outcome, c.outcome) << c.cell.number << " " << c.fixedLength;
        EXPECT_EQ(got.text, c.text);
    }
}

// A number format of zeros alone pads a whole number to its digits: the
// reader keeps how many, whatever else the workbook's formats are.
TEST(SheetCellToText, ZeroPaddingFormatsAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("padded.xlsx"));
    qf::test::MakeWorkbook(path, {qf::test::PlacedCell{0, 0, qf::test::Formatted{200001409200, "0000000000000"}},
                                  qf::test::PlacedCell{0, 1, qf::test::Formatted{123, "0.00"}},
                                  qf::test::PlacedCell{0, 2, qf::test::Formatted{123, "000000;-000000"}},
                                  qf::test::NumberCell(0, 3, 123)});
    qf::ScopedScriptedPrompt prompt;
    qf::WorkbookReader reader;
    ASSERT_TRUE(qf::OpenWorkbookTold(nullptr, reader, path));
    EXPECT_EQ(reader.cell(1, 1).zeroDigits, 13);
    EXPECT_EQ(reader.cell(1, 2).zeroDigits, 0);
    EXPECT_EQ(reader.cell(1, 3).zeroDigits, 6);
    EXPECT_EQ(reader.cell(1, 4).zeroDigits, 0);
    EXPECT_EQ(qf::SheetCellToText(reader.cell(1, 1), SheetColumn::Digits).text, QStringLiteral("0200001409200"));
}

// A cell longer than any field holds is not kept by the page imports'
// reader, and refuses its record in every kind of column: no page takes a
// text cut from it, whether or not it holds the field to a length.
TEST(SheetCellToText, CellTooLongForEveryFieldRefusesItsRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    const QString longest(qf::kLongestSheetText, QChar(0x6C49));
    qf::test::MakeWorkbook(path, {{0, 0, longest}, {0, 1, longest + QStringLiteral("a")}});
    qf::ScopedScriptedPrompt prompt;
    qf::WorkbookReader reader;
    ASSERT_TRUE(qf::OpenWorkbookTold(nullptr, reader, path));
    EXPECT_EQ(reader.cell(1, 1).text, longest);
    const qf::WorkbookCell cell = reader.cell(1, 2);
    EXPECT_TRUE(cell.tooLong);
    EXPECT_TRUE(cell.text.isEmpty());
    for (const SheetColumn kind :
         {SheetColumn::Text, SheetColumn::WholeText, SheetColumn::Amount, SheetColumn::Code, SheetColumn::Digits}) {
        const qf::SheetCellText got = qf::SheetCellToText(cell, kind);
        EXPECT_EQ(got.outcome, Outcome::RefuseRecord);
        EXPECT_EQ(got.text, QString());
    }
}

} // namespace
