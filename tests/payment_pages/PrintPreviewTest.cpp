/*
 * Tests print preview and list printing. The row split is 29 rows on the first page and 30 on each
 * later one, and preview geometry depends on screen resolution. The CPrintParentDlg frame moves
 * between pages with toolbar actions and a go-to box, and it prints only after a scripted Yes. The
 * list preview must cut pages the way the real printout does. Tests that use RecordPage share the
 * global g_calls, which the fixture clears; each frame runs modally, and its test body is queued
 * on a zero timer so it runs inside exec.
 */
#include "common/ListRows.h"
#include "common/TestSupport.h"
#include "common/TextRecordingDevice.h"
#include "framework/CListControl.h"
#include "framework/PrintListCtrl.h"
#include "payment_pages/CPrintGotoDlg.h"
#include "payment_pages/CPrintParentDlg.h"
#include "payment_pages/CPrintPreviewDlg.h"
#include "payment_pages/ListPreview.h"
#include "platform/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using qf::Prompt;

namespace {

// Every call of the recording page-draw function, in order.
struct DrawCall {
    // The block exactly as the page source received it, including page and target.
    PrintPageParams params;
    // Size of the painter's device, which is the drawing surface for screen calls.
    QSize device;
};
// Global so that the plain function pointer RecordPage can reach it; PrintPreview::SetUp empties
// it before each fixture test.
std::vector<DrawCall> g_calls;

// Paints the whole surface one colour, so the page is easy to find on the view.
const QColor kPageColour(200, 30, 40);

// Records the call first, then fills the whole device, so any pixel of kPageColour in the view
// shows where the surface landed.
void RecordPage(QPainter* painter, PrintPageParams params)
{
    g_calls.push_back({params, QSize(painter->device()->width(), painter->device()->height())});
    painter->fillRect(0, 0, painter->device()->width(), painter->device()->height(), kPageColour);
}

// A block with a recognisable pattern in the opener's bytes.
PrintPageParams Block(int rows)
{
    // Starts on page 1 with the given row count; pageCount and target are left for the frame to
    // set.
    PrintPageParams block;
    block.rowCount = rows;
    block.page = 1;
    for (size_t i = 0; i < sizeof block.openerData; ++i)
        block.openerData[i] = static_cast<unsigned char>(i * 7 + 3);
    return block;
}

// Runs the frame modally and `body` inside it; the frame closes after it.
int RunFrame(CPrintParentDlg& frame, const std::function<void()>& body)
{
    // The zero timer fires only once exec's loop is running; because it is bound to frame, it is
    // dropped with the frame if exec returns without showing anything.
    QTimer::singleShot(0, &frame, [&frame, body] {
        body();
        frame.close();
    });
    return frame.exec();
}

QAction* Command(CPrintParentDlg& frame, CPrintParentDlg::Command command)
{
    // Each toolbar action has an object name equal to its command's number.
    return frame.findChild<QAction*>(QString::number(command));
}

// First, previous, go to, next, last: '1' enabled, '0' disabled.
QString Buttons(CPrintParentDlg& frame)
{
    // For example, page 1 of four gives "00111": first and previous are off, go-to, next and last
    // are on.
    QString states;
    for (auto command : {CPrintParentDlg::kFirstPage, CPrintParentDlg::kPreviousPage, CPrintParentDlg::kGotoPage,
                         CPrintParentDlg::kNextPage, CPrintParentDlg::kLastPage})
        states += Command(frame, command)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// Goes to `page` through the go-to box (0: 取消 after typing nothing).
void GoTo(CPrintParentDlg& frame, int page)
{
    // The handler is queued before the trigger because the trigger blocks in the box's own exec;
    // the timer fires inside that modal loop.
    QTimer::singleShot(0, &frame, [page] {
        auto* box = qobject_cast<CPrintGotoDlg*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no go-to box";
            // Closes whatever modal widget is up, so that trigger returns and the test can go on.
            QApplication::activeModalWidget()->close();
            return;
        }
        if (page > 0)
            box->findChild<QSpinBox*>(QStringLiteral("1051"))->setValue(page);
        QTest::mouseClick(box->findChild<QPushButton*>(page > 0 ? QStringLiteral("1") : QStringLiteral("2")),
                          Qt::LeftButton);
    });
    Command(frame, CPrintParentDlg::kGotoPage)->trigger();
}

QImage Grab(CPrintParentDlg& frame)
{
    // Grabbing paints the viewport, which makes the frame call the page source for the page on
    // show.
    return frame.PageView()->viewport()->grab().toImage();
}

// A numbered list of names.
void FillList(CListControl& list, int rows)
{
    list.InsertColumn(0, QStringLiteral("序号"));
    list.InsertColumn(1, QStringLiteral("收款人户名"));
    qf::test::OwnedList names(list);
    for (int r = 0; r < rows; ++r)
        names.Append(QStringList{QString::number(r + 1), QStringLiteral("户名%1").arg(r + 1)});
}

int PdfPages(const QByteArray& bytes)
{
    // Counts page objects; the lookahead skips "/Pages" tree nodes, so the result equals the
    // number of pages written.
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

class PrintPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        ASSERT_TRUE(dir.isValid());
    }

