// Files as clerks make them, on every window that imports one: a sheet
// without a heading row and a text file whose first record holds the
// heading word lose no record, while the window's own heading is still
// passed by; a first record with one fault is a record, refused by name; a
// number cell reads as the sheet shows it; every refused row is named.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "common/WindowTold.h"
#include "common/XlsFile.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/FieldTable.h"
#include "framework/ListDocument.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QFile>

#include <algorithm>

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
    QString Told() { return qf::test::WindowTold(*prompt, notice); }
    // The summary, where the window shows one, counts every record and
    // tells the line passed by as a heading (0: none).
    void ExpectSummary(int read, int taken, int headingLine = 0)
    {
        const QString note = headingLine > 0 ? QStringLiteral("（第%1行为标题行，未导入）").arg(headingLine) : QString();
        for (const QString& message : prompt->messages()) {
            if (message.startsWith(QStringLiteral("总共导入"))) {
                EXPECT_EQ(message, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken) + note);
            } else if (message.startsWith(QStringLiteral("成功导入"))) {
                EXPECT_EQ(message, QStringLiteral("成功导入%1条信息").arg(taken) + note);
            }
        }
    }
    // A save without a dialog, and the leave question's save, keep the
    // file the list was not taken whole from as it is.
    void ExpectFileKept(const QString& path)
    {
        EXPECT_FALSE(Doc().File().whole());
        const QByteArray before = qf::test::ReadBytes(path);
        if (QAbstractButton* save = window->UnaskedSaveButton(); save && save->isEnabled()) {
            prompt->clear();
            save->click();
            EXPECT_EQ(qf::test::ReadBytes(path), before) << "保存";
        }
        if (Doc().Modified() && window->LeaveQuestionSaves()) {
            prompt->clear();
            prompt->pushAnswer(qf::Prompt::Answer::Yes);
            window->Page()->ConfirmLeave();
            EXPECT_EQ(qf::test::ReadBytes(path), before) << "the leave question's save";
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
        ExpectSummary(int(rows.size()), int(rows.size()), c.heading ? 1 : 0);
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
            ExpectSummary(records + 1, records + 1, withHead ? 1 : 0);
            if (Doc().CommittedCount() > 0) {
                EXPECT_TRUE(Doc().Rows()->RowTexts(0).contains(name));
            }
        }
        return;
    }
    GTEST_SKIP() << "no name field";
}

// Whether a bare number of `digits` fills the column's fixed length: a
// column whose least and most length are one (a mobile of 11 digits), or a
// bank number of 12.
bool FillsFixedLength(const qf::FieldColumn& column, const QString& digits)
{
    if (column.heading.contains(QStringLiteral("行号")))
        return digits.size() == 12;
    return column.rule.least > 0 && column.rule.least == column.CheckLimit() && digits.size() == column.rule.least;
}

