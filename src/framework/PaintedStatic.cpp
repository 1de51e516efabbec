#include "framework/PaintedStatic.h"

#include "framework/SelfPaint.h"

#include <QPainter>

#include <algorithm>

namespace qf {

PaintedStatic::PaintedStatic(const QString& text, const QColor& color, Qt::Alignment alignment,
                             QWidget* parent)
    : QLabel(text, parent), m_color(color), m_alignment(alignment)
{
    setFont(SelfPaint::Font());
    setAutoFillBackground(false);
    // Says where the text stands, for whoever places or measures it.
    setAlignment(alignment | Qt::AlignTop);
}

namespace {

int Lines(const QString& text)
{
    return int(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).count(QLatin1Char('\n'))) + 1;
}

} // namespace

QSize PaintedStatic::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return {hint.width(), std::max(hint.height(), Lines(text()) * SelfPaint::LineHeight(SelfPaint::Font(), text()))};
}

QSize PaintedStatic::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return {hint.width(), std::max(hint.height(), Lines(text()) * SelfPaint::LineHeight(SelfPaint::Font(), text()))};
}

void PaintedStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(SelfPaint::Font());
    painter.setPen(m_color);
    QString shown = text();
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    painter.drawText(rect(), int(m_alignment | Qt::AlignTop) | Qt::TextShowMnemonic, shown);
}

} // namespace qf