    // A printer source that hands an A4 PDF printer writing to `name`.
    PrinterSource PdfPrinter(const QString& name)
    {
        const QString path = dir.filePath(name);
        // Every call counts in printersTaken and makes a fresh A4 PDF printer on the same path, so
        // a file appears only if a printer was taken and then printed to.
        return [this, path] {
            ++printersTaken;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setOutputFileName(path);
            return printer;
        };
    }

    int printersTaken = 0;
    QTemporaryDir dir;
    qf::ScopedScriptedPrompt prompt;
};

} // namespace

// Pages hold 29 rows first, then 30 each: 59 rows gives rows 0 to 28 and 29 to 58, and 60 rows
// starts a third page at row 59. Zero or negative rows give no pages, so the row checks are
// skipped.
TEST(PrintPageLayout, PagesAndTheirRows)
{
    struct Case {
        int rows;
        int pages;
        int lastFirst; // first row (from 0) of the last page
        int lastCount;
    };
    const Case cases[] = {
        {1, 1, 0, 1},   {29, 1, 0, 29}, {30, 2, 29, 1}, {59, 2, 29, 30},
        {60, 3, 59, 1}, {90, 4, 89, 1}, {0, 0, 0, 0},   {-5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(PrintPageCount(c.rows), c.pages);
        if (c.pages == 0)
            continue;
        const PrintPageRows last = RowsOfPrintPage(c.pages, c.rows);
        EXPECT_EQ(last.first, c.lastFirst);
        EXPECT_EQ(last.count, c.lastCount);
        // Every row on exactly one page, in order.
        int next = 0;
        for (int p = 1; p <= c.pages; ++p) {
            const PrintPageRows rows = RowsOfPrintPage(p, c.rows);
            EXPECT_EQ(rows.first, next) << "page " << p;
            // Each page holds its capacity or the rows still left, whichever is smaller.
            EXPECT_EQ(rows.count, qMin(p == 1 ? 29 : 30, c.rows - next)) << "page " << p;
            next += rows.count;
        }
        EXPECT_EQ(next, c.rows);
    }
}

TEST(PrintPageLayout, GeometryFollowsTheScreensResolution)
{
    struct Case {
        int dpi;
        QSize scrollPage, surface, range;
        QPoint origin;
    };
    // The scroll range is the page size plus one dpi, and the surface origin is half a dpi: 96
    // gives 48 and 120 gives 60.
    const Case cases[] = {
        {96, {793, 1122}, {630, 891}, {96 + 793, 96 + 1122}, {48, 48}},
        {120, {992, 1403}, {840, 1188}, {120 + 992, 120 + 1403}, {60, 60}},
    };
    for (const Case& c : cases) {
        const PreviewGeometry g = PreviewGeometryFor(c.dpi, c.dpi);
        EXPECT_EQ(g.scrollPage, c.scrollPage) << c.dpi;
        EXPECT_EQ(g.surface, c.surface) << c.dpi;
        EXPECT_EQ(g.scrollRange, c.range) << c.dpi;
        EXPECT_EQ(g.surfaceOrigin, c.origin) << c.dpi;
    }
}

TEST_F(PrintPreview, AReportWithoutRowsEndsAtOnce)
{
    // With zero or negative rows the frame never shows: exec returns 0 at once, the queued body
    // never runs, and nothing is drawn.
    for (int rows : {0, -1}) {
        CPrintParentDlg frame;
        frame.SetPageSource(RecordPage, Block(rows));
        bool ran = false;
        QTimer::singleShot(0, &frame, [&] {
            ran = true;
            frame.close();
        });
        EXPECT_EQ(frame.exec(), 0);
        EXPECT_FALSE(frame.isVisible());
        EXPECT_FALSE(ran) << "the frame was shown";
        EXPECT_TRUE(g_calls.empty());
    }
}

TEST_F(PrintPreview, TheToolbarMovesBetweenPages)
{
    {
        CPrintParentDlg frame;
        frame.SetPageSource(RecordPage, Block(29));
        RunFrame(frame, [&] {
            EXPECT_EQ(frame.windowTitle(), QStringLiteral("打印预览"));
            EXPECT_TRUE(frame.isMaximized());
            // 29 rows make a single page.
            EXPECT_EQ(Buttons(frame), QStringLiteral("00000")) << "one page: nothing to move to";
        });
    }

    CPrintParentDlg frame;
    // 90 rows make four pages: 29 + 30 + 30 + 1.
    frame.SetPageSource(RecordPage, Block(90));
    RunFrame(frame, [&] {
        struct Step {
            std::function<void()> act;
            int page;
            QString buttons;
        };
        // These build actions that run later in the step loop; they capture frame by reference,
        // which holds because the loop runs inside RunFrame's body.
        const auto command = [&](CPrintParentDlg::Command c) { return [&frame, c] { Command(frame, c)->trigger(); }; };
        const auto goTo = [&](int page) { return [&frame, page] { GoTo(frame, page); }; };
        const Step steps[] = {
            {[] {}, 1, QStringLiteral("00111")},
            {command(CPrintParentDlg::kNextPage), 2, QStringLiteral("11111")},
            {command(CPrintParentDlg::kNextPage), 3, QStringLiteral("11111")},
            {command(CPrintParentDlg::kNextPage), 4, QStringLiteral("11100")}, // from the last page but one
            {command(CPrintParentDlg::kPreviousPage), 3, QStringLiteral("11111")},
            {command(CPrintParentDlg::kFirstPage), 1, QStringLiteral("00111")},
            {command(CPrintParentDlg::kLastPage), 4, QStringLiteral("11100")},
            {command(CPrintParentDlg::kFirstPage), 1, QStringLiteral("00111")},
            {goTo(2), 2, QStringLiteral("11111")},        // an inner page enables all four
            {goTo(0), 2, QStringLiteral("11111")},        // 取消 keeps the page
            {goTo(4), 4, QStringLiteral("11100")},        // the last page runs last page
            {goTo(1), 1, QStringLiteral("00111")},        // page 1 runs first page
            {goTo(99), 4, QStringLiteral("11100")},       // only the report's pages
            {command(CPrintParentDlg::kPreviousPage), 3, QStringLiteral("11111")},
            {command(CPrintParentDlg::kPreviousPage), 2, QStringLiteral("11111")},
            {command(CPrintParentDlg::kPreviousPage), 1, QStringLiteral("00111")},
        };
        // Each step acts, then checks that the frame and its view agree on the page and that the
        // five buttons match.
        int index = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(index++);
            step.act();
            EXPECT_EQ(frame.CurrentPage(), step.page);
            EXPECT_EQ(frame.PageView()->Page(), step.page);
            EXPECT_EQ(Buttons(frame), step.buttons);
        }
    });
}