// A number cell in each digits column the window reads from a sheet reads
// as the sheet shows it: its bare digits only where they fill the column's
// fixed length (a mobile, a bank number), with its zeros where its number
// format pads with them (an account 0200001409200 under "0000000000000");
// any other number (a bare 200001409200, a 19-digit account) is refused
// naming its sheet row, and the other records are taken.
TEST_P(ImportFirstRow, ANumberCellWhereDigitsStandReadsAsTheSheetShowsIt)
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
            qf::test::Cell cell;
            QString shown; // empty: refused
        };
        QList<Case> cases;
        bool allDigits = !digits.isEmpty() && digits.size() <= 15 && !digits.startsWith(QLatin1Char('0'));
        for (const QChar c : digits)
            allDigits = allDigits && c.isDigit() && c.unicode() < 128;
        if (allDigits)
            cases.append({"its own digits", digits.toDouble(), FillsFixedLength(column, digits) ? digits : QString()});
        if (column.heading.contains(QStringLiteral("账号"))) {
            cases.append({"zeros its format pads with", qf::test::Formatted{200001409200.0, "0000000000000"},
                          QStringLiteral("0200001409200")});
            cases.append({"a bare number that lost its zero", 200001409200.0, QString()});
            cases.append({"a 19-digit account", 6222020000000000001.0, QString()});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Fresh();
            // The first record's cell, made a number.
            QList<qf::test::PlacedCell> cells;
            for (const qf::test::PlacedCell& cell : sheet) {
                if (cell.row != firstSheetRow - 1 || cell.column != column.sheet - 1)
                    cells.append(cell);
            }
            cells.append({firstSheetRow - 1, column.sheet - 1, c.cell});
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
            QStringList expected = rows.at(0);
            expected[Table().ColumnOf(column.field)] = c.shown;
            EXPECT_EQ(Doc().Rows()->RowTexts(0).mid(1), expected.mid(1));
            // Written as its digits, never with ".00".
            for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
                if (d.extension != QLatin1String(".txt") || !d.sameLayout || !d.button->isEnabled())
                    continue;
                const QString path = Path(QStringLiteral("written.txt"));
                QFile::remove(path);
                prompt->pushFile(path);
                d.button->click();
                const QByteArray written = qf::test::ReadBytes(path);
                EXPECT_TRUE(written.contains(c.shown.toLatin1())) << written.toStdString();
                EXPECT_FALSE(written.contains((c.shown + QStringLiteral(".")).toLatin1())) << written.toStdString();
                break;
            }
        }
    }
    if (!tried)
        GTEST_SKIP() << "no digits column read from a sheet";
}

// A whole number cell in a column of codes (收款人类型, 转款方式, the 0/1
// codes) reads as its digits: the record is taken as if the cell held them;
// one short of its code's length (1 for 01) is refused by its row.
TEST_P(ImportFirstRow, AWholeNumberInACodeColumnReadsAsItsDigits)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 1) << Told().toStdString();
    bool tried = false;
    const QList<qf::FieldColumn> columns = Table().Columns();
    for (const qf::FieldColumn& column : columns) {
        if (column.sheet <= 0 || !column.sheetReads || column.codec.CodecKind() != qf::ValueCodec::Kind::Choice)
            continue;
        const QString code = Table().SheetRow(rows.at(0)).value(column.sheet - 1);
        bool digits = !code.isEmpty() && code.size() < 6;
        for (const QChar c : code)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (!digits)
            continue;
        SCOPED_TRACE((column.heading + QStringLiteral(" ") + code).toStdString());
        Fresh();
        if (!OpenBook(qf::test::SheetRecord(*window, rows.at(0), column.sheet, qf::test::Cell(code.toDouble()))))
            GTEST_SKIP() << "the window reads no workbook";
        tried = true;
        // A code whose leading zero the sheet dropped (1 for 01) is refused by its row.
        if (code.size() > 1 && code.startsWith(QLatin1Char('0'))) {
            EXPECT_EQ(Doc().CommittedCount(), 0) << Told().toStdString();
            EXPECT_TRUE(Told().contains(QStringLiteral("第%1行").arg(window->WorkbookHeading() ? 2 : 1)))
                << Told().toStdString();
            continue;
        }
        ASSERT_EQ(Doc().CommittedCount(), 1) << Told().toStdString();
        EXPECT_EQ(Doc().Rows()->RowTexts(0).mid(1), rows.at(0).mid(1));
    }
    if (!tried)
        GTEST_SKIP() << "no column of digit codes read from a sheet";
}

