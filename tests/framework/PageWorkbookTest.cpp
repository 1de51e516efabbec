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
    };
    const qf::WorkbookCell number{CellKind::Number, {}, 1234567};
    const qf::WorkbookCell fraction{CellKind::Number, {}, 12.5};
    const qf::WorkbookCell one{CellKind::Number, {}, 1};
    const qf::WorkbookCell text{CellKind::Text, QStringLiteral("6222020200000000001"), 0};
    const qf::WorkbookCell date{CellKind::DateTime, {}, 45366};
    const qf::WorkbookCell truth{CellKind::Boolean, {}, 1};
    const QList<Case> cases{
        {number, SheetColumn::Text, Outcome::Taken, "1234567.00"},
        {number, SheetColumn::WholeText, Outcome::Taken, "1234567"},
        {fraction, SheetColumn::Amount, Outcome::Taken, "12.50"},
        {qf::WorkbookCell{CellKind::Number, {}, 2.675}, SheetColumn::Amount, Outcome::Taken, "2.675"},
        {one, SheetColumn::Code, Outcome::Taken, "1"},
        {fraction, SheetColumn::Code, Outcome::RefuseRecord, ""},
        {number, SheetColumn::Digits, Outcome::Taken, "1234567"},
        // A mobile a spreadsheet made a number; the most digits it keeps
        // exactly, and past them, a fraction, a sign.
        {qf::WorkbookCell{CellKind::Number, {}, 13800138000}, SheetColumn::Digits, Outcome::Taken, "13800138000"},
        {qf::WorkbookCell{CellKind::Number, {}, 999999999999999}, SheetColumn::Digits, Outcome::Taken,
         "999999999999999"},
        {qf::WorkbookCell{CellKind::Number, {}, 1000000000000000}, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {qf::WorkbookCell{CellKind::Number, {}, 6222020200000000001.0}, SheetColumn::Digits, Outcome::RefuseRecord,
         ""},
        {fraction, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {qf::WorkbookCell{CellKind::Number, {}, -5}, SheetColumn::Digits, Outcome::RefuseRecord, ""},
        {text, SheetColumn::Digits, Outcome::Taken, "6222020200000000001"},
        {qf::WorkbookCell{}, SheetColumn::Digits, Outcome::Taken, ""},
        {date, SheetColumn::Text, Outcome::StopImport, ""},
        {truth, SheetColumn::Code, Outcome::StopImport, ""},
    };
    for (const Case& c : cases) {
        const qf::SheetCellText got = qf::SheetCellToText(c.cell, c.column);
        EXPECT_EQ(got.outcome, c.outcome) << c.text.toStdString();
        EXPECT_EQ(got.text, c.text);
    }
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
