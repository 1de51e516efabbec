#include "app/BankLogo.h"

#include <QIconEngine>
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

namespace {

// The mark in the sizes window decorations use, drawn on first use and never
// destroyed: its pixmaps must not outlive the application.
const QIcon& DrawnProgramIcon()
{
    static const QIcon* const icon = [] {
        auto* drawn = new QIcon();
        for (int side : {16, 24, 32, 48, 64})
            drawn->addPixmap(BankLogo(QSize(side, side)));
        return drawn;
    }();
    return *icon;
}

// Hands out the drawn mark, drawing it when a pixmap or its sizes are first
// asked for: drawing it takes a bold face at five font sizes that the first
// window does not use, so setting the icon at start draws nothing. A window
// system that shows window icons asks for it when the window is made.
class ProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        DrawnProgramIcon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return DrawnProgramIcon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return DrawnProgramIcon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return DrawnProgramIcon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return DrawnProgramIcon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("QuillfastProgramIcon"); }
};

} // namespace

QIcon ProgramIcon()
{
    static const QIcon* const icon = new QIcon(new ProgramIconEngine);
    return *icon;
}
