/*
 * Lays out label-and-field entries in rows of pair columns and gives Qt its size hints. Each pair
 * is kept as an Entry in reading order. The labels and widget fields are wrapped in layout items
 * the layout creates and deletes. minimumSize, sizeHint and heightForWidth all measure through
 * arrange without applying it, and setGeometry runs arrange again to place the items. Both paths
 * use columnsIn to pick the column widths and rowsOf to split the entries into rows. The kept
 * measures stay valid until invalidate, which every change to the entries or spacings calls.
 */
#include "framework/PairsLayout.h"

#include <QLayoutItem>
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
    // An item that trades height for width is measured at the width it will get. Its result is
    // never taken below its hint height.
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->minimumSize().height();
    return std::max(h, item->sizeHint().height());
}

} // namespace

PairsLayout::PairsLayout(QWidget* parent) : QLayout(parent)
{
    // No margins by default, so a nested form lines up with the layout around it.
    setContentsMargins(0, 0, 0, 0);
}

PairsLayout::~PairsLayout()
{
    // Each takeAt(0) hands back the first remaining item and drops an entry once both its items
    // are gone. The loop ends when takeAt returns nullptr.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void PairsLayout::add(QWidget* label, QLayoutItem* field, bool ownRow, int span)
{
    Entry entry;
    if (label) {
        addChildWidget(label);
        entry.label = new QWidgetItemV2(label);
    }
    entry.field = field;
    entry.ownRow = ownRow;
    // A span of 0 or less is taken as 1.
    entry.span = std::max(1, span);
    m_entries.append(entry);
    invalidate();
}

void PairsLayout::addPair(QWidget* label, QWidget* field, int span)
{
    addChildWidget(field);
    add(label, new QWidgetItemV2(field), false, span);
}

void PairsLayout::addPair(QWidget* label, QLayout* field, int span)
{
    addChildLayout(field);
    add(label, field, false, span);
}

void PairsLayout::addRow(QWidget* label, QWidget* field)
{
    addChildWidget(field);
    add(label, new QWidgetItemV2(field), true);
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
    // An item with no label placed on its own row takes the whole row width in rowsOf and arrange.
    entry.ownRow = true;
    m_entries.append(entry);
    invalidate();
}

int PairsLayout::count() const
{
    // Each entry counts 0, 1 or 2 items, so indices match itemAt and takeAt.
    int n = 0;
    for (const Entry& e : m_entries)
        n += (e.label ? 1 : 0) + (e.field ? 1 : 0);
    return n;
}

QLayoutItem* PairsLayout::itemAt(int index) const
{
    // The order is the label, then the field, of each entry, skipping null ones. For entries (A
    // label, A field) and (no label, B field), index 2 is B's field.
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
            // An emptied entry is removed so count and itemAt stay in step. The return right after
            // it keeps the loop off the shortened list.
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
    // The layouts above ask for the same one or two widths over and over.
    for (const int* kept : m_heightAt)
        if (kept[0] == width)
            return kept[1];
    const QMargins m = contentsMargins();
    // Only measures: the zero-height rect and apply=false set no geometry. The result is the rows'
    // height plus the top and bottom margins.
    const int height = arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
    // The older of the two kept results is pushed to slot 1 and the newest goes in slot 0.
    m_heightAt[1][0] = m_heightAt[0][0];
    m_heightAt[1][1] = m_heightAt[0][1];
    m_heightAt[0][0] = width;
    m_heightAt[0][1] = height;
    return height;
}

void PairsLayout::invalidate()
{
    m_minimum = QSize();
    m_hint = QSize();
    m_labelWidth = -1;
    m_heightAt[0][0] = m_heightAt[1][0] = -1;
    QLayout::invalidate();
}

int PairsLayout::labelWidth() const
{
    if (m_labelWidth >= 0)
        return m_labelWidth;
    int width = 0;
    for (const Entry& e : m_entries)
        if (e.label && !e.label->isEmpty())
            width = std::max({width, LeastWidth(e.label), e.label->sizeHint().width()});
    m_labelWidth = width;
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
    if (m_minimum.isValid())
        return m_minimum;
    // One pair a row, or the widest row of its own.
    int width = pairWidth();
    for (const Entry& e : m_entries)
        if (e.ownRow && e.field && !e.field->isEmpty())
            width = std::max(width, (e.label ? labelWidth() + m_horizontal : 0) + LeastWidth(e.field));
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    // The height is that of the whole form laid out at its least width.
    m_minimum = QSize(width, heightForWidth(width));
    return m_minimum;
}

QSize PairsLayout::sizeHint() const
{
    // As many pairs a row as the form was drawn with, where it has a most.
    if (m_most <= 0)
        return minimumSize();
    if (m_hint.isValid())
        return m_hint;
    QList<int> labels(m_most, 0);
    QList<int> fields(m_most, 0);
    const QMargins m = contentsMargins();
    // The width that m_most columns need, never below minimumSize's width.
    const int width = std::max(measure(m_most, labels, fields) + m.left() + m.right(), minimumSize().width());
    m_hint = QSize(width, heightForWidth(width));
    return m_hint;
}

void PairsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The margins are taken off once here. arrange works inside the content rect only.
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int PairsLayout::measure(int columns, QList<int>& labels, QList<int>& fields) const
{
    const QList<QList<Slot>> rows = rowsOf(columns);
    for (int pass = 0; pass < 2; ++pass) {
        for (const QList<Slot>& row : rows) {
            for (const Slot& s : row) {
                const Entry* e = s.entry;
                // Pairs that share another's room come once the columns
                // are known.
                if (e->ownRow || (s.span > 1 || !e->label) != (pass == 1))
                    continue;
                const int labelNeeds = e->label && !e->label->isEmpty()
                    ? std::max(LeastWidth(e->label), e->label->sizeHint().width())
                    : 0;
                const int fieldNeeds = LeastWidth(e->field);
                if (s.span == 1 && e->label) {
                    labels[s.column] = std::max(labels[s.column], labelNeeds);
                    fields[s.column] = std::max(fields[s.column], fieldNeeds);
                    continue;
                }
                if (s.span == 1) {
                    // No label: the field takes the label's room too.
                    fields[s.column] = std::max(fields[s.column], fieldNeeds - labels[s.column] - m_horizontal);
                    continue;
                }
                if (e->label)
                    labels[s.column] = std::max(labels[s.column], labelNeeds);
                // The spanning pair gets the whole room from its first field start to the end of
                // its last column. For example, with two columns, label widths 50, field widths
                // 100, a gap of 8 and a PairGap of 12, the room is 100+50+8+100+12 = 270. A field
                // needing 300 then widens fields[1] by 30.
                int room = e->label ? -labels[s.column] - m_horizontal : 0;
                for (int c = s.column; c < s.column + s.span; ++c)
                    room += labels[c] + m_horizontal + fields[c] + (c > s.column ? PairGap() : 0);
                const int last = s.column + s.span - 1;
                fields[last] += std::max(0, fieldNeeds - room);
            }
        }
    }
    int needed = (columns - 1) * PairGap();
    for (int i = 0; i < columns; ++i)
        needed += labels[i] + m_horizontal + fields[i];
    return needed;
}

QList<PairsLayout::Column> PairsLayout::columnsIn(int width) const
{
    const int label = labelWidth();
    if (m_most <= 0) {
        // Columns alike, each as wide as the widest pair needs.
        const int columns = std::max(1, (width + PairGap()) / (pairWidth() + PairGap()));
        const int columnWidth = (width - (columns - 1) * PairGap()) / columns;
        QList<Column> all;
        for (int c = 0; c < columns; ++c)
            all.append({c * (columnWidth + PairGap()), label, std::max(0, columnWidth - label - m_horizontal)});
        return all;
    }
    // Each column as wide as its own pairs need, as many as fit up to the
    // most; what is left goes to the fields in equal parts. A pair that
    // spans columns widens the last of them where they hold too little.
    for (int columns = m_most;; --columns) {
        QList<int> labels(columns, 0);
        QList<int> fields(columns, 0);
        const int needed = measure(columns, labels, fields);
        if (needed > width && columns > 1)
            continue;
        const int spare = std::max(0, width - needed);
        QList<Column> all;
        int x = 0;
        for (int i = 0; i < columns; ++i) {
            // The spare width is split evenly and the remainder goes to the first columns. A spare
            // of 10 over 3 columns gives 4, 3 and 3.
            const int field = fields[i] + spare / columns + (i < spare % columns ? 1 : 0);
            all.append({x, labels[i], field});
            x += labels[i] + m_horizontal + field + PairGap();
        }
        return all;
    }
}

QList<QList<PairsLayout::Slot>> PairsLayout::rowsOf(int columns) const
{
    QList<QList<Slot>> rows;
    QList<Slot> row;
    int used = 0;
    const auto endRow = [&] {
        if (!row.isEmpty())
            rows.append(row);
        row.clear();
        used = 0;
    };
    for (const Entry& e : m_entries) {
        // An own-row entry closes the current row and takes every column, even when it is hidden.
        // arrange skips it by its zero height.
        if (e.ownRow) {
            endRow();
            rows.append({Slot{&e, 0, columns}});
            continue;
        }
        if ((!e.label || e.label->isEmpty()) && (!e.field || e.field->isEmpty()))
            continue;
        // A span wider than the column count is cut to a full row.
        const int span = std::min(e.span, columns);
        if (used + span > columns)
            endRow();
        row.append(Slot{&e, used, span});
        used += span;
        if (used == columns)
            endRow();
    }
    endRow();
    return rows;
}

int PairsLayout::arrange(const QRect& area, bool apply) const
{
    const int label = labelWidth();
    const QList<Column> layout = columnsIn(area.width());
    const int columns = int(layout.size());

    // Each row laid out at the height its tallest item needs.
    int y = area.y();
    bool first = true;
    for (const QList<Slot>& row : rowsOf(columns)) {
        // A row holding an own-row entry holds only that entry, so the first slot decides the row
        // kind.
        const bool ownRow = row.constFirst().entry->ownRow;
        const auto labelRect = [&](const Slot& s, int height) {
            return ownRow ? QRect(area.x(), y, label, height)
                          : QRect(area.x() + layout.at(s.column).x, y, layout.at(s.column).label, height);
        };
        const auto fieldRect = [&](const Slot& s, int height) {
            const Entry* e = s.entry;
            if (ownRow) {
                const int left = e->label ? label + m_horizontal : 0;
                return QRect(area.x() + left, y, area.width() - left, height);
            }
            const Column& at = layout.at(s.column);
            const Column& last = layout.at(s.column + s.span - 1);
            const int left = e->label ? at.x + at.label + m_horizontal : at.x;
            // The field ends at the right edge of the last column it spans.
            const int right = last.x + last.label + m_horizontal + last.field;
            return QRect(area.x() + left, y, right - left, height);
        };
        int height = 0;
        for (const Slot& s : row)
            height = std::max({height, HeightAt(s.entry->label, labelRect(s, 0).width()),
                               HeightAt(s.entry->field, fieldRect(s, 0).width())});
        // A row of hidden items takes no height and adds no spacing.
        if (height == 0)
            continue; // nothing shown
        // The vertical spacing goes only between shown rows, never above the first.
        if (!first)
            y += m_vertical;
        first = false;
        if (apply) {
            for (const Slot& s : row) {
                if (s.entry->label)
                    s.entry->label->setGeometry(labelRect(s, height));
                if (s.entry->field)
                    s.entry->field->setGeometry(fieldRect(s, height));
            }
        }
        y += height;
    }
    return y - area.y();
}

} // namespace qf
