// Files as clerks make them, on every window that imports one: a sheet
// without a heading row and a text file whose first record holds the
// heading word lose no record, while the window's own heading is still
// passed by; a number cell where digits stand reads as its digits when a
// spreadsheet keeps them exactly, and is refused naming its row when not.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/FieldTable.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class ImportFirstRow : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
    }

    QString Path(const QString& name) const { return appDir.filePath(name); }
    const qf::ListDocument& Doc() { return window->Document(); }
    // A new window of the same kind, its list empty: a roster's own file,
    // which it loads, goes first.
    void Fresh()
    {
        window->Page()->hide();
        if (const QString own = window->OwnFile(); !own.isEmpty())
            QFile::remove(own);
        window = GetParam().make();
        prompt->clear();
        notice.box()->hide();
    }
    // What the window told: its boxes and its notice box.
    QString Told()
    {
        QStringList told = prompt->messages();
        if (notice.isShown())
            told << notice.text();
        return told.join(QLatin1Char(';'));
    }
    // The summary, where the window shows one, counts every record.
    void ExpectSummary(int read, int taken)
    {
        for (const QString& message : prompt->messages()) {
            if (message.startsWith(QStringLiteral("总共导入"))) {
                EXPECT_EQ(message, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken));
            }
        }
    }
    // The rows of the window's whole source, read through its text import.
    QList<QStringList> SourceRows()
    {
        qf::test::WriteBytes(Path(QStringLiteral("source.txt")), window->WholeSource());
        prompt->clear();
        window->Open(Path(QStringLiteral("source.txt")));
        QList<QStringList> rows;
        for (int r = 0; r < Doc().CommittedCount(); ++r)
            rows << Doc().Rows()->RowTexts(r);
        return rows;
    }
    const qf::FieldTable& Table() { return *window->Page()->ListFields(); }
    // Sheet rows of list rows, from sheet row 1 (0 as the writer counts),
    // under `heading` where it is not empty.
    QList<qf::test::PlacedCell> Sheet(const QList<QStringList>& rows, const QStringList& heading = {})
    {
        QList<qf::test::PlacedCell> cells;
        int r = 0;
        if (!heading.isEmpty())
            cells += qf::test::TextRow(r++, heading);
        for (const QStringList& row : rows)
            cells += qf::test::TextRow(r++, Table().SheetRow(row));
        return cells;
    }
    bool OpenBook(const QList<qf::test::PlacedCell>& cells)
    {
        const QString book = Path(QStringLiteral("clerk.xlsx"));
        qf::test::MakeWorkbook(book, cells);
        prompt->clear();
        return window->OpenWorkbook(book);
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<ListWindow> window;
};

// A sheet of the window's records, with no heading row and under the
// window's own heading: every record is taken, and the heading refused as
// no record.
TEST_P(ImportFirstRow, ASheetWithOrWithoutItsHeadingLosesNoRecord)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 3) << Told().toStdString();
    struct Case {
        const char* name;
        bool heading;
    };
    for (const Case& c : {Case{"no heading row", false}, Case{"the window's heading", true}}) {
        SCOPED_TRACE(c.name);
        if (c.heading && !window->WorkbookHeading())
            continue;
        Fresh();
        if (!OpenBook(Sheet(rows, c.heading ? Table().SheetHeaders() : QStringList())))
            GTEST_SKIP() << "the window reads no workbook";
        EXPECT_EQ(Doc().CommittedCount(), rows.size()) << Told().toStdString();
        ExpectSummary(int(rows.size()), int(rows.size()));
        for (int r = 0; r < Doc().CommittedCount() && r < rows.size(); ++r)
            EXPECT_EQ(Doc().Rows()->RowTexts(r).mid(1), rows.at(r).mid(1)) << "row " << r;
    }
}

// The heading word of the window's text file: the first field of its
// header line.
QString HeadingWord(ListWindow& window)
{
    QString head = qf::AnsiCodec::decode(window.FileHead()).trimmed();
    if (head.startsWith(QLatin1Char('|')))
        head.remove(0, 1);
    return head.section(QLatin1Char('|'), 0, 0).section(QStringLiteral("~"), 0, 0);
}

// A text file whose first record holds the heading word in a name is taken
// whole, whether or not the header line stands before it.
TEST_P(ImportFirstRow, AFirstRecordHoldingTheHeadingWordIsARecord)
{
    const QString word = HeadingWord(*window);
    if (word.isEmpty() || !window->OwnFile().isEmpty())
        GTEST_SKIP() << "no header line, or no import";
    QByteArray lines = window->WholeSource();
    if (lines.startsWith(window->FileHead()))
        lines.remove(0, window->FileHead().size());
    const int records = int(lines.trimmed().split('\n').size());
    // The name field: a text of room enough.
    for (const ListWindow::FileField& f : window->FileFields()) {
        if (f.kind != ListWindow::FieldKind::Text || !f.name.contains(QStringLiteral("名"))
            || (f.maxBytes > 0 && f.maxBytes < 30))
            continue;
        SCOPED_TRACE(f.name.toStdString());
        const QString name = word + QStringLiteral("测试公司");
        for (const bool withHead : {false, true}) {
            SCOPED_TRACE(withHead ? "under the header line" : "no header line");
            Fresh();
            const QString path = Path(QStringLiteral("word.txt"));
            qf::test::WriteBytes(path, (withHead ? window->FileHead() : QByteArray())
                                           + window->LineWith(f.index, name, 1) + "\r\n" + lines);
            window->Open(path);
            EXPECT_EQ(Doc().CommittedCount(), records + 1) << Told().toStdString();
            ExpectSummary(records + 1, records + 1);
            if (Doc().CommittedCount() > 0) {
                EXPECT_TRUE(Doc().Rows()->RowTexts(0).contains(name));
            }
        }
        return;
    }
    GTEST_SKIP() << "no name field";
}

