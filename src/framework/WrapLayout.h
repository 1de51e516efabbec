#pragma once

#include <QLayout>
#include <QList>

namespace qf {

// Lays its widgets (group boxes of a form) side by side, each at least as
// wide as its own least width, and moves those that do not fit on to
// another row, so a narrow window never squeezes a field; the widgets of a
// row share what width is left. A row is as high as its tallest widget.
class WrapLayout final : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 6);
    ~WrapLayout() override;

    // Widgets that keep their own width, left to right, leaving what is
    // left of a row empty (a row of buttons); by default they share it.
    void setKeepWidths(bool keep)
    {
        m_keepWidths = keep;
        invalidate();
    }

    // A row of buttons that goes on to another row where it is narrow.
    static WrapLayout* ButtonRow(const QList<QWidget*>& buttons, QWidget* parent = nullptr);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    // Forgets the measures kept.
    void invalidate() override;

private:
    int arrange(const QRect& rect, bool apply) const;
    // The width a widget takes at least in a row.
    int widthOf(const QLayoutItem* item) const;

    // What the last measures gave, kept until invalidate().
    mutable QSize m_minimum;
    mutable int m_heightAt[2][2] = {{-1, 0}, {-1, 0}}; // width, height; the newest first

    QList<QLayoutItem*> m_items;
    int m_gap;
    bool m_keepWidths = false;
};

} // namespace qf
