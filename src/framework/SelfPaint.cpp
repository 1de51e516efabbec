#include "framework/SelfPaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <QPalette>
#include <qdrawutil.h>

namespace qf::SelfPaint {

QFont Font()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}

int LineHeight(const QFont& font, const QString& text)
{
    // Measured on the text itself and on Chinese capitals, so a line that
    // is empty now keeps the room of the words it will show.
    QTextLayout layout(text + QStringLiteral("壹贰整"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetrics fm(font);
    return line.isValid() ? std::max(fm.height(), int(std::ceil(line.height()))) : fm.height();
}

void DrawPushFrame(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    qDrawWinButton(&painter, rect, palette, false, nullptr);
}

void DrawOutline(QPainter& painter, int left, int top, int right, int bottom, const QColor& color,
                 bool dotted)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(color);
    pen.setWidth(0);
    pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroked QRect covers one pixel more than its size.
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    painter.restore();
}

} // namespace qf::SelfPaint