TEST_F(PrintPreview, TheGotoBoxShowsTheCurrentPage)
{
    // Judging by the checks, the box is made with 4 pages and current page 3; Page() keeps the
    // field's value within 1 to 4, so 0 reads as 1 and 5 as 4.
    CPrintGotoDlg box(4, 3);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("转到页"));
    auto* field = box.findChild<QSpinBox*>(QStringLiteral("1051"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->value(), 3);
    EXPECT_EQ(box.Page(), 3);
    field->setValue(0);
    EXPECT_EQ(box.Page(), 1);
    field->setValue(5);
    EXPECT_EQ(box.Page(), 4);
}

TEST_F(PrintPreview, EveryCallCarriesTheBlockWithPageAndTarget)
{
    // Kept so that the opener bytes of every recorded call can be compared with it.
    const PrintPageParams block = Block(90);
    CPrintParentDlg frame;
    frame.SetPageSource(RecordPage, block);
    frame.SetPrinterSource(PdfPrinter(QStringLiteral("page.pdf")));
    // Shows pages 1, 2 and 3 through grabs, then prints with Yes queued before the print command
    // asks.
    RunFrame(frame, [&] {
        Grab(frame);
        Command(frame, CPrintParentDlg::kNextPage)->trigger();
        Grab(frame);
        GoTo(frame, 3);
        Grab(frame);
        prompt->pushAnswer(Prompt::Answer::Yes);
        Command(frame, CPrintParentDlg::kPrint)->trigger();
    });
    // Computed from the frame's own resolution, so the surface size matches whatever screen the
    // test runs on.
    const PreviewGeometry geometry = PreviewGeometryFor(frame.logicalDpiX(), frame.logicalDpiY());
    ASSERT_FALSE(g_calls.empty());
    int printCalls = 0;
    QList<int> pagesShown;
    for (const DrawCall& call : g_calls) {
        EXPECT_EQ(call.params.pageCount, 4);
        // The opener bytes pass through unchanged into both screen and printer calls.
        EXPECT_EQ(std::memcmp(call.params.openerData, block.openerData, sizeof block.openerData), 0);
        // The print call keeps the row count too.
        EXPECT_EQ(call.params.rowCount, 90);
        if (call.params.target == PrintPageParams::kTargetPrinter) {
            ++printCalls;
            EXPECT_EQ(call.params.page, 3);
            continue;
        }
        EXPECT_EQ(call.params.target, PrintPageParams::kTargetScreen);
        EXPECT_EQ(call.device, geometry.surface);
        // Consecutive repeats are merged because one page may be painted more than once.
        if (pagesShown.isEmpty() || pagesShown.constLast() != call.params.page)
            pagesShown << call.params.page;
    }
    EXPECT_EQ(printCalls, 1);
    EXPECT_EQ(pagesShown, (QList<int>{1, 2, 3}));
    EXPECT_EQ(g_calls.back().params.target, PrintPageParams::kTargetPrinter) << "printing draws nothing on screen";
}

