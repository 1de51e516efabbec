#pragma once

#include <QPixmap>
#include <QPushButton>

// A hover button: flat while the mouse is away, framed while the mouse is
// over it or it has the focus, sunken while pressed under the mouse. Its
// face is a bitmap per state, drawn with RGB(192,192,192) transparent; a
// state without a bitmap shows the button's text instead. Right clicks do
// nothing.
class CMyDrawSelfBtn : public QPushButton {
    Q_OBJECT
public:
    // The states the button paints: flat, pressed, spare (never shown),
    // framed.
    enum State { FlatState = 0, PressedState = 1, SpareState = 2, FramedState = 3 };

    explicit CMyDrawSelfBtn(QWidget* parent = nullptr);
    explicit CMyDrawSelfBtn(const QString& text, QWidget* parent = nullptr);

    // The bitmaps of the normal (flat), pressed and focused (framed) states,
    // and a spare one kept as the bitmap of the state never shown.
    void SetBitmaps(const QPixmap& normal, const QPixmap& pressed, const QPixmap& focused,
                    const QPixmap& spare);

    // The state the button paints now.
    int CurrentState() const;
    bool IsHovered() const { return m_bHover; }
    bool IsPressed() const { return m_bPressed; }

    // A copy of the bitmap with every pixel of the key colour transparent.
    static QPixmap MaskedBitmap(const QPixmap& bitmap, const QColor& key);
    // True when the point (in the button's coordinates) lies on the button.
    bool IsPointInside(const QPoint& point) const { return rect().contains(point); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_bHover = false;
    bool m_bPressed = false;
    bool m_bTracking = false;
    QPixmap m_bitmaps[4];
    int m_nState = -1; // the state last painted
};
