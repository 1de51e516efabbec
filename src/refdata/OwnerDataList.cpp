/*
 * Implements a virtual table. OwnerDataModel keeps only column descriptions and a row count, and
 * asks the owner's callback for each cell's text when the view draws it. OwnerDataList wraps the
 * model in a QTableView, sizes a header section as each column is added, and offers list-control
 * style calls for selection and double clicks. Changing the count resets the model, so the view
 * asks again for every visible cell.
 */
#include "refdata/OwnerDataList.h"

#include "framework/CListControl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace qf {

OwnerDataModel::OwnerDataModel(QObject* parent) : QAbstractTableModel(parent) {}

int OwnerDataModel::InsertColumn(const QString& heading, int width, Qt::Alignment alignment)
{
    // The new column goes at the end, and its index is returned so the list can size its header
    // section.
    const int at = static_cast<int>(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append({heading, width, alignment});
    endInsertColumns();
    return at;
}

QString OwnerDataModel::ColumnHeading(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).heading : QString();
}

int OwnerDataModel::ColumnWidth(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).width : 0;
}

void OwnerDataModel::SetItemCount(int count)
{
    // A reset rather than row inserts, because any row's contents may have changed; the view drops
    // its selection and asks for the cells again. A negative count becomes 0.
    beginResetModel();
    m_count = count < 0 ? 0 : count;
    endResetModel();
}

int OwnerDataModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : m_count;
}

int OwnerDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant OwnerDataModel::data(const QModelIndex& index, int role) const
{
    // Guards against indexes past the current count, such as ones held from before a smaller
    // SetItemCount.
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_cellText ? m_cellText(index.row(), index.column()) : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    return QVariant();
}

QVariant OwnerDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnHeading(section);
    return QVariant();
}

Qt::ItemFlags OwnerDataModel::flags(const QModelIndex& index) const
{
    // Cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

OwnerDataList::OwnerDataList(QWidget* parent) : QTableView(parent), m_model(new OwnerDataModel(this))
{
    setModel(m_model);
    SetUpReportView(this);
    horizontalHeader()->setStretchLastSection(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
}

int OwnerDataList::InsertColumn(const QString& heading, int width, Qt::Alignment alignment)
{
    const int at = m_model->InsertColumn(heading, width, alignment);
    // The section is sized only after the model has the column, because the header has no section
    // for it before then.
    horizontalHeader()->resizeSection(at, FittedColumnWidth(this, heading, width));
    return at;
}

QString OwnerDataList::GetItemText(int row, int column) const
{
    // Goes through the model, so the text comes from the same callback the view draws with; a cell
    // out of range gives an empty string.
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

int OwnerDataList::GetFirstSelected() const
{
    // Takes the smallest row among the fully selected rows; it stays -1 when nothing is selected.
    int first = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void OwnerDataList::SetItemSelected(int row, bool selected)
{
    // Rows outside the list are ignored.
    if (row < 0 || row >= GetItemCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    // Selecting clears every other selection and marks the whole row; deselecting touches only
    // this row.
    selectionModel()->select(index, QItemSelectionModel::Rows
                                        | (selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Deselect));
    if (selected)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void OwnerDataList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first. Only left-button double clicks are reported, whether or not
    // they land on a row.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

} // namespace qf
