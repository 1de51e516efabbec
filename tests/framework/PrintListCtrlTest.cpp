#include "TestPage.h"

#include "common/TestSupport.h"
#include "common/TextRecordingDevice.h"
#include "framework/PrintListCtrl.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString kTooWide = QStringLiteral("字段太多，无法在一行内打印，请试用较大的纸，或横向打印。");

class PrintListCtrl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // An A4 PDF printer writing to a file of the temporary folder.
    std::unique_ptr<QPrinter> pdf(const QString& name, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(orientation);
        printer->setOutputFileName(dir.filePath(name));
        return printer;
    }

    static int pageCount(const QByteArray& pdfBytes)
    {
        return int(QString::fromLatin1(pdfBytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    }

    // A list whose titles add up to `chars` characters over `columns` columns.
    static void fillTitles(CListControl* list, int columns, int chars)
    {
        for (int c = 0; c < columns; ++c) {
            const int length = chars / columns + (c < chars % columns ? 1 : 0);
            list->InsertColumn(c, QString(length, QLatin1Char('W')));
        }
    }

    QTemporaryDir dir;
    qf::ScopedScriptedPrompt prompt;
};

} // namespace

TEST_F(PrintListCtrl, PrintsTheListToAPdf)
{
    TestPage page;
    AddRow(page.list, {"1", QStringLiteral("张三"), "12345.60"});
    AddRow(page.list, {"2", QStringLiteral("李四"), "0.10"});
    auto printer = pdf(QStringLiteral("list.pdf"));
    EXPECT_EQ(qf::PrintListCtrl(page.list, QStringLiteral("大小额"), printer.get()), 1);
    EXPECT_EQ(printer->docName(), QStringLiteral("ListCtrl Data Printing"));
    const QByteArray bytes = qf::test::ReadBytes(dir.filePath(QStringLiteral("list.pdf")));
    ASSERT_TRUE(bytes.startsWith("%PDF")) << "a PDF was written";
    EXPECT_EQ(pageCount(bytes), 1);
    EXPECT_TRUE(prompt->calls().isEmpty());
}

TEST_F(PrintListCtrl, StartsANewPageWhenOneIsFull)
{
    TestPage page;
    auto printer = pdf(QStringLiteral("long.pdf"));
    const QFontMetricsF metrics(QFont(), printer.get());
    // The titles take a line of every page.
    const int rowsPerPage = int(printer->height() / metrics.height()) - 3 - 1;
    ASSERT_GT(rowsPerPage, 1);
    // One page exactly full, then one row more.
    struct Case {
        int rows;
        int pages;
    };
    const Case cases[] = {{0, 1}, {rowsPerPage, 1}, {rowsPerPage + 1, 2}, {2 * rowsPerPage + 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        EmptyRows(page.list);
        for (int r = 0; r < c.rows; ++r)
            AddRow(page.list, {QString::number(r + 1), QStringLiteral("户名%1").arg(r), "1.00"});
        const QString name = QStringLiteral("rows%1.pdf").arg(c.rows);
        auto target = pdf(name);
        ASSERT_EQ(qf::PrintListCtrl(page.list, QString(), target.get()), 1);
        target.reset();
        EXPECT_EQ(pageCount(qf::test::ReadBytes(dir.filePath(name))), c.pages);
    }
}

TEST_F(PrintListCtrl, TurnsAListWiderThanAPortraitLineAcrossTheSheetAndRefusesOneWiderStill)
{
    // Titles two characters wider than a portrait line, but narrower than a
    // landscape one: printed across the sheet, without a word.
    auto portrait = pdf(QStringLiteral("portrait.pdf"));
    const QFontMetricsF metrics(QFont(), portrait.get());
    const int lineChars = int(portrait->width() / metrics.averageCharWidth()) - 2;
    CListControl list;
    fillTitles(&list, 12, lineChars + 2);
    AddRow(&list, {"1"});
    EXPECT_EQ(qf::PrintListCtrl(&list, QString(), portrait.get()), 1);
    EXPECT_EQ(portrait->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(prompt->calls().isEmpty());

    // Wider than a landscape line too: the message's advice, no job.
    auto narrow = pdf(QStringLiteral("too-wide.pdf"));
    const int landscapeChars = int(narrow->height() / metrics.averageCharWidth());
    CListControl wider;
    fillTitles(&wider, 12, landscapeChars + 2);
    AddRow(&wider, {"1"});
    EXPECT_EQ(qf::PrintListCtrl(&wider, QString(), narrow.get()), 0);
    EXPECT_EQ(prompt->messages(), QStringList{kTooWide});
    narrow.reset();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("too-wide.pdf")))) << "no job was started";
}

