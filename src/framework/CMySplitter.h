#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// The main window's splitter: its bar is a 2-pixel line in RGB(228,0,13)
// that cannot be dragged and shows no resize cursor. The panes keep the
// sizes the program gives them (setSizes, stretch factors).
class CMySplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CMySplitter(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    static constexpr int kBarWidth = 2;

protected:
    QSplitterHandle* createHandle() override;
};

// The bar between two panes of CMySplitter.
class CMySplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    CMySplitterHandle(Qt::Orientation orientation, QSplitter* parent);

    // Exactly the splitter's handle width, whatever the style would add.
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
