#include "framework/CMySplitter.h"

#include "framework/SelfPaint.h"

#include <QMouseEvent>
#include <QPainter>

CMySplitter::CMySplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(kBarWidth);
    setChildrenCollapsible(false);
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
}

QSplitterHandle* CMySplitter::createHandle()
{
    return new CMySplitterHandle(orientation(), this);
}

CMySplitterHandle::CMySplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    setContentsMargins(0, 0, 0, 0);
    unsetCursor();
}

QSize CMySplitterHandle::sizeHint() const
{
    const int width = splitter()->handleWidth();
    return QSize(width, width);
}

bool CMySplitterHandle::event(QEvent* event)
{
    // The base handle sets a resize cursor whenever its orientation is set;
    // this bar never shows one.
    if (event->type() == QEvent::CursorChange && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    return QSplitterHandle::event(event);
}

void CMySplitterHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), qf::SelfPaint::kSplitterBar);
}

void CMySplitterHandle::resizeEvent(QResizeEvent* event)
{
    // A thin handle would get margins that reach over the panes' edges to be
    // easier to grab; this bar is never grabbed, so it covers only its own
    // pixels.
    QWidget::resizeEvent(event);
    if (contentsMargins() != QMargins()) {
        setContentsMargins(0, 0, 0, 0);
        clearMask();
        splitter()->refresh();
    }
}

void CMySplitterHandle::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void CMySplitterHandle::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void CMySplitterHandle::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
