#pragma once

#include <QLayout>
#include <QList>

#include <algorithm>

namespace qf {

// Lays a form's label-and-field pairs in rows of as many pairs as its width
// holds, in reading order: every label column as wide as the widest label,
// every field as wide as the widest field needs at least, the width left
// shared by the columns. A narrow window or a larger font gets fewer pairs a
// row, down to one, so no field is squeezed and nothing needs scrolling
// sideways. A field may be a widget or a layout (an edit and its button).
class PairsLayout final : public QLayout {
public:
    explicit PairsLayout(QWidget* parent = nullptr);
    ~PairsLayout() override;

    // The next pair. A pair may span the room of `span` pairs of its row
    // (a long name); it starts a new row where the row has less left. A pair
    // without a label has its field in the label's room too.
    void addPair(QWidget* label, QWidget* field, int span = 1);
    void addPair(QWidget* label, QLayout* field, int span = 1);
    // A row of its own: the label in the label column (none: the field
    // takes the whole row) and the field across the rest of the row.
    void addRow(QWidget* label, QWidget* field);
    void setSpacings(int horizontal, int vertical);
    // At most this many pairs a row, and each column of pairs only as wide
    // as its own labels and fields need, so a form that once stood in a
    // fixed grid keeps its look where the window holds it; 0: no most, the
    // columns alike.
    void setMostPairsARow(int most)
    {
        m_most = most;
        invalidate();
    }

    // A field with no label on a row of its own.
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
    // Forgets the measures kept (a widget's hint changed, a pair came or went).
    void invalidate() override;

private:
    struct Entry {
        QLayoutItem* label = nullptr;
        QLayoutItem* field = nullptr;
        bool ownRow = false;
        int span = 1;
    };
    void add(QWidget* label, QLayoutItem* field, bool ownRow, int span = 1);
    // Where a column of pairs stands in a row: its left edge, the width of
    // its labels and of its fields.
    struct Column {
        int x;
        int label;
        int field;
    };
    QList<Column> columnsIn(int width) const;
    // The width `columns` columns of pairs need, and each column's label
    // and field widths.
    int measure(int columns, QList<int>& labels, QList<int>& fields) const;
    // An entry in its row: the first column it stands in and how many.
    struct Slot {
        const Entry* entry;
        int column;
        int span;
    };
    // The shown entries in rows of `columns` pair columns, in reading order.
    QList<QList<Slot>> rowsOf(int columns) const;
    int labelWidth() const;
    int pairWidth() const;
    // The room between one pair and the next beside it, wider than between
    // a label and its field, so that what ends a field (a required mark)
    // stands apart from the next pair's label.
    int PairGap() const { return std::max(12, 2 * m_horizontal); }
    // Lays the entries out in `rect` (only measures without `apply`);
    // returns the height they take.
    int arrange(const QRect& rect, bool apply) const;

    // What the last measures gave, kept until invalidate(): a form is asked
    // for them many times a pass by the layouts above it.
    mutable QSize m_minimum;
    mutable QSize m_hint;
    mutable int m_labelWidth = -1;
    mutable int m_heightAt[2][2] = {{-1, 0}, {-1, 0}}; // width, height; the newest first

    QList<Entry> m_entries;
    int m_horizontal = 8;
    int m_vertical = 4;
    int m_most = 0;
};

} // namespace qf
