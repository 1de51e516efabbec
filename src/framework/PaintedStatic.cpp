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
    // As high as its lines: a layout centres it on the row it shares with
    // what it names (a field, option buttons), rather than drawing its text
    // at the top of a taller row.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

namespace {

int Lines(const QString& text)
{
    return int(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).count(QLatin1Char('\n'))) + 1;
}

} // namespace

int PaintedStatic::TextHeight() const
{
    if (m_textHeight < 0 || m_measured != text()) {
        m_measured = text();
        m_textHeight = Lines(m_measured) * SelfPaint::LineHeight(SelfPaint::Font(), m_measured);
    }
    return m_textHeight;
}

QSize PaintedStatic::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return {hint.width(), std::max(hint.height(), TextHeight())};
}

QSize PaintedStatic::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return {hint.width(), std::max(hint.height(), TextHeight())};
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