TEST_F(PrintListCtrl, TurnsAcrossTheSheetRatherThanBreakAnAccount)
{
    // Seven columns of 19-digit accounts: more than a portrait line holds
    // unbroken, less than a landscape one.
    auto printer = pdf(QStringLiteral("accounts.pdf"));
    const QFontMetricsF metrics(QFont(), printer.get());
    const QString account = QStringLiteral("6222020200112233445");
    const double accountWidth = metrics.horizontalAdvance(account);
    const int columns = int(printer->width() / accountWidth) + 1;
    ASSERT_LT(columns * (accountWidth + metrics.averageCharWidth()), printer->height() - 2 * metrics.averageCharWidth());
    CListControl list;
    QStringList row;
    for (int c = 0; c < columns; ++c) {
        list.InsertColumn(c, QStringLiteral("账号%1").arg(c + 1));
        row << account;
    }
    for (int r = 0; r < 3; ++r)
        AddRow(&list, row);
    EXPECT_EQ(qf::PrintListCtrl(&list, QString(), printer.get()), 1);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    const qf::ListLineLayout layout(list, printer.get(), QFont());
    EXPECT_TRUE(layout.KeepsWordsWhole());
    for (int c = 0; c < columns; ++c)
        EXPECT_EQ(layout.CellLines(account, c), QStringList{account}) << c;
}

TEST_F(PrintListCtrl, TurnsAcrossTheSheetRatherThanSqueezeNamesToAFewCharacters)
{
    // An eleven-column payroll list: portrait left its name columns two
    // characters wide, 30 rows on six pages.
    const QStringList titles = {QStringLiteral("序号"),     QStringLiteral("收款人账号"), QStringLiteral("收款人户名"),
                                QStringLiteral("金额"),     QStringLiteral("证件号码"),   QStringLiteral("开户行行号"),
                                QStringLiteral("开户行名称"), QStringLiteral("用途"),      QStringLiteral("附言"),
                                QStringLiteral("手机号"),   QStringLiteral("备注")};
    CListControl list;
    for (int c = 0; c < titles.size(); ++c)
        list.InsertColumn(c, titles.at(c));
    for (int r = 0; r < 30; ++r)
        AddRow(&list, {QString::number(r + 1), QStringLiteral("6222020200112233445"),
                       QStringLiteral("杭州西湖区某某科技发展有限公司%1").arg(r), QStringLiteral("1234567.89"),
                       QStringLiteral("330106198001011234"), QStringLiteral("313331000014"),
                       QStringLiteral("浙江省某某农村商业银行西湖支行"), QStringLiteral("工资"),
                       QStringLiteral("十二月工资及年终奖金"), QStringLiteral("13800000000"), QStringLiteral("财务部代发")});
    auto printer = pdf(QStringLiteral("payroll.pdf"));
    {
        // Portrait keeps every account whole, but only by squeezing names.
        const qf::ListLineLayout portrait(list, printer.get(), QFont());
        ASSERT_TRUE(portrait.Fits());
        ASSERT_TRUE(portrait.KeepsWordsWhole());
        ASSERT_FALSE(portrait.KeepsColumnsReadable());
    }
    EXPECT_EQ(qf::PrintListCtrl(&list, QString(), printer.get()), 1);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    const qf::ListLineLayout layout(list, printer.get(), QFont());
    EXPECT_TRUE(layout.KeepsColumnsReadable());
    const double sixCharacters = 6 * QFontMetricsF(QFont(), printer.get()).horizontalAdvance(QChar(0x4E2D));
    for (int c : {2, 6, 8})
        EXPECT_GE(layout.ColumnRect(c).width() + 0.5, sixCharacters) << titles.at(c).toStdString();
}

TEST_F(PrintListCtrl, NothingToPrintOn)
{
    auto printer = pdf(QStringLiteral("none.pdf"));
    EXPECT_EQ(qf::PrintListCtrl(nullptr, QString(), printer.get()), 0);
    TestPage page;
    EXPECT_EQ(qf::PrintListCtrl(page.list, QString(), nullptr), 0);
    // A printer that cannot write its file prints nothing and says so by 0.
    printer->setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/out.pdf")));
    EXPECT_EQ(qf::PrintListCtrl(page.list, QString(), printer.get()), 0);
}