// The faults a clerk leaves in a record: an amount written "1,000.00"
// beside an account that still reads as digits; or every digits and amount
// field faulted at once (an account with a letter O, the amount with a
// thousands comma), where no field reads as its kind but each holds digits.
// Empty when the window has no such fields.
struct Fault {
    int sheet = 0;       // the sheet column, 0: none
    int txt = -1;        // the place in a text line, -1: none
    QString heading;     // the column's
    QString value;
};
QList<Fault> Faults(const qf::FieldTable& table, bool every)
{
    QList<const qf::FieldColumn*> amounts;
    QList<const qf::FieldColumn*> digits;
    for (const qf::FieldColumn& c : table.Columns()) {
        if (c.field < 0 || (c.sheet <= 0 && c.txt < 0))
            continue;
        if (c.codec.CodecKind() == qf::ValueCodec::Kind::Amount || c.formKind == qf::FormFields::Kind::Amount)
            amounts << &c;
        else if (c.formKind == qf::FormFields::Kind::Digits && c.codec.CodecKind() == qf::ValueCodec::Kind::Text)
            digits << &c;
    }
    const auto fault = [](const qf::FieldColumn& c, const QString& value) {
        return Fault{c.sheetReads ? c.sheet : 0, c.txtReads ? c.txt : -1, c.heading, value};
    };
    QList<Fault> faults;
    if (every) {
        for (const qf::FieldColumn* c : digits)
            faults << fault(*c, QStringLiteral("8888O001"));
        for (const qf::FieldColumn* c : amounts)
            faults << fault(*c, QStringLiteral("1,000.00"));
        if (faults.size() < 2)
            faults.clear();
    } else if (!amounts.isEmpty() && !digits.isEmpty()) {
        faults << fault(*amounts.first(), QStringLiteral("1,000.00"));
    } else if (digits.size() >= 2) {
        faults << fault(*digits.first(), QStringLiteral("62220O2"));
    }
    return faults;
}

// The fields of a line split as the catalogue's lines are.
QStringList LineFields(const QByteArray& line)
{
    const QString text = qf::AnsiCodec::decode(line);
    return text.split(text.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|"));
}

// A data line of the window's with every fault in it: each fault's line
// made by the window, its faulty field carried into the first.
QByteArray LineWithFaults(ListWindow& window, const QList<Fault>& faults)
{
    QByteArray line;
    QStringList merged;
    for (const Fault& f : faults) {
        const QList<ListWindow::FileField> fields = window.FileFields();
        const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                        [&f](const ListWindow::FileField& ff) { return ff.name == f.heading; });
        if (field == fields.cend())
            return {};
        const QByteArray one = window.LineWith(field->index, f.value, 1);
        if (line.isEmpty()) {
            line = one;
            merged = LineFields(one);
            continue;
        }
        const QStringList texts = LineFields(one);
        for (int i = 0; i < texts.size() && i < merged.size(); ++i) {
            if (texts.at(i) == f.value)
                merged[i] = f.value;
        }
    }
    if (faults.size() > 1) {
        const QString separator = qf::AnsiCodec::decode(line).contains(QLatin1String("~|~")) ? QStringLiteral("~|~")
                                                                                            : QStringLiteral("|");
        line = qf::AnsiCodec::encode(merged.join(separator));
    }
    return line;
}

