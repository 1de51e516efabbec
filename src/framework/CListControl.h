#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

// The rows of a report list: texts per column, a check state per row.
// Usable without a view, so list rules can be tested without widgets.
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
    QString ColumnHeading(int column) const;
    int ColumnWidth(int column) const;
    void DeleteAllColumns();

    // Inserts a row whose column 0 holds the text; returns its index.
    int InsertItem(int row, const QString& text);
    // Appends many rows at once (imports of whole files).
    void AppendRows(const QVector<QStringList>& rows);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    QStringList RowTexts(int row) const;

    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);

private:
    struct Row {
        QStringList cells;
        bool checked = false;
    };
    QStringList m_headings;
    QVector<int> m_widths;
    QVector<Row> m_rows;
    bool m_checkBoxes = false;
};

// The width a report column takes on screen: the width asked for, but at
// least its title and, for account, number and amount columns, the longest
// value such a column holds (a 19-digit account, a 12-digit bank number, an
// 18-character identity number, 9999999999999.99), measured with the list's
// own fonts, so nothing a clerk must check is cut.
int FittedColumnWidth(const QTableView* view, const QString& heading, int width);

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
    int GetColumnCount() const { return m_model->columnCount(); }
    QString GetColumnHeading(int column) const { return m_model->ColumnHeading(column); }

    int GetItemCount() const { return m_model->rowCount(); }
    int InsertItem(int row, const QString& text) { return m_model->InsertItem(row, text); }
    bool DeleteItem(int row) { return m_model->DeleteItem(row); }
    void DeleteAllItems() { m_model->DeleteAllItems(); }
    bool SetItemText(int row, int column, const QString& text) { return m_model->SetItemText(row, column, text); }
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
    void SetCheck(int row, bool checked) { m_model->SetCheck(row, checked); }

signals:
    // The set of selected rows changed (a click, the keyboard or a call).
    void SelectionChanged();

private:
    CListModel* m_model;
};
