#include "TestPage.h"

#include "common/TestSupport.h"
#include "framework/PrintListCtrl.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const int rowsPerPage = int(printer->height() / metrics.height()) - 3;
    ASSERT_GT(rowsPerPage, 1);
    // One page exactly full, then one row more.
    struct Case {
        int rows;
        int pages;
    };
    const Case cases[] = {{0, 1}, {rowsPerPage, 1}, {rowsPerPage + 1, 2}, {2 * rowsPerPage + 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        page.list->DeleteAllItems();
        for (int r = 0; r < c.rows; ++r)
            AddRow(page.list, {QString::number(r + 1), QStringLiteral("户名%1").arg(r), "1.00"});
        const QString name = QStringLiteral("rows%1.pdf").arg(c.rows);
        auto target = pdf(name);
        ASSERT_EQ(qf::PrintListCtrl(page.list, QString(), target.get()), 1);
        target.reset();
        EXPECT_EQ(pageCount(qf::test::ReadBytes(dir.filePath(name))), c.pages);
    }
}

TEST_F(PrintListCtrl, RefusesAListWiderThanThePage)
{
    // Titles two characters wider than a portrait line, but narrower than a
    // landscape one: the message's advice works.
    auto portrait = pdf(QStringLiteral("portrait.pdf"));
    const QFontMetricsF metrics(QFont(), portrait.get());
    const int lineChars = int(portrait->width() / metrics.averageCharWidth()) - 2;
    CListControl list;
    fillTitles(&list, 12, lineChars + 2);
    AddRow(&list, {"1"});

    EXPECT_EQ(qf::PrintListCtrl(&list, QString(), portrait.get()), 0);
    EXPECT_EQ(prompt->messages(), QStringList{kTooWide});
    portrait.reset();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("portrait.pdf")))) << "no job was started";

    prompt->clear();
    auto landscape = pdf(QStringLiteral("landscape.pdf"), QPageLayout::Landscape);
    EXPECT_EQ(qf::PrintListCtrl(&list, QString(), landscape.get()), 1);
    EXPECT_TRUE(prompt->calls().isEmpty());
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
