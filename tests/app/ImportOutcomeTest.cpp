// What an import leaves in the list of every window that keeps one: an
// import that fails (a line or a cell that ends it, a read error, a limit
// that keeps nothing) leaves the rows, the unsaved flag and the list's file
// as they were before it; one the clerk stops counts every record of the
// file the list lacks, refused or never read.
#include "common/ListWindowCatalogue.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/FieldTable.h"
#include "framework/ListDocument.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using qf::test::ListWindow;
using qf::test::ListWindowEntry;

// What an import may change: the rows, the flag and the file.
struct ListState {
    QList<QStringList> rows;
    bool modified = false;
    QString file;
    bool whole = true;
    int leftOut = 0;

    bool operator==(const ListState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ListState& s)
{
    return os << s.rows.size() << " rows, modified " << s.modified << ", file '" << s.file.toStdString() << "' whole "
              << s.whole << " leftOut " << s.leftOut;
}

class ImportOutcome : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        window = GetParam().make();
        ASSERT_TRUE(window);
    }

    ListState State()
    {
        const qf::ListDocument& document = window->Document();
        ListState state;
        for (int r = 0; r < document.CommittedCount(); ++r)
            state.rows << document.Rows()->RowTexts(r);
        state.modified = document.Modified();
        state.file = document.File().path();
        state.whole = document.File().whole();
        state.leftOut = document.File().leftOut();
        return state;
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = appDir.filePath(name);
        qf::test::WriteBytes(path, bytes);
        return path;
    }
    // The window's whole source read, then a row deleted so that the list
    // holds what its file does not (where a deletion leaves it unsaved).
    void ReadAndChange()
    {
        window->Open(Write(QStringLiteral("first.txt"), window->WholeSource()));
        ASSERT_GE(window->Document().CommittedCount(), 3);
        window->DeleteRow(0, *prompt);
    }
    // The prompt cleared, with 否 for the question before an import: the
    // rows are not saved first.
    void KeepUnsaved()
    {
        prompt->clear();
        prompt->setBeforeAnswer([this](const QString& text) {
            if (text.contains(QStringLiteral("信息尚未保存")))
                prompt->pushAnswer(Answer::No);
        });
    }
    // The whole source with `line` put before its last line, and the count of
    // its lines before that one.
    QByteArray WithLineBeforeLast(const QByteArray& line)
    {
        QByteArray source = window->WholeSource();
        const qsizetype lastStart = source.lastIndexOf('\n', source.size() - 2) + 1;
        source.insert(lastStart, line + "\r\n");
        return source;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    qf::ScopedNoticeBox notice;
    std::unique_ptr<ListWindow> window;
};

// A line longer than any line cannot be taken, and a read that fails is no
// end of the file: either way nothing of the file is taken.
TEST_P(ImportOutcome, AFailedImportLeavesTheListItsFlagAndItsFileAsTheyWere)
{
    if (window->KeepsReadLines())
        GTEST_SKIP() << "a roster's load judges its lines by the roster's own rule";
    ReadAndChange();
    const ListState before = State();
    {
        SCOPED_TRACE("a line too long");
        KeepUnsaved();
        window->Open(Write(QStringLiteral("long.txt"), WithLineBeforeLast(QByteArray(1100, '1'))));
        EXPECT_EQ(State(), before) << prompt->messages().join(';').toStdString();
    }
    {
        SCOPED_TRACE("a read that fails");
        const QByteArray source = window->WholeSource();
        const QString failing = Write(QStringLiteral("failing.txt"), source);
        const qint64 insideLastLine = source.lastIndexOf('\n', source.size() - 2) + 3;
        KeepUnsaved();
        qf::test::FailingReads failure(failing, insideLastLine);
        window->Open(failing);
        EXPECT_EQ(State(), before) << prompt->messages().join(';').toStdString();
    }
    prompt->setBeforeAnswer({});
}

