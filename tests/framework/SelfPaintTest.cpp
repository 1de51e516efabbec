#include "framework/SelfPaint.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// The kept measures answer for the font and the text asked, whatever was
// asked before: another size, weight or text is measured anew.
TEST(SelfPaintMeasures, KeptPerFontAndText)
{
    QFont small = qf::SelfPaint::Font();
    QFont large = small;
    large.setPixelSize(28);
    QFont bold = small;
    bold.setBold(true);
    for (int pass = 0; pass < 2; ++pass) {
        for (const QFont& font : {small, large, bold}) {
            for (const QString& text : {QStringLiteral("总金额:"), QStringLiteral("99999999999999900.00"),
                                        QStringLiteral("保存为Excel"), QString()}) {
                EXPECT_EQ(qf::SelfPaint::TextWidth(font, text), QFontMetrics(font).horizontalAdvance(text))
                    << font.pixelSize() << " " << font.bold() << " " << text.toStdString();
            }
        }
    }
    EXPECT_GT(qf::SelfPaint::TextWidth(large, QStringLiteral("总金额:")),
              qf::SelfPaint::TextWidth(small, QStringLiteral("总金额:")));
    EXPECT_GT(qf::SelfPaint::LineHeight(large, QStringLiteral("壹")), qf::SelfPaint::LineHeight(small, QStringLiteral("壹")));
    EXPECT_EQ(qf::SelfPaint::LineHeight(small, QStringLiteral("壹")), qf::SelfPaint::LineHeight(small, QStringLiteral("壹")));
}

} // namespace
