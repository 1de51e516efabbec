#include "framework/SelfPaint.h"

#include <QFontMetrics>
#include <QHash>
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

namespace {

// A measure of a text in a font, as kept.
struct Measured {
    QFont font;
    QString text;
    bool height;
    bool operator==(const Measured& other) const
    {
        return height == other.height && text == other.text && font == other.font;
    }
};

size_t qHash(const Measured& m, size_t seed = 0)
{
    return qHashMulti(seed, m.font, m.text, m.height);
}

// The measures kept; emptied when they grow large, as totals that change
// with every row would otherwise add a text each.
int Kept(const Measured& key, int (*measure)(const QFont&, const QString&))
{
    static QHash<Measured, int> kept;
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    if (kept.size() >= 4096)
        kept.clear();
    const int value = measure(key.font, key.text);
    kept.insert(key, value);
    return value;
}

int MeasureLineHeight(const QFont& font, const QString& text)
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

int MeasureWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

int LineHeight(const QFont& font, const QString& text)
{
    return Kept({font, text, true}, MeasureLineHeight);
}

int TextWidth(const QFont& font, const QString& text)
{
    return Kept({font, text, false}, MeasureWidth);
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