TEST_F(PrintPreview, PrintingAsksFirstAndNeedsAPrinter)
{
    CListControl list;
    // 40 rows make two list pages, and the test prints the second one.
    FillList(list, 40);
    const QString question = QStringLiteral("决定打印当前报表吗?");
    const QString noPrinter = QStringLiteral("打印机初始化失败!");

    struct Case {
        const char* name;
        Prompt::Answer answer;
        bool printer;
        QStringList messages;
        int pdfPages; // -1: no file written
    };
    const Case cases[] = {
        {"No prints nothing", Prompt::Answer::No, true, {question}, -1},
        {"Yes without a printer", Prompt::Answer::Yes, false, {question, noPrinter}, -1},
        {"Yes prints the page on show", Prompt::Answer::Yes, true, {question}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt->clear();
        printersTaken = 0;
        const QString file = QStringLiteral("%1.pdf").arg(c.name);
        // A source that returns no printer produces the initialisation-failure message.
        PrinterSource printers = c.printer ? PdfPrinter(file) : PrinterSource([] { return nullptr; });
        // Queued on qApp because the frame exists only inside PreviewListCtrl; the body finds it
        // as the active modal widget.
        QTimer::singleShot(0, qApp, [&] {
            auto* frame = qobject_cast<CPrintParentDlg*>(QApplication::activeModalWidget());
            if (!frame) {
                ADD_FAILURE() << "the preview did not open";
                return;
            }
            qf::test::SaveScreenshot(frame->grab().toImage(), QStringLiteral("list-print-preview.png"));
            // Moves to page 2 before printing; the one-page PDF shows that only the page on show
            // is printed.
            Command(*frame, CPrintParentDlg::kNextPage)->trigger();
            prompt->pushAnswer(c.answer);
            Command(*frame, CPrintParentDlg::kPrint)->trigger();
            frame->close();
        });
        // Blocks until the queued body closes the frame.
        PreviewListCtrl(&list, nullptr, printers);

        EXPECT_EQ(prompt->messages(), c.messages);
        ASSERT_FALSE(prompt->calls().isEmpty());
        const auto& asked = prompt->calls().constFirst();
        EXPECT_EQ(asked.caption, QStringLiteral("打印提示"));
        EXPECT_EQ(asked.buttons, Prompt::Buttons::YesNo);
        EXPECT_EQ(asked.icon, Prompt::Icon::Question);
        // The second button is the default, so confirmation needs an explicit Yes.
        EXPECT_EQ(asked.defaultButton, Prompt::DefaultButton::Second);
        if (c.messages.size() > 1) {
            EXPECT_EQ(prompt->calls().at(1).caption, QStringLiteral("错误"));
            EXPECT_EQ(prompt->calls().at(1).icon, Prompt::Icon::Error);
        }
        // The printer is taken only after Yes, so a No leaves the count at 0 and writes no file.
        EXPECT_EQ(printersTaken, c.answer == Prompt::Answer::Yes && c.printer ? 1 : 0) << "the printer comes after Yes";
        const QString path = dir.filePath(file);
        if (c.pdfPages < 0) {
            EXPECT_FALSE(QFile::exists(path));
        } else {
            const QByteArray bytes = qf::test::ReadBytes(path);
            ASSERT_TRUE(bytes.startsWith("%PDF"));
            EXPECT_EQ(PdfPages(bytes), c.pdfPages);
        }
    }
}

TEST_F(PrintPreview, TheViewShowsThePageOverTheChecker)
{
    // One line per notch makes each wheel step easy to predict; the value is set back to Qt's
    // default of 3 at the end.
    QApplication::setWheelScrollLines(1);
    CPrintParentDlg frame;
    frame.SetPageSource(RecordPage, Block(10));
    RunFrame(frame, [&] {
        CPrintPreviewDlg* view = frame.PageView();
        const PreviewGeometry g = view->Geometry();
        const QPoint origin = g.surfaceOrigin;
        QScrollBar* bar = view->verticalScrollBar();
        // Windows counts the range to the page's end; Qt the thumb's positions.
        EXPECT_EQ(bar->maximum() + bar->pageStep() - 1, g.scrollRange.height());
        EXPECT_EQ(bar->pageStep(), view->viewport()->height());

        // The surface corner must be page colour while the pixel up and to the left is not, and
        // two neighbouring pixels near the top left must form the grey and black checker.
        const auto pageAt = [&](const QPoint& corner) {
            const QImage shot = Grab(frame);
            EXPECT_EQ(QColor(shot.pixel(corner)), kPageColour) << "the page's corner";
            EXPECT_NE(QColor(shot.pixel(corner - QPoint(1, 1))), kPageColour) << "outside the page";
            // The checker: neighbouring pixels grey and black.
            const QColor a = shot.pixel(2, 2), b = shot.pixel(3, 2);
            EXPECT_TRUE((a == QColor(Qt::black) && b == QColor(128, 128, 128))
                        || (b == QColor(Qt::black) && a == QColor(128, 128, 128)));
        };
        pageAt(origin);

        const auto wheel = [&](int delta) {
            const QPointF at(100, 100);
            QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &event);
        };
        wheel(-120);
        // One notch of 120 scrolls one line, which is 15 pixels here, and the page moves up by the
        // same amount.
        EXPECT_EQ(bar->value(), 15) << "one notch, one line";
        pageAt(origin - QPoint(0, 15));
        // Deltas below a full notch add up: the first -60 does nothing and the second completes
        // the line.
        wheel(-60);
        EXPECT_EQ(bar->value(), 15) << "half a notch waits";
        wheel(-60);
        EXPECT_EQ(bar->value(), 30);
        wheel(120);
        EXPECT_EQ(bar->value(), 15);
    });
    QApplication::setWheelScrollLines(3);
}

