/*
 * Tests CMyDrawSelfBtn's hover, press, focus and right-click handling and the bitmap it draws in
 * each state. HoverWindow shows the 52×52 button beside an ordinary QPushButton that takes the
 * focus, so focus-dependent states start unfocused. moveOver and leave send raw events straight to
 * the button rather than moving a real cursor, which lets a test put the pointer outside the
 * button while a mouse button is held. The bitmap test fills each state's image with one colour,
 * so any interior pixel shows which image is drawn.
 */
#include "framework/CMyDrawSelfBtn.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QPixmap filled(const QColor& color)
{
    // 52×52 matches the button's geometry in HoverWindow, so each bitmap covers the whole button.
    QPixmap pixmap(52, 52);
    pixmap.fill(color);
    return pixmap;
}

// A mouse move as the button sees it (point in its coordinates, possibly
// outside it while it holds the mouse).
void moveOver(CMyDrawSelfBtn& button, QPoint point, Qt::MouseButtons buttons = Qt::NoButton)
{
    // The global position is mapped from the local point, and buttons carries the held mouse
    // buttons so a drag can be imitated.
    QMouseEvent move(QEvent::MouseMove, QPointF(point), button.mapToGlobal(QPointF(point)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
}

void leave(CMyDrawSelfBtn& button)
{
    // A bare Leave event, like the one the platform sends when the pointer exits.
    QEvent leaveEvent(QEvent::Leave);
    QApplication::sendEvent(&button, &leaveEvent);
}

struct HoverWindow {
    QWidget window;
    CMyDrawSelfBtn* button = new CMyDrawSelfBtn(QStringLiteral("工资发放"), &window);
    QPushButton* other = new QPushButton(QStringLiteral("x"), &window);

    HoverWindow()
    {
        window.resize(200, 100);
        button->setGeometry(10, 10, 52, 52);
        other->setGeometry(120, 10, 40, 30);
        window.show();
        // Waits for activation because the setFocus calls below only move focus within an active
        // window.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus starts on the other button, so the tested button's first state is flat and not
        // framed by focus.
        other->setFocus();
    }
};

TEST(CMyDrawSelfBtn, HoverPressReleaseLeaveGoThroughTheStates)
{
    HoverWindow w;
    CMyDrawSelfBtn& button = *w.button;
    QSignalSpy clicks(&button, &QPushButton::clicked);
    EXPECT_EQ(button.CurrentState(), CMyDrawSelfBtn::FlatState);

    moveOver(button, QPoint(20, 20));
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(button.CurrentState(), CMyDrawSelfBtn::FramedState);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(button.CurrentState(), CMyDrawSelfBtn::PressedState);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks.count(), 1);
    // The click took the focus, so the button stays framed after the mouse left.
    EXPECT_EQ(button.CurrentState(), CMyDrawSelfBtn::FramedState);

    leave(button);
    EXPECT_FALSE(button.IsHovered());
    // Leaving alone keeps the frame while the button has focus, so the expected state follows
    // hasFocus().
    EXPECT_EQ(button.CurrentState(), button.hasFocus() ? CMyDrawSelfBtn::FramedState : CMyDrawSelfBtn::FlatState);
    // Moving focus away is what finally returns the button to flat.
    w.other->setFocus();
    EXPECT_EQ(button.CurrentState(), CMyDrawSelfBtn::FlatState);
}

TEST(CMyDrawSelfBtn, PressedThenDraggedOutAndBackIsNoLongerPressed)
{
    HoverWindow w;
    CMyDrawSelfBtn& button = *w.button;
    moveOver(button, QPoint(20, 20));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    // (100,20) is outside the 52-pixel-wide button, so this is a drag out with the left button
    // held.
    moveOver(button, QPoint(100, 20), Qt::LeftButton);
    EXPECT_FALSE(button.IsHovered());
    moveOver(button, QPoint(20, 20), Qt::LeftButton);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_FALSE(button.IsPressed()) << "entering again clears the pressed flag";
    EXPECT_EQ(button.CurrentState(), CMyDrawSelfBtn::FramedState);
}

TEST(CMyDrawSelfBtn, RightClickDoesNothing)
{
    HoverWindow w;
    CMyDrawSelfBtn& button = *w.button;
    QSignalSpy clicks(&button, &QPushButton::clicked);
    // The right click and the context-menu event are sent separately, because QTest's click
    // produces no context-menu event.
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(20, 20));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), button.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&button, &menu);
    // Accepted means the button took the event itself.
    EXPECT_TRUE(menu.isAccepted()) << "swallowed, not passed to the parent";
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(button.IsPressed());
}

TEST(CMyDrawSelfBtn, BitmapOfTheStateWithTheKeyColourTransparent)
{
    HoverWindow w;
    CMyDrawSelfBtn& button = *w.button;
    QPixmap normal = filled(QColor(0, 0, 255));
    {
        QPainter p(&normal);
        // Leaves a 10×10 corner in the key colour and the rest blue.
        p.fillRect(0, 0, 10, 10, QColor(192, 192, 192)); // the key colour
    }
    // The checks below show the order: the flat image first, then pressed (green), hovered (red),
    // and a yellow fourth image that these checks never reach.
    button.SetBitmaps(normal, filled(Qt::green), filled(Qt::red), filled(Qt::yellow));

    QImage flat = button.grab().toImage();
    EXPECT_EQ(flat.pixelColor(30, 30), QColor(0, 0, 255));
    // Asserts only that the key colour is not drawn; what shows through instead is left open.
    EXPECT_NE(flat.pixelColor(5, 5), QColor(192, 192, 192)) << "the key colour is transparent";

    moveOver(button, QPoint(20, 20));
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 30), QColor(Qt::red));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(button.grab().toImage().pixelColor(30, 30), QColor(Qt::green));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 20));
}

} // namespace
