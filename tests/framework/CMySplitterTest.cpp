/*
 * Tests that CMySplitter draws a fixed two-pixel red bar between its panes that cannot be dragged.
 * fill gives any splitter two empty panes, the first 60 pixels high, and dragBar pulls the first
 * bar 100 pixels down. The first test runs the same drag on a plain QSplitter to show that the
 * drag itself works, so when CMySplitter's sizes stay the same, its bar is what refused the drag.
 */
#include "framework/CMySplitter.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

void fill(QSplitter& splitter)
{
    splitter.resize(400, 400);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    // With a 2-pixel bar, 60 + 2 + 338 fills the 400-pixel height.
    splitter.setSizes({60, 338});
    splitter.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&splitter));
}

void dragBar(QSplitter& splitter)
{
    // handle(1) is the bar between the first and second widgets; handle(0) is always hidden in
    // QSplitter.
    QSplitterHandle* bar = splitter.handle(1);
    const QPoint start = bar->contentsRect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    // A 100-pixel move, well beyond the first pane's 60 pixels, so any movement of the bar shows
    // in sizes().
    QTest::mouseMove(bar, start + QPoint(0, 100));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 100));
}

TEST(CMySplitter, TheTestDragMovesAPlainSplitter)
{
    QSplitter plain(Qt::Vertical);
    fill(plain);
    const QList<int> before = plain.sizes();
    dragBar(plain);
    EXPECT_NE(plain.sizes(), before);
}

TEST(CMySplitter, BarIsATwoPixelRedLineThatCannotBeDragged)
{
    CMySplitter splitter(Qt::Vertical);
    fill(splitter);
    const QList<int> before = splitter.sizes();
    ASSERT_EQ(before.at(0), 60);

    QSplitterHandle* bar = splitter.handle(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(splitter.handleWidth(), 2);
    EXPECT_EQ(bar->height(), 2);
    EXPECT_EQ(bar->geometry().top(), 60);
    EXPECT_FALSE(bar->testAttribute(Qt::WA_SetCursor)) << "no resize cursor";

    dragBar(splitter);
    EXPECT_EQ(splitter.sizes(), before);

    // A later change of orientation does not bring the cursor back.
    splitter.setOrientation(Qt::Horizontal);
    EXPECT_FALSE(splitter.handle(1)->testAttribute(Qt::WA_SetCursor));
    splitter.setOrientation(Qt::Vertical);

    // Between the panes exactly two red rows; the panes' edges stay theirs.
    const QImage image = splitter.grab().toImage();
    const QColor red(228, 0, 13);
    // The first pane covers rows 0–59, so rows 60 and 61 must be the bar, and rows 59 and 62
    // belong to the panes.
    EXPECT_NE(image.pixelColor(5, 59), red);
    EXPECT_EQ(image.pixelColor(5, 60), red);
    EXPECT_EQ(image.pixelColor(5, 61), red);
    EXPECT_NE(image.pixelColor(5, 62), red);
}

} // namespace