// A sheet without a heading row, and a text file without its header line,
// whose first record has one fault or two: that record is refused naming it
// (its sheet row, its line), the others are taken, and a later refusal names
// its own row; the import has not taken its file whole, so no save without
// a dialog and no leave question's save writes over the file.
TEST_P(ImportFirstRow, AFirstRecordWithFaultsIsRefusedAndNamed)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 3) << Told().toStdString();
    bool tried = false;
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every ? "every digits and amount field faulted" : "one fault");
        const QList<Fault> faults = Faults(Table(), every);
        if (faults.isEmpty())
            continue;
        const bool onSheet = std::all_of(faults.cbegin(), faults.cend(), [](const Fault& f) { return f.sheet > 0; });
        const bool inText = std::all_of(faults.cbegin(), faults.cend(), [](const Fault& f) { return f.txt >= 0; });
        if (onSheet) {
            SCOPED_TRACE("a sheet without its heading");
            Fresh();
            QList<qf::test::PlacedCell> cells;
            for (int r = 0; r < 3; ++r) {
                QStringList texts = Table().SheetRow(rows.at(r));
                for (const Fault& f : faults) {
                    if (r != 1)
                        texts[f.sheet - 1] = f.value;
                }
                cells += qf::test::TextRow(r, texts);
            }
            if (OpenBook(cells)) {
                tried = true;
                EXPECT_EQ(Doc().CommittedCount(), 1) << Told().toStdString();
                ExpectSummary(3, 1);
                EXPECT_TRUE(Told().contains(QStringLiteral("第1行"))) << Told().toStdString();
                EXPECT_TRUE(Told().contains(QStringLiteral("第3行"))) << Told().toStdString();
            }
        }
        if (inText && window->OwnFile().isEmpty()) {
            SCOPED_TRACE("a text file without its header line");
            const QByteArray first = LineWithFaults(*window, faults);
            if (first.isEmpty())
                continue;
            Fresh();
            QByteArray lines = window->WholeSource();
            if (!window->FileHead().isEmpty() && lines.startsWith(window->FileHead()))
                lines.remove(0, window->FileHead().size());
            const QString path = Path(QStringLiteral("faulty.txt"));
            qf::test::WriteBytes(path, first + "\r\n" + lines);
            const int records = int(lines.trimmed().split('\n').size()) + 1;
            window->Open(path);
            tried = true;
            EXPECT_EQ(Doc().CommittedCount(), records - 1) << Told().toStdString();
            ExpectSummary(records, records - 1);
            EXPECT_TRUE(Told().contains(QStringLiteral("第1"))) << Told().toStdString();
            // The refused line stays in the clerk's file: the saves ask where.
            ExpectFileKept(path);
        }
    }
    if (!tried)
        GTEST_SKIP() << "the window reads neither road";
}

// The window's own heading, and a heading in the clerk's words (no digit
// where digits and amounts stand), on the text road and the sheet road:
// passed by, every record taken, the summary telling which line it was.
TEST_P(ImportFirstRow, AHeadingOfTitlesOrWordsIsPassedByAndTold)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 3) << Told().toStdString();
    // Each field of a heading made a word of letters and no digit.
    const auto words = [](QStringList texts) {
        for (int i = 0; i < texts.size(); ++i) {
            if (!texts.at(i).trimmed().isEmpty())
                texts[i] = QStringLiteral("栏目") + QChar(u'A' + i);
        }
        return texts;
    };
    bool tried = false;
    const QString head = qf::AnsiCodec::decode(window->FileHead()).trimmed();
    if (!head.isEmpty() && window->OwnFile().isEmpty()) {
        QByteArray lines = window->WholeSource();
        if (lines.startsWith(window->FileHead()))
            lines.remove(0, window->FileHead().size());
        const int records = int(lines.trimmed().split('\n').size());
        const QString separator = head.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|");
        for (const QString& heading : {head, words(head.split(separator)).join(separator)}) {
            SCOPED_TRACE(heading.toStdString());
            Fresh();
            const QString path = Path(QStringLiteral("headed.txt"));
            // Below a blank line: the heading's own line is told.
            qf::test::WriteBytes(path, "\r\n" + qf::AnsiCodec::encode(heading) + "\r\n" + lines);
            window->Open(path);
            tried = true;
            EXPECT_EQ(Doc().CommittedCount(), records) << Told().toStdString();
            EXPECT_TRUE(Doc().File().whole());
            ExpectSummary(records, records, 2);
        }
    }
    if (window->WorkbookHeading()) {
        SCOPED_TRACE("a sheet under a heading of words");
        Fresh();
        if (OpenBook(Sheet(rows, words(Table().SheetHeaders())))) {
            tried = true;
            EXPECT_EQ(Doc().CommittedCount(), rows.size()) << Told().toStdString();
            ExpectSummary(int(rows.size()), int(rows.size()), 1);
        }
    }
    if (!tried)
        GTEST_SKIP() << "no heading on either road";
}