namespace {

// The rows of each page of the list's printout on an A4 printer.
QList<QPair<int, int>> PrintoutPages(const CListControl& list)
{
    // Returns pairs of first row and row count for each printed page, cut at the A4 printer's
    // height just as the printout cuts them.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const std::unique_ptr<qf::ListLineLayout> layout = qf::LayoutForPrinter(list, &printer);
    return qf::PaginateList(*layout, printer.height());
}

} // namespace

TEST(ListPreview, ThePreviewCutsThePagesThePrintoutCuts)
{
    // 30 rows fit one printed page; the preview showed them on two.
    for (int rows : {30, 90, 200}) {
        SCOPED_TRACE(rows);
        CListControl list;
        FillList(list, rows);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
        // The return value of 1 is the success case this test relies on.
        ASSERT_EQ(qf::PrintListCtrl(&list, QString(), &printer), 1);
        const int printed = PdfPages(qf::test::ReadBytes(dir.filePath(QStringLiteral("list.pdf"))));
        if (rows == 30) {
            EXPECT_EQ(printed, 1);
        }

        PrintPageParams params = ListPageParams(&list);
        EXPECT_EQ(params.rowCount, rows);
        // The preview must have exactly as many pages as the PDF the printer wrote.
        EXPECT_EQ(params.pageCount, printed);
        // Each page: the titles, its rows, the page number; every row once, in order.
        QStringList drawnRows;
        for (int p = 1; p <= params.pageCount; ++p) {
            SCOPED_TRACE(p);
            // A 630 by 891 device at 96 dpi is the preview surface from the geometry test.
            qf::test::TextRecordingDevice page(630, 891, 96);
            QPainter painter(&page);
            params.page = p;
            DrawListPage(&painter, params);
            painter.end();
            QStringList lines = page.Lines();
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines.takeFirst(), QStringLiteral("序号收款人户名"));
            EXPECT_EQ(lines.takeLast(), qf::PageNumberText(p, printed));
            // The lines between the titles and the page number must equal the printed page's row
            // count; value() returns an empty pair for a missing page.
            EXPECT_EQ(lines.size(), PrintoutPages(list).value(p - 1).second);
            drawnRows += lines;
        }
        QStringList all;
        for (int r = 0; r < rows; ++r)
            all << list.GetItemText(r, 0) + list.GetItemText(r, 1);
        EXPECT_EQ(drawnRows, all);
    }
}

