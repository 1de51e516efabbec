/*
 * Paints a flat push button in one of two ways: with a caption, the caption over a frame drawn in
 * the state's colours; without one, a face pixmap that LoadBitmaps made earlier from the button's
 * text and size. The mouse handlers keep the press flag, which changes only how the frame and face
 * are drawn, while the base button still sends the click.
 */
#include "framework/CMyDrawButten.h"

#include "framework/SelfPaint.h"

#include <QMouseEvent>
#include <QPainter>

namespace SP = qf::SelfPaint;

namespace {

// The margin the face keeps from the button's edges, pressed or not.
constexpr int kFaceMargin = 4;

// The pixmap is at least 1 by 1 pixel, so a button smaller than its margins still gets a face; the
// text sits centred on one line, with & marking a mnemonic.
QPixmap makeFace(const QSize& size, const QString& text, const QColor& color)
{
    QPixmap face(size.expandedTo(QSize(1, 1)));
    face.fill(SP::kButtonFace);
    QPainter painter(&face);
    painter.setFont(SP::Font());
    painter.setPen(color);
    painter.drawText(face.rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    return face;
}

} // namespace

CMyDrawButten::CMyDrawButten(QWidget* parent) : CMyDrawButten(QString(), parent)
{
}

CMyDrawButten::CMyDrawButten(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFont(SP::Font());
}

void CMyDrawButten::LoadBitmaps()
{
    // The faces take the button's size and text at the time of the call, so a later resize or text
    // change needs another call; a 75 by 23 button gets 67 by 15 faces.
    const QSize size = this->size() - QSize(2 * kFaceMargin, 2 * kFaceMargin);
    const QPixmap normal = makeFace(size, text(), SP::kDefaultText);
    m_bitmaps[NormalBitmap] = normal;
    m_bitmaps[PressedBitmap] = normal;
    m_bitmaps[FocusedBitmap] = normal;
    m_bitmaps[DisabledBitmap] = makeFace(size, text(), SP::kDisabledText);
    update();
}

void CMyDrawButten::SetCaption(const QString& caption)
{
    m_strCaption = caption;
    update();
}

QPixmap CMyDrawButten::Bitmap(int index) const
{
    return index >= 0 && index < 4 ? m_bitmaps[index] : QPixmap();
}

void CMyDrawButten::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_strCaption.isEmpty())
        paintBitmapMode(painter);
    else
        paintTextMode(painter);
}

void CMyDrawButten::paintBitmapMode(QPainter& painter)
{
    const QRect r = rect();
    // StateIndex picks only the normal or the disabled face, so the pressed look comes from the
    // frame and the offset below, not from the pressed face.
    const QPixmap& face = m_bitmaps[StateIndex()];
    if (m_bPressed) {
        painter.fillRect(r, SP::kPressedFace);
        SP::DrawPushFrame(painter, r.translated(1, 1), palette());
        SP::DrawOutline(painter, 3, 2, width() - 2, height() - 1, SP::kFrameGrey, true);
        painter.fillRect(QRect(QPoint(4, 3), QPoint(width() - 4, height() - 3)), SP::kButtonFace);
        // Pressed, the face moves from (3,3) to (5,6), which with the shifted frame makes the
        // button look pushed in.
        painter.drawPixmap(5, 6, face);
    } else {
        painter.fillRect(r, SP::kButtonFace);
        SP::DrawPushFrame(painter, r, palette());
        painter.drawPixmap(3, 3, face);
    }
}

void CMyDrawButten::paintTextMode(QPainter& painter)
{
    const QRect r = rect();
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter.setFont(SP::Font());
    // A disabled button shows no pressed look, even while the press flag is still set.
    if (!isEnabled()) {
        painter.fillRect(r, SP::kButtonFace);
        SP::DrawOutline(painter, 0, 0, width(), height(), SP::kFrameGrey, false);
        SP::DrawPushFrame(painter, r, palette());
        painter.setPen(SP::kDisabledText);
        painter.drawText(r, flags, m_strCaption);
    } else if (m_bPressed) {
        painter.fillRect(r, SP::kPressedFace);
        SP::DrawPushFrame(painter, r.translated(1, 1), palette());
        SP::DrawOutline(painter, 3, 2, width() - 2, height() - 2, SP::kFrameGrey, true);
        painter.setPen(SP::kDefaultText);
        painter.drawText(r, flags, m_strCaption);
    } else {
        painter.fillRect(r, SP::kButtonFace);
        SP::DrawPushFrame(painter, r, palette());
        painter.setPen(SP::kDefaultText);
        painter.drawText(r, flags, m_strCaption);
    }
}

void CMyDrawButten::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        repaint();
    }
    QPushButton::mousePressEvent(event);
}

void CMyDrawButten::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = false;
        // Cleared and drawn raised at once, before the base release sends clicked, so a handler
        // that opens a dialog finds the button already drawn up.
        repaint();
    }
    QPushButton::mouseReleaseEvent(event);
}
