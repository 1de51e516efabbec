#include "framework/WrapLayout.h"

#include <QWidget>

#include <algorithm>

namespace qf {

WrapLayout::WrapLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

void WrapLayout::invalidate()
{
    m_minimum = QSize();
    m_heightAt[0][0] = m_heightAt[1][0] = -1;
    QLayout::invalidate();
}

int WrapLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* WrapLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    invalidate();
    return m_items.takeAt(index);
}

Qt::Orientations WrapLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool WrapLayout::hasHeightForWidth() const
{
    return true;
}

int WrapLayout::heightForWidth(int width) const
{
    // The layouts above ask for the same one or two widths over and over.
    for (const int* kept : m_heightAt)
        if (kept[0] == width)
            return kept[1];
    const int height = arrange(QRect(0, 0, width, 0), false);
    m_heightAt[1][0] = m_heightAt[0][0];
    m_heightAt[1][1] = m_heightAt[0][1];
    m_heightAt[0][0] = width;
    m_heightAt[0][1] = height;
    return height;
}

QSize WrapLayout::minimumSize() const
{
    // The widest single widget; the height is the one of that width.
    if (m_minimum.isValid())
        return m_minimum;
    int width = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width = std::max(width, widthOf(item));
    const QMargins m = contentsMargins();
    m_minimum = QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
    return m_minimum;
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width ? m_gap : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

WrapLayout* WrapLayout::ButtonRow(const QList<QWidget*>& buttons, QWidget* parent)
{
    auto* row = new WrapLayout(parent);
    row->setKeepWidths(true);
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

int WrapLayout::widthOf(const QLayoutItem* item) const
{
    const int least = item->minimumSize().width();
    return m_keepWidths ? std::max(least, item->sizeHint().width()) : least;
}

int WrapLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown << item;
    int y = area.y();
    for (qsizetype first = 0; first < shown.size();) {
        // As many widgets as fit beside each other at their least widths.
        qsizetype end = first;
        int used = 0;
        while (end < shown.size()) {
            const int w = widthOf(shown.at(end));
            if (end > first && used + m_gap + w > area.width())
                break;
            used += (end > first ? m_gap : 0) + w;
            ++end;
        }
        // What is left goes first to widgets narrower than they ask to be
        // (a form of wrapping pairs, up to the pairs a row it was drawn
        // with), then to all in equal parts; the row is as high as the
        // tallest of them needs.
        const int count = int(end - first);
        int spare = m_keepWidths ? 0 : std::max(0, area.width() - used);
        QList<int> widths;
        for (qsizetype i = first; i < end; ++i) {
            const int grow = std::min(spare, std::max(0, shown.at(i)->sizeHint().width() - widthOf(shown.at(i))));
            widths << widthOf(shown.at(i)) + grow;
            spare -= grow;
        }
        int x = area.x();
        int height = 0;
        for (qsizetype i = first; i < end; ++i) {
            QLayoutItem* item = shown.at(i);
            const int w = widths[i - first] + spare / count + (i - first < spare % count ? 1 : 0);
            widths[i - first] = w;
            // A widget whose height follows its width (fields that wrap to
            // fewer a row) is as high as it is at the width it gets.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(w)
                                                    : std::max(item->minimumSize().height(), item->sizeHint().height());
            height = std::max(height, h);
        }
        if (apply)
            for (qsizetype i = first; i < end; ++i) {
                shown.at(i)->setGeometry(QRect(x, y, widths.at(i - first), height));
                x += widths.at(i - first) + m_gap;
            }
        y += height + m_gap;
        first = end;
    }
    const int used = shown.isEmpty() ? 0 : y - m_gap - area.y();
    return used + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace qf
