/*
 * Paints a hover button whose look comes from three flags: hover, set by mouse moves and cleared
 * on leave; pressed, set by a left press; and the focus. CurrentState turns them into the state to
 * draw, and paintEvent draws that state's frame, then its masked bitmap or, when the bitmap is
 * null, the text. Right releases and context menus stop here.
 */
#include "framework/CMyDrawSelfBtn.h"

#include "framework/SelfPaint.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace SP = qf::SelfPaint;

CMyDrawSelfBtn::CMyDrawSelfBtn(QWidget* parent) : CMyDrawSelfBtn(QString(), parent)
{
}

CMyDrawSelfBtn::CMyDrawSelfBtn(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Without tracking, moves arrive only while a mouse button is held, so a hover would never be
    // seen.
    setMouseTracking(true);
    setFont(SP::Font());
}

QPixmap CMyDrawSelfBtn::MaskedBitmap(const QPixmap& bitmap, const QColor& key)
{
    if (bitmap.isNull())
        return bitmap;
    QPixmap masked = bitmap;
    masked.setMask(bitmap.createMaskFromColor(key, Qt::MaskInColor));
    return masked;
}

void CMyDrawSelfBtn::SetBitmaps(const QPixmap& normal, const QPixmap& pressed, const QPixmap& focused,
                                const QPixmap& spare)
{
    m_bitmaps[FlatState] = MaskedBitmap(normal, SP::kTransparentKey);
    m_bitmaps[PressedState] = MaskedBitmap(pressed, SP::kTransparentKey);
    m_bitmaps[FramedState] = MaskedBitmap(focused, SP::kTransparentKey);
    m_bitmaps[SpareState] = MaskedBitmap(spare, SP::kTransparentKey);
    update();
}

int CMyDrawSelfBtn::CurrentState() const
{
    // Pressed shows only while the mouse is on the button; pressed and dragged off, it paints
    // flat, or framed when it has the focus. The spare state is never returned.
    if (m_bHover)
        return m_bPressed ? PressedState : FramedState;
    return hasFocus() ? FramedState : FlatState;
}

void CMyDrawSelfBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_nState = CurrentState();
    const QRect r = rect();
    if (m_nState == FramedState) {
        painter.fillRect(r, SP::kButtonFace);
        SP::DrawPushFrame(painter, r, palette());
    } else if (m_nState == PressedState) {
        SP::DrawPushFrame(painter, r.translated(1, 1), palette());
    }
    const QPixmap& bitmap = m_bitmaps[m_nState];
    if (!bitmap.isNull()) {
        // Drawn at its own size from the top-left corner, not scaled to the button.
        painter.drawPixmap(0, 0, bitmap);
    } else {
        painter.setFont(SP::Font());
        painter.setPen(isEnabled() ? SP::kDefaultText : SP::kDisabledText);
        painter.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }
}

void CMyDrawSelfBtn::mouseMoveEvent(QMouseEvent* event)
{
    // The first move after entering (leaveEvent resets the tracking flag) marks the hover.
    if (!m_bTracking) {
        m_bTracking = true;
        m_bHover = true;
        update();
    }
    const bool inside = IsPointInside(event->position().toPoint());
    if (inside != m_bHover) {
        m_bHover = inside;
        // Coming back onto the button while still held clears pressed, so it shows framed rather
        // than sunken.
        if (inside)
            m_bPressed = false;
        repaint();
    }
    QPushButton::mouseMoveEvent(event);
}

void CMyDrawSelfBtn::leaveEvent(QEvent* event)
{
    m_bTracking = false;
    m_bHover = false;
    update();
    QPushButton::leaveEvent(event);
}

void CMyDrawSelfBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        repaint();
    }
    QPushButton::mousePressEvent(event);
}

void CMyDrawSelfBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // The right release is consumed, so the base button never sees it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_bPressed = false;
        update();
    }
    QPushButton::mouseReleaseEvent(event);
}

void CMyDrawSelfBtn::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click does nothing, not even the parent's context menu.
    event->accept();
}