// A line of another form (no '|' where the file has them) or a date cell
// ends an import: it fails like a line too long. The window tells it as
// before, says nothing of what was imported, and the list, its flag and its
// file stay as they were, so nothing saved back loses the file's records
// after that line. Nothing is written over the file either.
TEST_P(ImportOutcome, ALineOrCellThatEndsTheImportFailsIt)
{
    if (!window->OwnFile().isEmpty())
        GTEST_SKIP() << "a roster of its own file keeps what it read and refuses every rewrite";
    ReadAndChange();
    QList<QStringList> read;
    for (int r = 0; r < window->List()->GetItemCount(); ++r)
        read << window->List()->Model()->RowTexts(r);
    ListState before = State();
    const auto expectFailed = [&](const QString& path, const QString& told) {
        EXPECT_EQ(State(), before) << prompt->messages().join(';').toStdString();
        const QStringList messages = prompt->messages() + QStringList{notice.text()};
        EXPECT_TRUE(std::any_of(messages.cbegin(), messages.cend(),
                                [&](const QString& m) { return m.contains(told); }))
            << messages.join(';').toStdString();
        EXPECT_TRUE(std::none_of(messages.cbegin(), messages.cend(),
                                 [](const QString& m) { return m.contains(QStringLiteral("总共导入")); }))
            << messages.join(';').toStdString();
        const QByteArray bytes = qf::test::ReadBytes(path);
        if (QAbstractButton* save = window->UnaskedSaveButton(); save && save->isEnabled()) {
            prompt->clear();
            save->click();
        }
        EXPECT_EQ(qf::test::ReadBytes(path), bytes) << "a save without a dialog wrote the file that failed";
        before = State();
    };
    {
        SCOPED_TRACE("a line of another form");
        KeepUnsaved();
        ShowNotice(QString());
        const QString path = Write(QStringLiteral("form.txt"), WithLineBeforeLast("x"));
        window->Open(path);
        expectFailed(path, QStringLiteral("导入失败"));
    }
    const qf::FieldTable* table = window->Page()->ListFields();
    const auto column = table ? std::find_if(table->Columns().cbegin(), table->Columns().cend(),
                                             [](const qf::FieldColumn& c) { return c.sheet > 0 && c.sheetReads; })
                              : QList<qf::FieldColumn>::const_iterator();
    if (!table || column == table->Columns().cend())
        return;
    {
        SCOPED_TRACE("a date cell");
        // The rows read, then one with a date where a text stands.
        QList<qf::test::PlacedCell> cells;
        const int heading = window->WorkbookHeading() ? 1 : 0;
        for (int r = 0; r <= read.size(); ++r) {
            const QList<qf::test::PlacedCell> row = r < read.size()
                ? qf::test::SheetRecord(*window, read.at(r))
                : qf::test::SheetRecord(*window, read.at(0), column->sheet, qf::test::Date{});
            for (qf::test::PlacedCell cell : row) {
                if (cell.row < heading && r > 0)
                    continue;
                if (cell.row >= heading)
                    cell.row += r;
                cells << cell;
            }
        }
        const QString book = appDir.filePath(QStringLiteral("date.xlsx"));
        qf::test::MakeWorkbook(book, cells);
        KeepUnsaved();
        ShowNotice(QString());
        if (!window->OpenWorkbook(book))
            return;
        expectFailed(book, QStringLiteral("第%1行，").arg(read.size() + 1 + heading));
    }
    prompt->setBeforeAnswer({});
}

// A file over the window's limit: the list either takes the records up to
// it and counts the one past it as left out, or takes none and stays as it
// was. Never an empty list that claims the file.
TEST_P(ImportOutcome, AFileOverTheLimitIsTakenInPartOrNotAtAll)
{
    const ListWindow::RowLimit limit = window->NewRowLimit();
    if (limit.rows == 0 || window->NumberedLine(1).isNull() || !window->OwnFile().isEmpty())
        GTEST_SKIP() << "no limit, or no numbered lines to reach it";
    ReadAndChange();
    const ListState before = State();
    QByteArray bytes = window->FileHead();
    for (int n = 1; n <= limit.rows + 1; ++n)
        bytes += window->NumberedLine(n) + "\r\n";
    const QString path = Write(QStringLiteral("many.txt"), bytes);
    KeepUnsaved();
    window->Open(path);
    const ListState after = State();
    if (after.rows.isEmpty() || after.file != path) {
        EXPECT_EQ(after, before);
    } else {
        EXPECT_EQ(after.rows.size(), limit.rows);
        EXPECT_FALSE(after.whole);
        EXPECT_EQ(after.leftOut, 1);
    }
}

// Two records, then refused ones: the clerk stops at the refusals question
// (or at the first refusal's box); every refused record and every record
// never read counts, blank lines not.
TEST_P(ImportOutcome, AnImportTheClerkStopsCountsTheRefusedAndTheUnread)
{
    if (window->KeepsReadLines())
        GTEST_SKIP() << "a roster's load counts what it leaves out by the roster's own rule";
    const QByteArray refused = window->RefusedLine() + "\r\n";
    const QByteArray source = window->WholeSource() + refused.repeated(4) + "\r\n   \r\n" + refused.repeated(2);
    const QString path = Write(QStringLiteral("refused.txt"), source);
    struct Stop {
        const char* name;
        std::function<bool(const qf::ScriptedPrompt::Call&)> at;
        Answer answer;
    };
    const Stop stops[] = {
        {"否 at the question", [](const auto& call) { return call.text.contains(QStringLiteral("是否继续导入")); },
         Answer::No},
        {"取消 at the first refusal", [](const auto& call) { return call.buttons == qf::Prompt::Buttons::OkCancel; },
         Answer::Cancel},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        window = GetParam().make();
        prompt->clear();
        prompt->setBeforeAnswer([&](const QString&) {
            if (stop.at(prompt->calls().constLast()))
                prompt->pushAnswer(stop.answer);
        });
        window->Open(path);
        prompt->setBeforeAnswer({});
        const ListState after = State();
        ASSERT_EQ(after.file, path);
        EXPECT_FALSE(after.whole);
        EXPECT_EQ(after.leftOut, 6) << prompt->messages().join(';').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, ImportOutcome, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