// A number cell in each digits column the window reads from a sheet: a
// whole number of at most 15 digits reads as its digits, shown and written
// so; a 19-digit account is refused, naming its sheet row, and the other
// records are taken.
TEST_P(ImportFirstRow, ANumberCellWhereDigitsStandReadsAsItsDigitsWhenKeptExactly)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 3) << Told().toStdString();
    const QStringList heading = window->WorkbookHeading() ? Table().SheetHeaders() : QStringList();
    const int firstSheetRow = heading.isEmpty() ? 1 : 2;
    bool tried = false;
    // The window is made anew for each case: its table is copied.
    const QList<qf::FieldColumn> columns = Table().Columns();
    for (const qf::FieldColumn& column : columns) {
        if (column.sheet <= 0 || !column.sheetReads || column.cell != qf::SheetColumn::Digits)
            continue;
        const QList<qf::test::PlacedCell> sheet = Sheet(rows.mid(0, 2), heading);
        const QString digits = Table().SheetRow(rows.at(0)).value(column.sheet - 1);
        SCOPED_TRACE((column.heading + QStringLiteral(" ") + digits).toStdString());
        struct Case {
            const char* name;
            double number;
            QString shown; // empty: refused
        };
        QList<Case> cases;
        bool allDigits = !digits.isEmpty() && digits.size() <= 15 && !digits.startsWith(QLatin1Char('0'));
        for (const QChar c : digits)
            allDigits = allDigits && c.isDigit() && c.unicode() < 128;
        if (allDigits)
            cases.append({"kept exactly", digits.toDouble(), digits});
        if (column.heading.contains(QStringLiteral("账号")))
            cases.append({"a 19-digit account", 6222020000000000001.0, QString()});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Fresh();
            // The first record's cell, made a number.
            QList<qf::test::PlacedCell> cells;
            for (const qf::test::PlacedCell& cell : sheet) {
                if (cell.row != firstSheetRow - 1 || cell.column != column.sheet - 1)
                    cells.append(cell);
            }
            cells.append(qf::test::NumberCell(firstSheetRow - 1, column.sheet - 1, c.number));
            if (!OpenBook(cells))
                GTEST_SKIP() << "the window reads no workbook";
            tried = true;
            if (c.shown.isEmpty()) {
                EXPECT_LE(Doc().CommittedCount(), 1) << Told().toStdString();
                EXPECT_TRUE(Told().contains(QStringLiteral("第%1行，excel格式错误，请将单元格设置成文本格式").arg(firstSheetRow)))
                    << Told().toStdString();
                continue;
            }
            ASSERT_EQ(Doc().CommittedCount(), 2) << Told().toStdString();
            EXPECT_EQ(Doc().Rows()->RowTexts(0).mid(1), rows.at(0).mid(1));
            // Written as its digits, never with ".00".
            for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
                if (d.extension != QLatin1String(".txt") || !d.sameLayout || !d.button->isEnabled())
                    continue;
                const QString path = Path(QStringLiteral("written.txt"));
                QFile::remove(path);
                prompt->pushFile(path);
                d.button->click();
                const QByteArray written = qf::test::ReadBytes(path);
                EXPECT_TRUE(written.contains(digits.toLatin1())) << written.toStdString();
                EXPECT_FALSE(written.contains((digits + QStringLiteral(".")).toLatin1())) << written.toStdString();
                break;
            }
        }
    }
    if (!tried)
        GTEST_SKIP() << "no digits column read from a sheet";
}

// A bank or clearing number with a blank around it is read as the account
// beside it is: the record is taken, on the text road and the sheet road.
TEST_P(ImportFirstRow, ABankNumberWithBlanksAroundIsTaken)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 1) << Told().toStdString();
    bool tried = false;
    // The window is made anew for each case: its table is copied.
    const QList<qf::FieldColumn> columns = Table().Columns();
    for (const qf::FieldColumn& column : columns) {
        if (!column.heading.contains(QStringLiteral("行号")))
            continue;
        const QString number = Table().SheetRow(rows.at(0)).value(column.sheet - 1);
        const QString shown = rows.at(0).value(Table().ColumnOf(column.field));
        if (shown.isEmpty())
            continue;
        const QString padded = QStringLiteral(" ") + shown + QStringLiteral(" ");
        SCOPED_TRACE((column.heading + QStringLiteral(" \"") + padded + QStringLiteral("\"")).toStdString());
        if (column.txt >= 0 && window->OwnFile().isEmpty()) {
            for (const ListWindow::FileField& f : window->FileFields()) {
                if (f.name != column.heading)
                    continue;
                Fresh();
                const QString path = Path(QStringLiteral("padded.txt"));
                qf::test::WriteBytes(path, window->FileHead() + window->LineWith(f.index, padded, 1) + "\r\n");
                window->Open(path);
                tried = true;
                EXPECT_EQ(Doc().CommittedCount(), 1) << "text: " << Told().toStdString();
            }
        }
        if (column.sheet > 0 && column.sheetReads && !number.isEmpty()) {
            Fresh();
            QList<qf::test::PlacedCell> cells =
                qf::test::SheetRecord(*window, rows.at(0), column.sheet, qf::test::Cell(QStringLiteral(" ") + number + QStringLiteral(" ")));
            if (OpenBook(cells)) {
                tried = true;
                EXPECT_EQ(Doc().CommittedCount(), 1) << "sheet: " << Told().toStdString();
            }
        }
    }
    if (!tried)
        GTEST_SKIP() << "no bank number read from a file";
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, ImportFirstRow, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
