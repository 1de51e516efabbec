#pragma once

#include <QColor>
#include <QLabel>

namespace qf {

// A label that paints its window text itself on a transparent background,
// in the self-painted font (Arial 14), from the top: CR LF breaks a line,
// '&' marks a mnemonic, long lines are not wrapped.
class PaintedStatic : public QLabel {
    Q_OBJECT
public:
    PaintedStatic(const QString& text, const QColor& color, Qt::Alignment alignment, QWidget* parent);

    // As high as its lines are drawn, Chinese characters' fallback font
    // included.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The height of its lines, shaped once for each text it shows.
    int TextHeight() const;

    QColor m_color;
    mutable QString m_measured;
    mutable int m_textHeight = -1;
    Qt::Alignment m_alignment;
};

} // namespace qf
