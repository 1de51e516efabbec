#include "framework/PaintedStatic.h"

#include "framework/SelfPaint.h"

#include <QPainter>

namespace qf {

PaintedStatic::PaintedStatic(const QString& text, const QColor& color, Qt::Alignment alignment,
                             QWidget* parent)
    : QLabel(text, parent), m_color(color), m_alignment(alignment)
{
    setFont(SelfPaint::Font());
    setAutoFillBackground(false);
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