// The workbook of those cells as an .xls, whose number cells hold the very
// double a spreadsheet stored.
void MakeXlsBook(const QString& path, const QList<qf::test::PlacedCell>& cells)
{
    QStringList strings;
    std::vector<qf::test::XlsCell> xls;
    for (const qf::test::PlacedCell& cell : cells) {
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            xls.push_back({cell.row, cell.column, int(strings.size())});
            strings << *text;
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            xls.push_back({cell.row, cell.column, -1, *number});
        }
    }
    qf::test::WriteBytes(path, qf::test::MakeXls(strings, xls));
}

// An amount a formula worked out is stored with the error of binary
// doubles (6793.210000000001, 3300.0000000000005) and read as the sheet
// shows it, in .xlsx and .xls alike; a real third decimal is refused by its
// row.
TEST_P(ImportFirstRow, AnAmountCellReadsAsTheSheetShowsIt)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 1) << Told().toStdString();
    const qf::FieldColumn* amount = nullptr;
    for (const qf::FieldColumn& c : Table().Columns()) {
        if (c.sheet > 0 && c.sheetReads && c.field >= 0
            && (c.codec.CodecKind() == qf::ValueCodec::Kind::Amount || c.formKind == qf::FormFields::Kind::Amount))
            amount = &c;
    }
    if (!amount)
        GTEST_SKIP() << "no amount read from a sheet";
    const int sheet = amount->sheet;
    const int row = window->WorkbookHeading() ? 2 : 1;
    struct Case {
        double stored;
        const char* shown; // null: refused
        bool xls;
    };
    const Case cases[] = {
        {6793.210000000001, "6793.21", false},
        {6793.210000000001, "6793.21", true},
        {3300.0000000000005, "3300.00", true},
        {1234.567, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.stored, 'g', 17).toStdString() + (c.xls ? " .xls" : " .xlsx"));
        QList<QStringList> expected;
        if (c.shown) {
            // The list as the same record typed as text gives it.
            Fresh();
            if (!OpenBook(qf::test::SheetRecord(*window, rows.at(0), sheet, QString::fromLatin1(c.shown))))
                GTEST_SKIP() << "the window reads no workbook";
            ASSERT_EQ(Doc().CommittedCount(), 1) << Told().toStdString();
            expected << Doc().Rows()->RowTexts(0).mid(1);
        }
        Fresh();
        const QList<qf::test::PlacedCell> cells = qf::test::SheetRecord(*window, rows.at(0), sheet, c.stored);
        const QString book = Path(c.xls ? QStringLiteral("formula.xls") : QStringLiteral("formula.xlsx"));
        if (c.xls)
            MakeXlsBook(book, cells);
        else
            qf::test::MakeWorkbook(book, cells);
        prompt->clear();
        if (!window->OpenWorkbook(book))
            GTEST_SKIP() << "the window reads no workbook";
        if (!c.shown) {
            EXPECT_EQ(Doc().CommittedCount(), 0) << Told().toStdString();
            EXPECT_TRUE(Told().contains(QStringLiteral("第%1行").arg(row))) << Told().toStdString();
            EXPECT_TRUE(Told().contains(QStringLiteral("最多保留2位小数"))) << Told().toStdString();
            continue;
        }
        ASSERT_EQ(Doc().CommittedCount(), 1) << Told().toStdString();
        EXPECT_EQ(Doc().Rows()->RowTexts(0).mid(1), expected.value(0));
    }
}

