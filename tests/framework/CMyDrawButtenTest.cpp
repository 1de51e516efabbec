/*
 * Widget tests that show a CMyDrawButten and two painted statics in real windows, grab what they
 * paint and check pixels against expected colours and positions. Small helpers scan a QImage for a
 * colour, sample the column just inside the right edge, or scan a single column. ButtonWindow
 * gives each button test a shown 65×23 button. Every pressed-look check follows a QTest
 * mousePress, and the click count is read only after the matching release.
 */
#include "framework/CMyDrawButten.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Scans row by row and returns at the first exact colour match; an empty image returns false.
bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// The column just inside the right edge: the dark pressed face when pressed,
// the button's frame otherwise.
QColor rightEdge(const QImage& image)
{
    // Samples x = width − 2 at mid-height, which is (63, 11) for the 65×23 button.
    return image.pixelColor(image.width() - 2, image.height() / 2);
}

// Counts only exact matches, so an antialiased shade of the colour does not count.
bool columnHas(const QImage& image, int x, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour)
            return true;
    return false;
}

// The button is parented to window, so window's destructor deletes it. window is declared first so
// it exists before the button's initializer takes its address.
struct ButtonWindow {
    QWidget window;
    CMyDrawButten* button = new CMyDrawButten(QStringLiteral("确定"), &window);

    ButtonWindow()
    {
        button->setGeometry(10, 10, 65, 23);
        window.show();
        // EXPECT rather than ASSERT because a constructor cannot return from the test; a failure
        // to expose is reported and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(CMyDrawButten, PressedFaceIsDarkAndTheClickStillComes)
{
    ButtonWindow w;
    CMyDrawButten& button = *w.button;
    // Loads the face bitmaps before the first grab, so bitmap mode is the one checked first.
    button.LoadBitmaps();
    QSignalSpy clicks(&button, &QPushButton::clicked);
    EXPECT_NE(rightEdge(button.grab().toImage()), QColor(100, 100, 100));

    // (20,10) lies inside the 65×23 button, so the press lands on it.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(button.IsPressed());
    const QImage pressed = button.grab().toImage();
    EXPECT_EQ(rightEdge(pressed), QColor(100, 100, 100));
    EXPECT_TRUE(columnHas(pressed, 3, QColor(143, 143, 143))) << "dotted focus frame";
    // Compares the grabbed pixel at (5,6) with the pressed bitmap's top-left pixel, so the face
    // must be drawn with its corner exactly there while pressed.
    EXPECT_EQ(pressed.pixelColor(5, 6), button.Bitmap(CMyDrawButten::PressedBitmap).toImage().pixelColor(0, 0))
        << "the face moves to (5,6)";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(clicks.count(), 1);

    // Text mode behaves alike.
    button.SetCaption(QStringLiteral("确定"));
    // After switching to a caption, the released look must again not show the pressed colour.
    EXPECT_NE(rightEdge(button.grab().toImage()), QColor(100, 100, 100));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(rightEdge(button.grab().toImage()), QColor(100, 100, 100));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    // The spy keeps counting across both modes, so the second click makes two.
    EXPECT_EQ(clicks.count(), 2);
}

TEST(CMyDrawButten, DisabledShowsTheDisabledFaceAndNoPressedEffect)
{
    ButtonWindow w;
    CMyDrawButten& button = *w.button;
    button.LoadBitmaps();
    button.setEnabled(false);
    // Disabling alone selects the disabled face index, before any paint.
    EXPECT_EQ(button.StateIndex(), CMyDrawButten::DisabledBitmap);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(button.IsPressed());

    const QImage shown = button.grab().toImage();
    const QImage face = button.Bitmap(CMyDrawButten::DisabledBitmap).toImage();
    ASSERT_FALSE(face.isNull());
    // Cuts a bitmap-sized region at (3,3) out of the grab and converts it to the bitmap's format,
    // so QImage equality compares pixels and not formats.
    EXPECT_EQ(shown.copy(QRect(QPoint(3, 3), face.size())).convertToFormat(face.format()), face);
    // Guards against a disabled face equal to the normal one, which would let the region check
    // pass for the wrong face.
    EXPECT_NE(face, button.Bitmap(CMyDrawButten::NormalBitmap).toImage());
    EXPECT_NE(rightEdge(shown), QColor(100, 100, 100));

    // Text mode: the flat face, never pressed.
    button.SetCaption(QStringLiteral("导出"));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    const QImage text = button.grab().toImage();
    // (4,4) lies on the flat text face, inside the frame.
    EXPECT_EQ(text.pixelColor(4, 4), QColor(240, 240, 240));
    EXPECT_NE(rightEdge(text), QColor(100, 100, 100));
}

TEST(PaintedStatics, InfoStaticIsRedAndTransparentStaticRightAligned)
{
    QWidget window;
    window.resize(300, 100);
    // The \r\n splits the text into two lines; the scan below looks for the second one.
    auto* info = new CMyInfoStatic(QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。"), &window);
    info->setGeometry(0, 0, 300, 40);
    auto* label = new CMyTransparentStatic(QStringLiteral("总金额:"), &window);
    label->setGeometry(0, 50, 300, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(info->font().pixelSize(), 14);
    EXPECT_FALSE(info->autoFillBackground());

    const QImage red = info->grab().toImage();
    EXPECT_TRUE(hasColour(red, QColor(196, 22, 28)));
    // Two lines: ink in the lower half too.
    bool secondLine = false;
    // Rows 22–39 are the lower half of the 40-pixel-high static, and any red pixel there is taken
    // as the second line.
    for (int x = 0; x < red.width() && !secondLine; ++x)
        for (int y = 22; y < 40; ++y)
            secondLine = secondLine || red.pixelColor(x, y) == QColor(196, 22, 28);
    EXPECT_TRUE(secondLine);

    const QImage text = label->grab().toImage();
    // The top-left pixel is taken as the background, and any other colour counts as ink.
    const QColor background = text.pixelColor(0, 0);
    int leftmostInk = text.width();
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            if (text.pixelColor(x, y) != background)
                leftmostInk = std::min(leftmostInk, x);
    // In a 300-pixel-wide label, ink that starts only past x = 200 means the short caption sits at
    // the right.
    EXPECT_GT(leftmostInk, 200) << "right-aligned";
}

} // namespace
