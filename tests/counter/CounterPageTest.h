#pragma once

// A counter account-opening page shown over a program folder of its own,
// with scripted message boxes, the notice box, a fixed clock and a stand-in
// top view that records the page codes posted to it.
#include "common/ListRows.h"
#include "common/PageTestSupport.h"
#include "common/TestSupport.h"
#include "common/TestWorkbook.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/ShellLink.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace qf::test {

template <typename Page>
class CounterPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        RegisterShellViews(nullptr, &topView, nullptr);
        BeforePage();
        page = std::make_unique<Page>();
        ASSERT_TRUE(ShowPage(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        RegisterShellViews(nullptr, nullptr, nullptr);
        Clock::reset();
    }
    // What the program folder holds before the page is made.
    virtual void BeforePage() {}

    template <typename T = QWidget>
    T* Control(int id) const { return PageControl<T>(page.get(), id); }
    void Click(int id) const { ClickControl(page.get(), id); }
    QString Text(int id) const { return Control<QLabel>(id)->text(); }
    CListControl* List() const { return Control<CListControl>(1227); }
    QStringList Row(int row) const { return List()->Model()->RowTexts(row); }
    QList<long long> PostedCodes()
    {
        QCoreApplication::sendPostedEvents(&topView);
        return std::exchange(topView.received, {});
    }
    QList<int> Enabled(std::initializer_list<int> ids) const { return EnabledControls(page.get(), ids); }
    QString Path(const QString& name) const { return appDir.filePath(name); }

    // Of the rows 甲, 乙, 丙 the first is deleted after the question: the
    // others renumber from 000001, the total label `totalId` reads `total`
    // and the list is no longer what was saved.
    void ExpectDeletingTheFirstOfThreeRenumbers(int totalId, const QString& total)
    {
        List()->SetItemSelected(0, true);
        prompt->clear();
        prompt->pushAnswer(Prompt::Answer::Yes);
        Click(1233);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("确认删除选中的信息？")});
        EXPECT_EQ(Row(0).mid(0, 2), (QStringList{QStringLiteral("000001"), QStringLiteral("乙")}));
        EXPECT_EQ(Row(1).mid(0, 2), (QStringList{QStringLiteral("000002"), QStringLiteral("丙")}));
        EXPECT_EQ(Text(totalId), total);
        EXPECT_TRUE(page->Modified()) << "the list is no longer what was saved";
    }

    // A picture of the page with row `selected` chosen; the form, the
    // buttons, the list and the count lie one below the other.
    void ExpectLaidOutOneBelowTheOther(int selected, const QString& screenshot) const
    {
        List()->SetItemSelected(selected, true);
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        SaveScreenshot(shot, screenshot);
        const QRect form =
            Control(1427)->geometry().translated(page->template findChild<QWidget*>(QStringLiteral("m_formArea"))->pos());
        EXPECT_LT(form.bottom(), Control(1229)->geometry().top());
        EXPECT_LT(Control(1229)->geometry().bottom(), List()->geometry().top());
        EXPECT_LT(List()->geometry().bottom(), Control(1449)->geometry().top());
        EXPECT_LE(Control(1449)->geometry().bottom(), page->height());
        EXPECT_TRUE(Control(1567)->visibleRegion().boundingRect().height() >= Control(1567)->height() - 1)
            << "the tip is not cut off";
    }

    // A saved workbook: sheet "TestSheet" of text cells holding these rows.
    static void ExpectSheet(const QString& book, const QList<QStringList>& sheet)
    {
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(book));
        EXPECT_EQ(reader.sheetName(), QStringLiteral("TestSheet"));
        const int columns = int(sheet.value(0).size());
        EXPECT_EQ(reader.usedRange().lastRow(), sheet.size());
        EXPECT_EQ(reader.usedRange().lastColumn(), columns);
        for (int r = 1; r <= sheet.size(); ++r) {
            QStringList cells;
            for (int c = 1; c <= columns; ++c) {
                EXPECT_EQ(reader.cell(r, c).kind, CellKind::Text) << r << " " << c;
                cells << reader.cell(r, c).text;
            }
            EXPECT_EQ(cells, sheet.at(r - 1));
        }
    }
    // A record keyed after the save makes the batch unsaved: 打开EXCEL asks
    // first, answered No, and opens the book again; its rows replace the list.
    void ReopenAfterANewRecord(const QString& book, const std::function<void()>& keyOne,
                               const QList<QStringList>& rows)
    {
        keyOne();
        prompt->clear();
        prompt->pushAnswer(Prompt::Answer::No);
        prompt->pushFile(book);
        Click(1237);
        EXPECT_EQ(prompt->messages(),
                  (QStringList{QStringLiteral("信息尚未保存，是否导出保存?"),
                               QStringLiteral("总共导入%1条信息\r\n成功导入%1条信息（第1行为标题行，未导入）")
                                   .arg(rows.size())}));
        QList<QStringList> listed;
        for (int r = 0; r < List()->GetItemCount(); ++r)
            listed << Row(r);
        EXPECT_EQ(listed, rows);
        EXPECT_EQ(List()->GetFirstSelected(), 0);
        EXPECT_FALSE(page->Modified());
        EXPECT_EQ(Enabled({1229, 1231, 1230, 1232, 1233, 1239, 1235, 1241, 1237, 1244, 1236, 1242}),
                  (QList<int>{1229, 1231, 1233, 1239, 1235, 1241, 1237, 1244}));
    }

    // 打开EXCEL (1237) on a workbook of these cells, from a saved batch:
    // what it shows and keeps.
    struct WorkbookCase {
        const char* name;
        QList<PlacedCell> cells;
        QStringList messages;
        QString notice; // the last notice; empty: none
        int rows;
        int modified;
    };
    void ExpectWorkbookCases(const QList<WorkbookCase>& cases)
    {
        for (const WorkbookCase& c : cases) {
            SCOPED_TRACE(c.name);
            OpenWorkbook(c.cells);
            EXPECT_EQ(prompt->messages(), c.messages);
            EXPECT_EQ(notice.isShown(), !c.notice.isEmpty());
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(notice.text(), c.notice);
            }
            ASSERT_EQ(List()->GetItemCount(), c.rows);
            EXPECT_EQ(page->Modified(), c.modified != 0) << "the unsaved flag stays while rows were left out";
        }
    }
    void OpenWorkbook(const QList<PlacedCell>& cells)
    {
        const QString path = Path(QStringLiteral("cells.xlsx"));
        MakeWorkbook(path, cells);
        page->Document().Written(QString()); // as after a save: the open asks nothing
        notice.box()->hide();
        prompt->clear();
        prompt->pushFile(path);
        Click(1237);
    }
    // The cases of a sheet's rows the two pages share: a used range that
    // begins in row 3 is read to its end; 2000 data rows, not 2001.
    static QList<WorkbookCase> RowCountCases(const QStringList& header,
                                             const std::function<QStringList(const QString&)>& person)
    {
        auto rowsFrom = [&](int firstRow, int count) {
            QList<PlacedCell> cells;
            for (int i = 0; i < count; ++i)
                cells += TextRow(firstRow + i, person(QStringLiteral("员工%1").arg(i + 1)));
            return cells;
        };
        // Under the heading row the summary tells it passed row 1 by.
        const auto summary = [](int n, bool heading = true) {
            return QStringLiteral("总共导入%1条信息\r\n成功导入%1条信息").arg(n)
                   + (heading ? QStringLiteral("（第1行为标题行，未导入）") : QString());
        };
        return {
            {"a used range from row 3", rowsFrom(2, 3), {summary(3, false)}, {}, 3, 0},
            {"2000 data rows", TextRow(0, header) + rowsFrom(1, 2000), {summary(2000)}, {}, 2000, 0},
            {"2001 data rows", TextRow(0, header) + rowsFrom(1, 2001), {summary(2000)},
             QStringLiteral("数据已超过代发工具文件保存上限条数!导入终止"), 2000, 1},
        };
    }
    // 保存为EXCEL (1244): refused on an empty list and above 2000 rows
    // (without a dialog); 2000 rows saved. keyOne enters the first row.
    void ExpectSaveAsExcelTakes2000Rows(const std::function<void()>& keyOne)
    {
        Click(1244);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("代发信息为空,请先添加代发信息后再保存")});

        keyOne();
        QVector<QStringList> more;
        for (int r = 2; r <= 2001; ++r)
            more << QStringList{QString::asprintf("%06d", r)} + Row(0).mid(1);
        qf::test::AppendShown(page->Document(), more);
        prompt->clear();
        Click(1244);
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("数据已超过代发工具文件保存上限条数!")});
        EXPECT_EQ(prompt->calls().size(), 1) << "no save dialog";

        qf::test::RemoveLastRow(page->Document());
        const QString book = Path(QStringLiteral("book.xlsx"));
        prompt->clear();
        prompt->pushFile(book);
        prompt->pushAnswer(Prompt::Answer::Yes);
        Click(1244);
        EXPECT_EQ(prompt->messages().value(1), QStringLiteral("保存 book.xlsx 成功"));
        WorkbookReader reader;
        ASSERT_TRUE(reader.open(book));
        EXPECT_EQ(reader.usedRange().lastRow(), 2001);
        EXPECT_FALSE(page->Modified());
    }

    TempAppDirectory appDir;
    ScopedScriptedPrompt prompt;
    ScopedNoticeBox notice;
    PageMessageRecorder topView{WM_PAGE_SHOWN};
    std::unique_ptr<Page> page;
};

} // namespace qf::test
