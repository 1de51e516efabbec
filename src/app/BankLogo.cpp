#include "app/BankLogo.h"

#include <QPainter>

QPixmap BankLogo(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(228, 0, 13));
    painter.setPen(Qt::NoPen);
    // Margin and corners follow the size, so a 16-pixel icon keeps its shape.
    const qreal margin = size.width() / 16.0;
    const qreal radius = size.width() / 5.0;
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(margin, margin, -margin, -margin), radius,
                            radius);
    QFont font = painter.font();
    font.setPixelSize(qMax(1, size.height() / 2));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("澜"));
    return pixmap;
}

QIcon ProgramIcon()
{
    // Drawn once: the application, the main window and the notice box all
    // carry it, and drawing it is a visible part of the start.
    // Never destroyed: its pixmaps must not outlive the application.
    static const QIcon* const icon = [] {
        auto* drawn = new QIcon();
        for (int side : {16, 24, 32, 48, 64})
            drawn->addPixmap(BankLogo(QSize(side, side)));
        return drawn;
    }();
    return *icon;
}
