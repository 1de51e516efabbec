#include "framework/CListControl.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

CListModel::CListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant CListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() < row.cells.size() ? row.cells.at(index.column()) : QString();
    if (role == Qt::CheckStateRole && m_checkBoxes && index.column() == 0)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool CListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    if (role == Qt::CheckStateRole && index.column() == 0 && m_checkBoxes) {
        SetCheck(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headings.size())
        return m_headings.at(section);
    return QVariant();
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkBoxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

int CListModel::InsertColumn(int column, const QString& heading, int width)
{
    column = std::clamp(column, 0, static_cast<int>(m_headings.size()));
    beginInsertColumns(QModelIndex(), column, column);
    m_headings.insert(column, heading);
    m_widths.insert(column, width);
    for (Row& row : m_rows)
        if (column <= row.cells.size())
            row.cells.insert(column, QString());
    endInsertColumns();
    return column;
}

QString CListModel::ColumnHeading(int column) const
{
    return column >= 0 && column < m_headings.size() ? m_headings.at(column) : QString();
}

int CListModel::ColumnWidth(int column) const
{
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : 0;
}

void CListModel::DeleteAllColumns()
{
    beginResetModel();
    m_headings.clear();
    m_widths.clear();
    for (Row& row : m_rows)
        row.cells.clear();
    endResetModel();
}

int CListModel::InsertItem(int row, const QString& text)
{
    row = std::clamp(row, 0, static_cast<int>(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    Row r;
    r.cells.reserve(m_headings.size());
    r.cells << text;
    for (qsizetype c = 1; c < m_headings.size(); ++c)
        r.cells << QString();
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

void CListModel::AppendRows(const QVector<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (const QStringList& cells : rows) {
        Row r;
        r.cells = cells;
        while (r.cells.size() < m_headings.size())
            r.cells << QString();
        m_rows.append(r);
    }
    endInsertRows();
}

bool CListModel::DeleteItem(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

void CListModel::DeleteAllItems()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool CListModel::SetItemText(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_headings.size())
        return false;
    QStringList& cells = m_rows[row].cells;
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
    return true;
}

QString CListModel::GetItemText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QString();
    const QStringList& cells = m_rows.at(row).cells;
    return column < cells.size() ? cells.at(column) : QString();
}

QStringList CListModel::RowTexts(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).cells : QStringList();
}

void CListModel::SetCheckBoxes(bool on)
{
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
}

bool CListModel::GetCheck(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).checked;
}

void CListModel::SetCheck(int row, bool checked)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].checked == checked)
        return;
    m_rows[row].checked = checked;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

int FittedColumnWidth(const QTableView* view, const QString& heading, int width)
{
    QString longest;
    if (heading.contains(QStringLiteral("账号")) || heading.contains(QStringLiteral("卡号"))
        || heading.endsWith(QStringLiteral("账户")))
        longest = QString(19, QLatin1Char('8'));
    else if (heading.contains(QStringLiteral("金额")))
        longest = QStringLiteral("9999999999999.99");
    else if (heading.endsWith(QStringLiteral("行号")))
        longest = QString(12, QLatin1Char('8'));
    else if (heading.contains(QStringLiteral("证件号")) || heading.contains(QStringLiteral("身份证")))
        longest = QString(18, QLatin1Char('8'));
    // Room for the header's and the cell's margins and the grid line.
    const int title = view->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 16;
    const int value = longest.isEmpty() ? 0 : view->fontMetrics().horizontalAdvance(longest) + 14;
    return std::max({width, title, value});
}

void SetUpReportView(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    // Fixed row heights: the view lays out any number of rows without
    // asking for their texts.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
}

CListControl::CListControl(QWidget* parent) : QTableView(parent), m_model(new CListModel(this))
{
    setModel(m_model);
    SetUpReportView(this);
    horizontalHeader()->setStretchLastSection(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelectionChanged(); });
}

int CListControl::InsertColumn(int column, const QString& heading, int width)
{
    const int at = m_model->InsertColumn(column, heading, width);
    horizontalHeader()->resizeSection(at, FittedColumnWidth(this, heading, width));
    return at;
}

void CListControl::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

int CListControl::GetSelectedCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

QList<int> CListControl::GetSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CListControl::GetFirstSelected() const
{
    const QList<int> rows = GetSelectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst();
}

void CListControl::SetItemSelected(int row, bool selected)
{
    if (row < 0 || row >= GetItemCount())
        return;
    const QModelIndex i = m_model->index(row, 0);
    auto flags = QItemSelectionModel::Rows | (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    if (selected && selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::Clear;
    selectionModel()->select(i, flags);
    if (selected)
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
}

void CListControl::ClearSelection()
{
    selectionModel()->clearSelection();
}

void CListControl::EnsureVisible(int row)
{
    if (row >= 0 && row < GetItemCount())
        scrollTo(m_model->index(row, 0));
}
