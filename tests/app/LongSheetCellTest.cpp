// A sheet cell longer than any field of any window holds, in whichever
// column a window reads, refuses its record and says so: its text never
// enters the list, whole or cut, whether or not the window holds the field
// to a length on import.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "framework/PageWorkbook.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class LongSheetCell : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
    }

    // The workbook the window writes of its whole source; empty where it
    // writes none that it reads.
    QString WrittenWorkbook()
    {
        qf::test::WriteBytes(appDir.filePath(QStringLiteral("source.txt")), window->WholeSource());
        prompt->clear();
        window->Open(appDir.filePath(QStringLiteral("source.txt")));
        records = window->Document().CommittedCount();
        for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
            if (d.extension != QLatin1String(".xlsx") || !d.sameLayout || !d.button->isEnabled())
                continue;
            const QString path = appDir.filePath(QStringLiteral("saved.xlsx"));
            prompt->clear();
            prompt->pushFile(path);
            d.button->click();
            if (QFile::exists(path))
                return path;
        }
        return QString();
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
    int records = 0;
};

TEST_P(LongSheetCell, RefusesItsRecordInEveryColumn)
{
    const QString saved = WrittenWorkbook();
    if (saved.isEmpty())
        GTEST_SKIP() << "the window writes no workbook it reads";
    ASSERT_GE(records, 3);
    qf::WorkbookReader sheet;
    ASSERT_TRUE(sheet.open(saved)) << sheet.errorText().toStdString();
    const int last = sheet.usedRange().lastRow();
    const QString tooLong(2 * qf::kLongestSheetText, QChar(0x6C49));
    for (const qf::WorkbookReader::Entry& target : sheet.rowCells(last)) {
        const int column = qf::WorkbookReader::columnOf(target);
        SCOPED_TRACE("column " + std::to_string(column));
        // The window's own workbook, the last record's cell in this column
        // made too long.
        qf::WorkbookWriter writer(sheet.sheetName());
        for (int r = sheet.nextRowWithCells(0); r > 0; r = sheet.nextRowWithCells(r))
            for (const qf::WorkbookReader::Entry& entry : sheet.rowCells(r))
                writer.setText(r, qf::WorkbookReader::columnOf(entry), entry.cell.text);
        writer.setText(last, column, tooLong);
        const QString path = appDir.filePath(QStringLiteral("long.xlsx"));
        ASSERT_TRUE(writer.save(path).ok);

        std::unique_ptr<ListWindow> reader = GetParam().make();
        prompt->clear();
        if (!reader->OpenWorkbook(path))
            GTEST_SKIP() << "the window reads no workbook";
        // Either the window reads the column and refuses the record, and
        // says so, or it reads no text of that column at all.
        const qf::ListDocument& document = reader->Document();
        if (document.CommittedCount() < records) {
            EXPECT_FALSE(prompt->messages().isEmpty()) << "the refusal is told";
        }
        for (int r = 0; r < document.CommittedCount(); ++r) {
            for (const QString& text : document.Rows()->RowTexts(r))
                EXPECT_FALSE(text.contains(tooLong.left(16))) << "row " << r << " holds " << text.size() << " characters of it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, LongSheetCell, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