// Two records of a sheet refused for their cells (a 19-digit number where
// digits stand) are both named by their sheet rows, whether the window tells
// them in boxes or in its notice box; the amount a formula left with a third
// decimal is refused saying so.
TEST_P(ImportFirstRow, EveryRefusedRowIsNamed)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 3) << Told().toStdString();
    const QStringList heading = window->WorkbookHeading() ? Table().SheetHeaders() : QStringList();
    const int first = heading.isEmpty() ? 0 : 1;
    int digitsColumn = 0;
    int amountColumn = 0;
    for (const qf::FieldColumn& c : Table().Columns()) {
        if (c.sheet <= 0 || !c.sheetReads)
            continue;
        if (c.cell == qf::SheetColumn::Digits && c.heading.contains(QStringLiteral("账号")) && digitsColumn == 0)
            digitsColumn = c.sheet;
        if (c.cell == qf::SheetColumn::Amount && amountColumn == 0)
            amountColumn = c.sheet;
    }
    struct Case {
        const char* name;
        int column;
        qf::test::Cell cell;
        QString told; // besides the row
    };
    const QList<Case> cases = {
        {"numbers where digits stand", digitsColumn, 6222020000000000001.0,
         QStringLiteral("excel格式错误，请将单元格设置成文本格式")},
        {"amounts with a third decimal", amountColumn, 479.53499999999997, QStringLiteral("最多保留2位小数")},
    };
    bool tried = false;
    for (const Case& c : cases) {
        if (c.column == 0)
            continue;
        SCOPED_TRACE(c.name);
        Fresh();
        // Four records; the second and the fourth refused.
        QList<qf::test::PlacedCell> cells = Sheet(rows.mid(0, 1) + rows.mid(0, 3), heading);
        for (const int r : {first + 1, first + 3}) {
            cells.removeIf([&](const qf::test::PlacedCell& p) { return p.row == r && p.column == c.column - 1; });
            cells.append({r, c.column - 1, c.cell});
        }
        if (!OpenBook(cells))
            GTEST_SKIP() << "the window reads no workbook";
        tried = true;
        const QString told = Told();
        EXPECT_TRUE(told.contains(QStringLiteral("第%1行").arg(first + 2))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("第%1行").arg(first + 4))) << told.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_LE(Doc().CommittedCount(), 2) << told.toStdString();
    }
    if (!tried)
        GTEST_SKIP() << "no account or amount read from a sheet";
}

// A formula stored without its value (as generators write them) is
// refused by its row with the cure that works; the other records are taken.
TEST_P(ImportFirstRow, AFormulaWithoutItsValueIsRefusedByItsRow)
{
    if (!window->Page()->ListFields())
        GTEST_SKIP() << "no field table";
    const QList<QStringList> rows = SourceRows();
    ASSERT_GE(rows.size(), 3) << Told().toStdString();
    // The amount's column, else the first the sheet gives a field.
    int column = 0;
    for (const qf::FieldColumn& c : Table().Columns()) {
        if (c.sheet <= 0 || !c.sheetReads || c.field < 0)
            continue;
        const bool amount = c.codec.CodecKind() == qf::ValueCodec::Kind::Amount || c.formKind == qf::FormFields::Kind::Amount;
        if (column == 0 || amount)
            column = c.sheet;
        if (amount)
            break;
    }
    if (column == 0)
        GTEST_SKIP() << "no field read from a sheet";
    const QStringList heading = window->WorkbookHeading() ? Table().SheetHeaders() : QStringList();
    QList<qf::test::PlacedCell> cells = Sheet(rows.mid(0, 3), heading);
    const int row = heading.isEmpty() ? 1 : 2; // the second record, 0-based as the writer counts
    cells.removeIf([&](const qf::test::PlacedCell& p) { return p.row == row && p.column == column - 1; });
    cells.append({row, column - 1, qf::test::Formula{"SUM(A1:A2)"}});
    Fresh();
    if (!OpenBook(cells))
        GTEST_SKIP() << "the window reads no workbook";
    EXPECT_EQ(Doc().CommittedCount(), 2) << Told().toStdString();
    EXPECT_TRUE(Told().contains(
        QStringLiteral("第%1行，单元格是没有计算结果的公式，请用电子表格程序打开并保存该文件后再导入").arg(row + 1)))
        << Told().toStdString();
    EXPECT_FALSE(Told().contains(QStringLiteral("请将单元格设置成文本格式"))) << Told().toStdString();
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
