#pragma once

#include <QPixmap>
#include <QPushButton>

// A flat grey push button that paints itself: its caption when it has one,
// otherwise its face bitmaps (normal, pressed, disabled, focused). Pressing
// darkens the face and shifts it; a disabled button shows its disabled face
// and no pressed effect. It still sends its click as usual.
class CMyDrawButten : public QPushButton {
    Q_OBJECT
public:
    enum BitmapIndex { NormalBitmap = 0, PressedBitmap = 1, DisabledBitmap = 2, FocusedBitmap = 3 };

    explicit CMyDrawButten(QWidget* parent = nullptr);
    explicit CMyDrawButten(const QString& text, QWidget* parent = nullptr);

    // Makes the button's faces from its text: the normal face (used for the
    // normal, pressed and focused states) and the greyed disabled face.
    void LoadBitmaps();

    // A non-empty caption switches the button from its faces to the caption.
    void SetCaption(const QString& caption);
    QString Caption() const { return m_strCaption; }

    // 0 enabled, 2 disabled: the face the button shows.
    int StateIndex() const { return isEnabled() ? NormalBitmap : DisabledBitmap; }
    bool IsPressed() const { return m_bPressed; }
    QPixmap Bitmap(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintBitmapMode(QPainter& painter);
    void paintTextMode(QPainter& painter);

    bool m_bPressed = false;
    QPixmap m_bitmaps[4];
    QString m_strCaption;
};