namespace {

// An eight-column list of the same-town page with long names, banks and
// remarks: far wider than a line of the page.
void FillWideList(CListControl& list, int rows)
{
    const QStringList titles = {QStringLiteral("序号"),     QStringLiteral("收款账号"), QStringLiteral("收款账户名称"),
                                QStringLiteral("交换所号"), QStringLiteral("银行行号"), QStringLiteral("银行名称"),
                                QStringLiteral("金额"),     QStringLiteral("附言")};
    for (int c = 0; c < titles.size(); ++c)
        list.InsertColumn(c, titles.at(c));
    for (int r = 0; r < rows; ++r)
        AddRow(&list, {QString::number(r + 1), QStringLiteral("62220210011223344556677889900%1").arg(r % 10),
                       QStringLiteral("杭州西湖区某某科技发展有限责任公司第%1分公司").arg(r + 1), QStringLiteral("330100"),
                       QStringLiteral("313331000014"),
                       QStringLiteral("浙江省某某农村商业银行股份有限公司西湖支行营业部"),
                       QStringLiteral("1234567.89"), QStringLiteral("货款 第%1批 到付").arg(r + 1)});
}

// Every character of the titles and cells, blanks left out, in order of code.
QString Characters(QString text)
{
    text.remove(QLatin1Char(' '));
    std::sort(text.begin(), text.end());
    return text;
}

struct PrintDevice {
    const char* name;
    int width;
    int height;
    int dpi;
};

void PrintTo(const PrintDevice& device, std::ostream* os)
{
    *os << device.name;
}

class WideListPrintout : public ::testing::TestWithParam<PrintDevice> {};

// Prints the layout on the device, each page numbered in what it records;
// the pages printed, 0 when the printout failed.
int PrintEveryPage(const qf::ListLineLayout& layout, qf::test::TextRecordingDevice& device)
{
    QPainter painter(&device);
    int pages = 1;
    const int printed = qf::PrintListPages(layout, painter, [&] {
        device.engine.page = pages++;
        return true;
    });
    painter.end();
    return printed ? pages : 0;
}

} // namespace