// Forty rows of long texts in eight columns, with their titles.
QStringList FillLongTexts(CListControl& list)
{
    // Eight columns of long account numbers and names force wrapping within the columns.
    const QStringList titles = {QStringLiteral("序号"),     QStringLiteral("收款账号"), QStringLiteral("收款账户名称"),
                                QStringLiteral("交换所号"), QStringLiteral("银行行号"), QStringLiteral("银行名称"),
                                QStringLiteral("金额"),     QStringLiteral("附言")};
    for (int c = 0; c < titles.size(); ++c)
        list.InsertColumn(c, titles.at(c));
    qf::test::OwnedList rows(list);
    for (int r = 0; r < 40; ++r) {
        const QStringList cells = {QString::number(r + 1), QStringLiteral("6222021001122334455667788990011"),
                                   QStringLiteral("杭州西湖区某某科技发展有限责任公司第%1分公司").arg(r + 1),
                                   QStringLiteral("330100"), QStringLiteral("313331000014"),
                                   QStringLiteral("浙江省某某农村商业银行股份有限公司西湖支行营业部"),
                                   QStringLiteral("1234567.89"), QStringLiteral("货款 第%1批 到付").arg(r + 1)};
        rows.Append(cells);
    }
    return titles;
}

TEST(ListPreview, APageOfLongTextsWrapsThemInTheirColumnsAndStaysOnTheSheet)
{
    CListControl list;
    const QStringList titles = FillLongTexts(list);
    PrintPageParams params = ListPageParams(&list);
    const QList<QPair<int, int>> pages = PrintoutPages(list);
    ASSERT_EQ(params.pageCount, pages.size());
    for (int pageNumber = 1; pageNumber <= params.pageCount; ++pageNumber) {
        SCOPED_TRACE(pageNumber);
        qf::test::TextRecordingDevice page(630, 891, 96);
        QPainter painter(&page);
        params.page = pageNumber;
        DrawListPage(&painter, params);
        painter.end();
        if (pageNumber == 1) {
            // The first page is checked for columns that do not overlap; on later pages every text
            // must end within the 891-pixel height, allowing half a pixel.
            qf::test::ExpectColumnsApart(page, 630, 891);
        } else {
            for (const auto& t : page.engine.texts)
                EXPECT_LE(t.rect.bottom(), 891.5) << t.text.toStdString();
        }
        // The page's rows (and the titles on the first) whole: every
        // character, blanks left out.
        const QPair<int, int> rows = pages.at(pageNumber - 1);
        QString expected = titles.join(QString()) + qf::PageNumberText(pageNumber, params.pageCount);
        for (int r = rows.first; r < rows.first + rows.second; ++r)
            for (int c = 0; c < list.GetColumnCount(); ++c)
                expected += list.GetItemText(r, c);
        QString drawn;
        for (const auto& t : page.engine.texts)
            drawn += t.text;
        // Blanks are removed and characters sorted, so wrapping and drawing order do not matter,
        // only which characters appear and how often.
        const auto characters = [](QString text) {
            text.remove(QLatin1Char(' '));
            std::sort(text.begin(), text.end());
            return text;
        };
        EXPECT_EQ(characters(drawn), characters(expected));
    }
}

