#include "framework/PairsLayout.h"

#include <QWidget>

#include <algorithm>

namespace qf {

namespace {

// The width an item needs at least, and the height of a row it stands in
// at `width`.
int LeastWidth(const QLayoutItem* item)
{
    return item ? item->minimumSize().width() : 0;
}

int HeightAt(const QLayoutItem* item, int width)
{
    if (!item || item->isEmpty())
        return 0;
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->minimumSize().height();
    return std::max(h, item->sizeHint().height());
}

} // namespace

PairsLayout::PairsLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

PairsLayout::~PairsLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void PairsLayout::add(QWidget* label, QLayoutItem* field, bool ownRow)
{
    Entry entry;
    if (label) {
        addChildWidget(label);
        entry.label = new QWidgetItem(label);
    }
    entry.field = field;
    entry.ownRow = ownRow;
    m_entries.append(entry);
    invalidate();
}

void PairsLayout::addPair(QWidget* label, QWidget* field)
{
    addChildWidget(field);
    add(label, new QWidgetItem(field), false);
}

void PairsLayout::addPair(QWidget* label, QLayout* field)
{
    addChildLayout(field);
    add(label, field, false);
}

void PairsLayout::addRow(QWidget* label, QWidget* field)
{
    addChildWidget(field);
    add(label, new QWidgetItem(field), true);
}

void PairsLayout::setSpacings(int horizontal, int vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    invalidate();
}

void PairsLayout::addItem(QLayoutItem* item)
{
    Entry entry;
    entry.field = item;
    entry.ownRow = true;
    m_entries.append(entry);
    invalidate();
}

int PairsLayout::count() const
{
    int n = 0;
    for (const Entry& e : m_entries)
        n += (e.label ? 1 : 0) + (e.field ? 1 : 0);
    return n;
}

QLayoutItem* PairsLayout::itemAt(int index) const
{
    for (const Entry& e : m_entries) {
        for (QLayoutItem* item : {e.label, e.field}) {
            if (!item)
                continue;
            if (index == 0)
                return item;
            --index;
        }
    }
    return nullptr;
}

QLayoutItem* PairsLayout::takeAt(int index)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        for (QLayoutItem** item : {&e.label, &e.field}) {
            if (!*item)
                continue;
            if (index-- > 0)
                continue;
            QLayoutItem* taken = *item;
            *item = nullptr;
            if (!e.label && !e.field)
                m_entries.removeAt(i);
            invalidate();
            return taken;
        }
    }
    return nullptr;
}

Qt::Orientations PairsLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool PairsLayout::hasHeightForWidth() const
{
    return true;
}

int PairsLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

int PairsLayout::labelWidth() const
{
    int width = 0;
    for (const Entry& e : m_entries)
        if (e.label && !e.label->isEmpty())
            width = std::max({width, LeastWidth(e.label), e.label->sizeHint().width()});
    return width;
}

int PairsLayout::pairWidth() const
{
    int field = 0;
    for (const Entry& e : m_entries)
        if (!e.ownRow && e.field && !e.field->isEmpty())
            field = std::max(field, LeastWidth(e.field));
    return labelWidth() + m_horizontal + field;
}

QSize PairsLayout::minimumSize() const
{
    // One pair a row, or the widest row of its own.
    int width = pairWidth();
    for (const Entry& e : m_entries)
        if (e.ownRow && e.field && !e.field->isEmpty())
            width = std::max(width, (e.label ? labelWidth() + m_horizontal : 0) + LeastWidth(e.field));
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize PairsLayout::sizeHint() const
{
    return minimumSize();
}

void PairsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

QList<PairsLayout::Column> PairsLayout::columnsIn(int width) const
{
    const int label = labelWidth();
    if (m_most <= 0) {
        // Columns alike, each as wide as the widest pair needs.
        const int columns = std::max(1, (width + m_horizontal) / (pairWidth() + m_horizontal));
        const int columnWidth = (width - (columns - 1) * m_horizontal) / columns;
        QList<Column> all;
        for (int c = 0; c < columns; ++c)
            all.append({c * (columnWidth + m_horizontal), label, std::max(0, columnWidth - label - m_horizontal)});
        return all;
    }
    // Each column as wide as its own pairs need, as many as fit up to the
    // most; what is left goes to the fields in equal parts.
    for (int columns = m_most;; --columns) {
        QList<int> labels(columns, 0);
        QList<int> fields(columns, 0);
        int c = 0;
        for (const Entry& e : m_entries) {
            if (e.ownRow) {
                c = 0;
                continue;
            }
            if (e.label && !e.label->isEmpty())
                labels[c] = std::max({labels[c], LeastWidth(e.label), e.label->sizeHint().width()});
            if (e.field && !e.field->isEmpty())
                fields[c] = std::max(fields[c], LeastWidth(e.field));
            c = (c + 1) % columns;
        }
        int needed = (columns - 1) * m_horizontal;
        for (int i = 0; i < columns; ++i)
            needed += labels[i] + m_horizontal + fields[i];
        if (needed > width && columns > 1)
            continue;
        const int spare = std::max(0, width - needed);
        QList<Column> all;
        int x = 0;
        for (int i = 0; i < columns; ++i) {
            const int field = fields[i] + spare / columns + (i < spare % columns ? 1 : 0);
            all.append({x, labels[i], field});
            x += labels[i] + m_horizontal + field + m_horizontal;
        }
        return all;
    }
}

int PairsLayout::arrange(const QRect& area, bool apply) const
{
    const int label = labelWidth();
    const QList<Column> layout = columnsIn(area.width());
    const int columns = int(layout.size());

    // The entries a row holds, then the row laid out at the height its
    // tallest item needs.
    int y = area.y();
    bool first = true;
    qsizetype i = 0;
    while (i < m_entries.size()) {
        QList<const Entry*> row;
        if (m_entries.at(i).ownRow) {
            row << &m_entries.at(i++);
        } else {
            while (i < m_entries.size() && !m_entries.at(i).ownRow && row.size() < columns)
                row << &m_entries.at(i++);
        }
        const bool ownRow = row.constFirst()->ownRow;
        const auto fieldRect = [&](const Entry* e, int column, int height) {
            if (ownRow) {
                const int left = e->label ? label + m_horizontal : 0;
                return QRect(area.x() + left, y, area.width() - left, height);
            }
            const Column& at = layout.at(column);
            return QRect(area.x() + at.x + at.label + m_horizontal, y, at.field, height);
        };
        int height = 0;
        for (int c = 0; c < row.size(); ++c) {
            const Entry* e = row.at(c);
            height = std::max({height, HeightAt(e->label, ownRow ? label : layout.at(c).label),
                               HeightAt(e->field, fieldRect(e, c, 0).width())});
        }
        if (height == 0)
            continue; // nothing shown
        if (!first)
            y += m_vertical;
        first = false;
        if (apply) {
            for (int c = 0; c < row.size(); ++c) {
                const Entry* e = row.at(c);
                if (e->label)
                    e->label->setGeometry(ownRow ? QRect(area.x(), y, label, height)
                                                 : QRect(area.x() + layout.at(c).x, y, layout.at(c).label, height));
                if (e->field)
                    e->field->setGeometry(fieldRect(e, c, height));
            }
        }
        y += height;
    }
    return y - area.y();
}

} // namespace qf