// The list on the preview's screen page and on an A4 sheet at 600 dpi (the
// print area of its default margins): columns laid out from their texts'
// widths on that device, nothing run together or off the page, nothing lost.
TEST_P(WideListPrintout, KeepsEveryColumnApartAndOnThePage)
{
    const PrintDevice& d = GetParam();
    CListControl list;
    FillWideList(list, 70);
    qf::test::TextRecordingDevice device(d.width, d.height, d.dpi);
    const qf::ListLineLayout layout(list, &device, QFont());
    ASSERT_TRUE(layout.Fits());
    const int pages = PrintEveryPage(layout, device);
    ASSERT_GT(pages, 0);

    EXPECT_GT(layout.RowLines(0), 1) << "the long texts wrap in their columns";
    // On the narrow screen page the titles give way to the accounts: they
    // wrap, the accounts stay whole.
    EXPECT_TRUE(layout.KeepsWordsWhole());
    EXPECT_LE(layout.TitleLines(), 2);
    QStringList texts;
    for (const qf::test::DrawnText& t : device.engine.texts)
        texts << t.text;
    for (int r = 0; r < list.GetItemCount(); ++r)
        EXPECT_TRUE(texts.contains(list.GetItemText(r, 1))) << r << " drawn whole";
    qf::test::ExpectColumnsApart(device, d.width, d.height);

    // The titles head every page and the page number ends it.
    QString titles;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        titles += list.GetColumnHeading(c);
    QString expected;
    for (int p = 1; p <= pages; ++p)
        expected += titles + qf::PageNumberText(p, pages);
    for (int r = 0; r < list.GetItemCount(); ++r)
        for (int c = 0; c < list.GetColumnCount(); ++c)
            expected += list.GetItemText(r, c);
    QString drawn;
    for (const qf::test::DrawnText& t : device.engine.texts)
        drawn += t.text;
    EXPECT_EQ(Characters(drawn), Characters(expected)) << "every text is printed whole";

    // A page holds as many lines as rows of one line each, titles included,
    // and no row is cut.
    const int pageLines = int(d.height / layout.LineHeight()) - 3;
    const QList<QPair<int, int>> cut = qf::PaginateList(layout, d.height);
    EXPECT_EQ(pages, int(cut.size()));
    EXPECT_GT(pages, 1);
    int next = 0;
    for (const auto& [first, count] : cut) {
        EXPECT_EQ(first, next);
        int lines = layout.TitleLines();
        for (int r = first; r < first + count; ++r)
            lines += layout.RowLines(r);
        EXPECT_LE(lines, pageLines);
        next = first + count;
    }
    EXPECT_EQ(next, list.GetItemCount());

    if (d.dpi == 96) {
        // The first page as the preview's screen shows it, for the eye.
        QImage image(d.width, d.height, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter onImage(&image);
        const qf::ListLineLayout imageLayout(list, &image, QFont());
        qf::PrintListPages(imageLayout, onImage, [] { return false; });
        onImage.end();
        qf::test::SaveScreenshot(image, QStringLiteral("wide-list-printout.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, WideListPrintout,
                         ::testing::Values(PrintDevice{"Screen96", 630, 891, 96},
                                           PrintDevice{"A4At600Dpi", 4725, 6779, 600}),
                         [](const ::testing::TestParamInfo<PrintDevice>& info) { return std::string(info.param.name); });

TEST(ListLineLayout, AListThatFitsSpreadsTheRoomLeftBetweenItsColumns)
{
    CListControl list;
    list.InsertColumn(0, QStringLiteral("序号"));
    list.InsertColumn(1, QStringLiteral("户名"));
    list.InsertColumn(2, QStringLiteral("金额"));
    AddRow(&list, {"1", QStringLiteral("张三"), "12.00"});
    qf::test::TextRecordingDevice device(630, 891, 96);
    const qf::ListLineLayout layout(list, &device, QFont());
    EXPECT_EQ(layout.TitleLines(), 1);
    EXPECT_EQ(layout.RowLines(0), 1);
    QPainter painter(&device);
    layout.DrawTitles(painter, qf::ListLineLayout::kTop);
    layout.DrawRow(painter, qf::ListLineLayout::kTop + layout.LineHeight(), 0);
    painter.end();
    EXPECT_EQ(device.Lines(), (QStringList{QStringLiteral("序号户名金额"), QStringLiteral("1张三12.00")}));
    qf::test::ExpectColumnsApart(device, 630, 891);
    // The first column two average characters in; the widest text of the
    // last column ends at the page's edge.
    const QFontMetricsF metrics(QFont(), &device);
    const auto& texts = device.engine.texts;
    EXPECT_NEAR(texts.front().rect.left(), 2 * metrics.averageCharWidth(), 0.5);
    double right = 0;
    for (const auto& t : texts)
        right = qMax(right, t.rect.right());
    EXPECT_NEAR(right, 630, 1.0);
}

// Thirty rows of 19-digit accounts beside long names, on pages that hold
// fewer: every account on one line of its row, the names wrapped, the
// titles heading every page, each page numbered, the amounts right-aligned.
TEST(ListLineLayout, ThirtyRowsOfAccountsPrintWholeUnderTitlesOnNumberedPages)
{
    CListControl list;
    const QStringList titles = {QStringLiteral("序号"), QStringLiteral("收款人账号"), QStringLiteral("收款人名称"),
                                QStringLiteral("金额"), QStringLiteral("附言")};
    for (int c = 0; c < titles.size(); ++c)
        list.InsertColumn(c, titles.at(c));
    QStringList accounts;
    for (int r = 0; r < 30; ++r) {
        accounts << QStringLiteral("62220202001122%1").arg(r, 5, 10, QLatin1Char('0'));
        AddRow(&list, {QString::number(r + 1), accounts.last(),
                       QStringLiteral("杭州西湖区某某科技发展有限责任公司第%1分公司").arg(r + 1),
                       r % 2 ? QStringLiteral("1234567.89") : QStringLiteral("5.00"),
                       QStringLiteral("货款 第%1批 到付，请于月底前核对").arg(r + 1)});
    }
    qf::test::TextRecordingDevice device(630, 600, 96);
    const qf::ListLineLayout layout(list, &device, QFont());
    ASSERT_TRUE(layout.Fits());
    EXPECT_TRUE(layout.KeepsWordsWhole());
    for (int r = 0; r < 30; ++r)
        EXPECT_EQ(layout.CellLines(accounts.at(r), 1), QStringList{accounts.at(r)}) << r;
    EXPECT_GT(layout.RowLines(0), 1) << "the long names wrap";

    const int pages = PrintEveryPage(layout, device);
    ASSERT_GT(pages, 0);
    ASSERT_GT(pages, 1);
    EXPECT_EQ(int(qf::PaginateList(layout, device.height()).size()), pages);
    qf::test::ExpectColumnsApart(device, 630, 600);

    QStringList drawn;
    for (const qf::test::DrawnText& t : device.engine.texts)
        drawn << t.text;
    for (const QString& account : std::as_const(accounts))
        EXPECT_TRUE(drawn.contains(account)) << account.toStdString() << " drawn whole";
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const QStringList lines = device.Lines(p);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), titles.join(QString()));
        EXPECT_EQ(lines.last(), qf::PageNumberText(p + 1, pages));
    }
    // The amounts end at their column's right edge.
    const QRectF amounts = layout.ColumnRect(3);
    EXPECT_TRUE(layout.RightAligned(3));
    EXPECT_FALSE(layout.RightAligned(1));
    for (const qf::test::DrawnText& t : device.engine.texts) {
        if (t.text == QStringLiteral("5.00") || t.text == QStringLiteral("1234567.89")) {
            EXPECT_NEAR(t.rect.right(), amounts.right(), 0.5) << t.text.toStdString();
        }
    }
}
