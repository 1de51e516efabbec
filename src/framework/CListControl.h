#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

// The texts of one list row kept in one block: the cells' texts back to back,
// each ended by a NUL, behind an index of where each begins. A row costs one
// allocation however many cells it has, where a list of strings costs one per
// cell plus the list (an import of 10,000 records would otherwise take several
// times the file in small blocks). A cell read out as a QString shares the
// block, as a copied QString would share its text: it costs no allocation, and
// the row changed later leaves it as it was.
class ListRow {
public:
    ListRow() = default;
    // The cells, then null cells up to `minCells`.
    explicit ListRow(const QStringList& cells, qsizetype minCells = 0);
    // `first`, then the cells of `rest` (a row number before a record's texts).
    ListRow(const QString& first, const QStringList& rest);
    // `text` in the first of `cells` cells, the others null.
    static ListRow WithFirstCell(const QString& text, qsizetype cells);

    qsizetype size() const;
    // A null QString past the last cell, as for a cell that was set null.
    QString at(qsizetype cell) const;
    QStringView view(qsizetype cell) const;
    // The cells from `first` on, `count` of them at most (all when negative).
    QStringList toList(qsizetype first = 0, qsizetype count = -1) const;
    // Sets the cell, adding null cells before it where the row is shorter.
    void set(qsizetype cell, const QString& text);
    // Inserts `count` null cells before `cell` (0 to size()).
    void insert(qsizetype cell, qsizetype count);

private:
    struct Cell {
        qsizetype start = 0;
        qsizetype length = 0;
        bool null = true;
    };
    Cell cellAt(qsizetype cell) const;
    template <typename CellOf>
    static QString Build(qsizetype cells, CellOf cellOf);

    QString m_block;
};
Q_DECLARE_TYPEINFO(ListRow, Q_RELOCATABLE_TYPE);

namespace qf {
class EntryMachine;
class ListDocument;
} // namespace qf

// The rows of a report list: texts per column, a check state per row.
// Usable without a view, so list rules can be tested without widgets. Its
// rows are written only by the document that owns the list.
class CListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int InsertColumn(int column, const QString& heading, int width);
    // Inserts the columns before `column` in one insertion (a view lays
    // itself out once, not once a column); `widths` by heading, 80 where
    // it is shorter. Returns where the first stands.
    int InsertColumns(int column, const QStringList& headings, const QList<int>& widths);
    QString ColumnHeading(int column) const;
    int ColumnWidth(int column) const;
    void DeleteAllColumns();

    QString GetItemText(int row, int column) const;
    QStringList RowTexts(int row) const;
    // The texts of the row from column `first` on, `count` of them at most
    // (all when negative): what RowTexts(row).mid(first, count) gives.
    QStringList RowTexts(int row, int first, int count = -1) const;

    // The line of a file a row was read from (without its line end), kept
    // while nobody changes the row, so a file written again holds it as it
    // was read; null for a row never read from a text file or changed since.
    QByteArray ReadLine(int row) const;

    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    bool GetCheck(int row) const;

private:
    // The rows are the document's: it writes them, and its entry machine
    // adds and takes back the placeholder row of 新增.
    friend class qf::ListDocument;
    friend class qf::EntryMachine;
    // The model's own test drives its row store directly.
    friend struct CListModelStore;

    // Inserts a row whose column 0 holds the text; returns its index.
    int InsertItem(int row, const QString& text);
    // Appends many rows at once (imports of whole files); `lines`, when
    // given, holds each row's line as its file held it.
    void AppendRows(const QVector<QStringList>& rows);
    void AppendRows(QVector<ListRow>&& rows, QVector<QByteArray>&& lines = {});
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    void SetReadLine(int row, const QByteArray& line);
    void SetCheck(int row, bool checked);

    QStringList m_headings;
    QVector<int> m_widths;
    QVector<ListRow> m_rows;
    // The check marks by row; rows past its end are not checked.
    QVector<bool> m_checked;
    // The lines as read by row; rows past its end have none.
    QVector<QByteArray> m_lines;
    bool m_checkBoxes = false;
};

// The width a report column takes on screen: the width asked for, but at
// least its title and, for account, number and amount columns, the longest
// value such a column holds (a 19-digit account, a 12-digit bank number, an
// 18-character identity number, 9999999999999.99), measured with the list's
// own fonts, so nothing a clerk must check is cut. Without `valueKind`,
// only the width asked for and the title.
int FittedColumnWidth(const QTableView* view, const QString& heading, int width, bool valueKind = true);

// The look and behaviour of every report list: whole-row single selection,
// grid, no editing, fixed row heights, no row header.
void SetUpReportView(QTableView* view);

// The report list every page shows: column 0 the row number, a header of
// column titles, single or multiple selection, optional check boxes. It
// keeps the calls the pages make on a list control.
class CListControl : public QTableView {
    Q_OBJECT
public:
    explicit CListControl(QWidget* parent = nullptr);

    CListModel* Model() const { return m_model; }

    int InsertColumn(int column, const QString& heading, int width = 80);
    // The columns at once: see CListModel::InsertColumns.
    int InsertColumns(int column, const QStringList& headings, const QList<int>& widths);
    int GetColumnCount() const { return m_model->columnCount(); }
    QString GetColumnHeading(int column) const { return m_model->ColumnHeading(column); }

    int GetItemCount() const { return m_model->rowCount(); }
    QString GetItemText(int row, int column) const { return m_model->GetItemText(row, column); }

    void SetSingleSelection(bool single);
    int GetSelectedCount() const;
    QList<int> GetSelectedRows() const; // ascending
    int GetFirstSelected() const;       // -1 when none
    void SetItemSelected(int row, bool selected);
    void ClearSelection();
    void EnsureVisible(int row);

    void SetCheckBoxes(bool on) { m_model->SetCheckBoxes(on); }
    bool GetCheck(int row) const { return m_model->GetCheck(row); }

    // The width at which every column shows its longest value (up to 32
    // Chinese characters), frame and bar included: a page that scrolls
    // sideways anyway gives its list that much, so the list needs no bar of
    // its own to scroll sideways.
    int WantedWidth() const { return m_wantedWidth; }

signals:
    // The set of selected rows changed (a click, the keyboard or a call).
    void SelectionChanged();
    void WantedWidthChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Each column is as wide as its heading and the kind of value it takes
    // (an account, an amount) need, and as its longest value up to 32
    // Chinese characters; the room left goes first to values longer than
    // that, then to the columns whose values need more than their heading,
    // so nothing is cut while a column stands empty. The longest value is
    // kept as rows come and go, never measured over the whole list again.
    // A column the clerk has sized keeps the list as sized.
    void noteTexts(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void noteAllTexts();
    void shareWidthLater();
    void shareWidth();

    CListModel* m_model;
    // A cell's text margins and its grid line.
    static constexpr int kCellMargin = 14;
    // Per column: the width the page asked for (how the room is shared
    // while no value needs it) and its longest text, in display units (a
    // CJK character 2).
    QVector<int> m_askedWidth;
    QVector<int> m_longestUnits;
    QVector<QString> m_longestText;
    int m_wantedWidth = 0;
    bool m_sharePending = false;
    bool m_sharing = false;
    bool m_sizedByHand = false;
};