TEST(ListPreview, EachPageShowsAsItPrintsAcrossTheSheetAndInProportion)
{
    // Seven accounts side by side: the sheet turns to keep each whole.
    CListControl list;
    // Seven 19-digit account columns do not fit across a portrait sheet.
    for (int c = 0; c < 7; ++c)
        list.InsertColumn(c, QStringLiteral("账号%1").arg(c + 1));
    {
        qf::test::OwnedList rows(list);
        for (int r = 0; r < 60; ++r)
            rows.Append(QStringList(7, QStringLiteral("62220210011223344%1").arg(r, 2, 10, QLatin1Char('0'))));
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const std::unique_ptr<qf::ListLineLayout> layout = qf::LayoutForPrinter(list, &printer);
    ASSERT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape) << "the list prints across the sheet";
    // Printed text rectangles are relative to the paint rect, so the paint rect's offset within
    // the paper is added before comparing.
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    qf::test::TextRecordingDevice printed(paint.width(), paint.height(), printer.resolution());
    {
        QPainter painter(&printed);
        // Draws the first printed page at printer resolution.
        qf::DrawListSheet(*layout, painter, qf::PaginateList(*layout, printer.height()), 0, printer.height());
    }

    // The surface the preview draws its page on.
    QSize surface;
    // Records the preview's drawing surface and closes the frame so that PreviewListCtrl returns.
    QTimer::singleShot(0, qApp, [&surface] {
        if (auto* frame = qobject_cast<CPrintParentDlg*>(QApplication::activeModalWidget())) {
            surface = frame->PageView()->DrawSurface().size();
            frame->close();
        }
    });
    PreviewListCtrl(&list);
    ASSERT_TRUE(surface.isValid());
    // The surface keeps the paper's landscape proportions to within 0.01.
    EXPECT_NEAR(double(surface.width()) / surface.height(), double(paper.width()) / paper.height(), 0.01)
        << "the sheet across, as printed";

    qf::test::TextRecordingDevice shown(surface.width(), surface.height(), 96);
    {
        QPainter painter(&shown);
        PrintPageParams params = ListPageParams(&list);
        DrawListPage(&painter, params);
    }
    // Every text where the printout has it on the paper, as large.
    ASSERT_EQ(shown.engine.texts.size(), printed.engine.texts.size());
    for (size_t i = 0; i < printed.engine.texts.size(); ++i) {
        const auto& p = printed.engine.texts.at(i);
        const auto& s = shown.engine.texts.at(i);
        SCOPED_TRACE(p.text.toStdString());
        EXPECT_EQ(s.text, p.text);
        // Positions are compared as fractions of the surface and of the paper, within half a
        // percent.
        EXPECT_NEAR(s.rect.left() / surface.width(), (paint.left() - paper.left() + p.rect.left()) / paper.width(), 0.005);
        EXPECT_NEAR(s.rect.top() / surface.height(), (paint.top() - paper.top() + p.rect.top()) / paper.height(), 0.005);
        // Text heights must scale the same way, within 0.2 percent of the sheet.
        EXPECT_NEAR(s.rect.height() / surface.height(), p.rect.height() / paper.height(), 0.002);
    }
}
