#include "framework/SelfPaint.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// The kept measures answer for the font and the text asked, whatever was
// asked before: another size, weight or text is measured anew, not given
// the measure kept for the first.
TEST(SelfPaintMeasures, KeptPerFontAndText)
{
    const QFont small = qf::SelfPaint::Font();
    QFont large = small;
    large.setPixelSize(28);
    QFont bold = small;
    bold.setBold(true);
    const QString text = QStringLiteral("总金额:99999999999999900.00");
    const int smallWidth = qf::SelfPaint::TextWidth(small, text);
    const int smallHeight = qf::SelfPaint::LineHeight(small, text);
    EXPECT_GT(qf::SelfPaint::TextWidth(large, text), smallWidth);
    EXPECT_GT(qf::SelfPaint::LineHeight(large, text), smallHeight);
    EXPECT_EQ(qf::SelfPaint::TextWidth(bold, text), QFontMetrics(bold).horizontalAdvance(text));
    EXPECT_LT(qf::SelfPaint::TextWidth(small, QStringLiteral("总金额:")), smallWidth);
    EXPECT_EQ(qf::SelfPaint::TextWidth(small, QString()), 0);
}

} // namespace
