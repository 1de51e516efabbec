#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

#include <functional>

namespace qf {

// A list model that holds no rows of its own: it knows how many rows it
// shows and asks its owner for the text of each cell the view draws, so a
// list of 150,000 results costs nothing until it is painted.
class OwnerDataModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellText = std::function<QString(int row, int column)>;

    explicit OwnerDataModel(QObject* parent = nullptr);

    void SetCellText(CellText cellText) { m_cellText = std::move(cellText); }
    int InsertColumn(const QString& heading, int width, Qt::Alignment alignment);
    QString ColumnHeading(int column) const;
    int ColumnWidth(int column) const;

    // The number of rows shown; the cells are asked for again.
    void SetItemCount(int count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Column {
        QString heading;
        int width;
        Qt::Alignment alignment;
    };
    QList<Column> m_columns;
    CellText m_cellText;
    int m_count = 0;
};

// The report view over an OwnerDataModel, with the list-control calls the
// choosers make: full-row single selection, grid lines, white background,
// the last column filling the list.
class OwnerDataList : public QTableView {
    Q_OBJECT
public:
    explicit OwnerDataList(QWidget* parent = nullptr);

    OwnerDataModel* Model() const { return m_model; }

    int InsertColumn(const QString& heading, int width, Qt::Alignment alignment);
    int GetColumnCount() const { return m_model->columnCount(); }
    QString GetColumnHeading(int column) const { return m_model->ColumnHeading(column); }

    void SetItemCount(int count) { m_model->SetItemCount(count); }
    // The view shows no rows: it holds none, so nothing is deleted; the
    // owner keeps its results and shows them again with SetItemCount.
    void ShowNoRows() { m_model->SetItemCount(0); }
    int GetItemCount() const { return m_model->rowCount(); }
    QString GetItemText(int row, int column) const;

    int GetFirstSelected() const; // -1 when none
    void SetItemSelected(int row, bool selected);

signals:
    // A double click anywhere in the list's rows area, on a row or not.
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    OwnerDataModel* m_model;
};

} // namespace qf
