/*
 * Paints the welcome page to its current size: a white-to-pink vertical gradient, then two faint
 * red ellipses centred below the bottom edge so that only their tops show, then the title in bold
 * red.
 */
#include "app/CWelcomeDlg.h"

#include <QLinearGradient>
#include <QPainter>

CWelcomeDlg::CWelcomeDlg(QWidget* parent) : CBaseDialog(329, parent)
{
    setObjectName(QStringLiteral("CWelcomeDlg"));
}

void CWelcomeDlg::paintEvent(QPaintEvent*)
{
    // Drawn to the page's size, so it always fills the business area.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(255, 255, 255));
    sky.setColorAt(1.0, QColor(250, 226, 226));
    painter.fillRect(area, sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(228, 0, 13, 40));
    // The centre is at 1.05 of the height and the vertical radius is 0.55, so the ellipse rises to
    // half the page's height.
    painter.drawEllipse(QPointF(area.width() * 0.85, area.height() * 1.05), area.width() * 0.45, area.height() * 0.55);
    painter.setBrush(QColor(228, 0, 13, 25));
    painter.drawEllipse(QPointF(area.width() * 0.1, area.height() * 1.1), area.width() * 0.5, area.height() * 0.4);

    QFont font = painter.font();
    // The font is a twelfth of the height but at least 12 pixels: a 480-pixel page gets 40.
    font.setPixelSize(qMax(12, static_cast<int>(area.height() / 12)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(228, 0, 13));
    // Leaving out the bottom fifth of the page lifts the title above the centre.
    painter.drawText(area.adjusted(0, 0, 0, -area.height() / 5), Qt::AlignCenter, QStringLiteral("欢迎使用澜屿银行汇笺"));
}
