/*
 * Stores table rows compactly and shows them in a report-style table that shares its width among
 * columns. Each ListRow packs all of a row's cell texts into one QString block; texts handed out
 * as QStrings share that block instead of copying it. CListModel keeps ListRows, plus check states
 * and raw read lines that are only sized once something is set, and serves them to Qt views as a
 * flat table. CListControl is a QTableView over its own CListModel: model signals update each
 * column's longest text, and a zero-delay timer then runs one shareWidth pass that sizes the
 * columns to their contents and the viewport. SetUpReportView and FittedColumnWidth are shared by
 * other table views.
 */
#include "framework/CListControl.h"

#include <QHeaderView>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QHelpEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace {

// The block of a row of n cells: n, then where each cell starts in the block,
// then the texts, each followed by a NUL (so a cell shared out as a QString
// ends as a QString must). A block under 32,768 QChars (every row a page
// shows) keeps n and the starts in one QChar each, the top bit of a start
// marking a null cell; a longer one begins with 0x8000 and keeps them in two
// QChars each (32 bits, the top bit marking a null cell).
constexpr qsizetype kNarrowLimit = 0x8000;
// Marks a wide block in its first QChar. A narrow block's first QChar holds the cell count, which
// is under 0x8000 because the whole block is, so its top bit is clear.
constexpr char16_t kWideMark = 0x8000;

// Low half first: Read32 reads exactly what Write32 stores.
quint32 Read32(const QChar* p)
{
    return quint32(p[0].unicode()) | (quint32(p[1].unicode()) << 16);
}

void Write32(QChar* p, quint32 value)
{
    p[0] = QChar(char16_t(value & 0xFFFFu));
    p[1] = QChar(char16_t(value >> 16));
}

// A read-only index over a block. Entry, Start and Null do no bounds checks, so callers must pass
// a cell below Cells(). Example: cells "ab" and "c" give the narrow block [2, 3, 6, a, b, NUL, c,
// NUL], with starts 3 and 6 and size 8.
struct BlockIndex {
    const QChar* p;
    bool wide;

    explicit BlockIndex(const QChar* block) : p(block), wide((block[0].unicode() & kWideMark) != 0) {}
    // Narrow: the count, then one QChar per start. Wide: the mark, a 32-bit count in QChars 1–2,
    // then two QChars per start from QChar 3.
    static qsizetype TextStart(bool wide, qsizetype cells) { return wide ? 3 + 2 * cells : 1 + cells; }
    static quint32 NullBit(bool wide) { return wide ? 0x80000000u : 0x8000u; }

    qsizetype Cells() const { return wide ? qsizetype(Read32(p + 1)) : qsizetype(p[0].unicode()); }
    quint32 Entry(qsizetype cell) const { return wide ? Read32(p + 3 + 2 * cell) : p[1 + cell].unicode(); }
    qsizetype Start(qsizetype cell) const { return qsizetype(Entry(cell) & ~NullBit(wide)); }
    bool Null(qsizetype cell) const { return (Entry(cell) & NullBit(wide)) != 0; }

    static void Write(QChar* block, bool wide, qsizetype cell, qsizetype start, bool null)
    {
        const quint32 entry = quint32(start) | (null ? NullBit(wide) : 0u);
        if (wide)
            Write32(block + 3 + 2 * cell, entry);
        else
            block[1 + cell] = QChar(char16_t(entry));
    }
};

} // namespace

// Calls cellOf twice per cell, once to size the block and once to copy, so both calls must yield
// the same text, and the views must outlive this call. Zero cells give a null QString, which
// size() reads as 0 cells.
template <typename CellOf>
QString ListRow::Build(qsizetype cells, CellOf cellOf)
{
    if (cells <= 0)
        return QString();
    qsizetype texts = 0;
    for (qsizetype c = 0; c < cells; ++c)
        texts += cellOf(c).size() + 1;
    // Goes wide once the narrow layout would reach 0x8000 QChars. Example: one cell of 32,765
    // chars gives 2 + 32,766 = 32,768, so it is wide; one char shorter stays narrow, and every
    // start then fits in 15 bits.
    const bool wide = BlockIndex::TextStart(false, cells) + texts >= kNarrowLimit;
    const qsizetype textStart = BlockIndex::TextStart(wide, cells);
    // Left uninitialized because every QChar is written below: the header, every entry, each text
    // and its NUL.
    QString block(textStart + texts, Qt::Uninitialized);
    QChar* p = block.data();
    if (wide) {
        p[0] = QChar(kWideMark);
        Write32(p + 1, quint32(cells));
    } else {
        p[0] = QChar(char16_t(cells));
    }
    qsizetype at = textStart;
    for (qsizetype c = 0; c < cells; ++c) {
        const QStringView text = cellOf(c);
        // A null cell is flagged in its entry and still gets its terminating NUL. An empty but
        // non-null cell has the same length and no flag, so the two read back differently.
        BlockIndex::Write(p, wide, c, at, text.isNull());
        std::copy(text.begin(), text.end(), p + at);
        at += text.size();
        p[at++] = QChar(u'\0');
    }
    return block;
}

// Pads with null cells up to minCells. Example: {"a"} with minCells 3 gives 3 cells, the last two
// null.
ListRow::ListRow(const QStringList& cells, qsizetype minCells)
    : m_block(Build(std::max(cells.size(), minCells),
                    [&cells](qsizetype c) { return c < cells.size() ? QStringView(cells.at(c)) : QStringView(); }))
{
}

ListRow::ListRow(const QString& first, const QStringList& rest)
    : m_block(Build(rest.size() + 1, [&first, &rest](qsizetype c) {
          return c == 0 ? QStringView(first) : QStringView(rest.at(c - 1));
      }))
{
}

// Keeps at least one cell, even when cells is 0, so the text is never dropped.
ListRow ListRow::WithFirstCell(const QString& text, qsizetype cells)
{
    ListRow row;
    row.m_block = Build(std::max<qsizetype>(cells, 1),
                        [&text](qsizetype c) { return c == 0 ? QStringView(text) : QStringView(); });
    return row;
}

qsizetype ListRow::size() const
{
    return m_block.isEmpty() ? 0 : BlockIndex(m_block.constData()).Cells();
}

// Length excludes the NUL. Example: in [2, 3, 6, a, b, NUL, c, NUL], cell 1 ends at block size 8,
// so its length is 8 − 6 − 1 = 1. The block must be non-empty and cell must be in range.
ListRow::Cell ListRow::cellAt(qsizetype cell) const
{
    const BlockIndex index(m_block.constData());
    const qsizetype start = index.Start(cell);
    const qsizetype end = cell + 1 < index.Cells() ? index.Start(cell + 1) : m_block.size();
    return {start, end - start - 1, index.Null(cell)};
}

// Out-of-range and null cells read as a null QString. This is how the model answers for columns a
// row does not have.
QString ListRow::at(qsizetype cell) const
{
    if (cell < 0 || m_block.isEmpty())
        return QString();
    const BlockIndex index(m_block.constData());
    const qsizetype cells = index.Cells();
    if (cell >= cells || index.Null(cell))
        return QString();
    const qsizetype start = index.Start(cell);
    const qsizetype end = cell + 1 < cells ? index.Start(cell + 1) : m_block.size();
    // A QString over the cell's part of the block, holding a reference to
    // the block like any QString sharing its text: a change to either copies
    // first (the block is shared), and the NUL after the cell ends it.
    QString::DataPointer& block = const_cast<QString&>(m_block).data_ptr();
    auto* header = block.d_ptr();
    // When the block has no header to count, the cell is copied instead of shared.
    if (!header)
        return QString(m_block.constData() + start, end - start - 1);
    // The reference is taken first; the DataPointer built next adopts it and releases it when the
    // returned string dies.
    header->ref();
    return QString(QString::DataPointer(header, block.data() + start, end - start - 1));
}

// The view points into m_block, so any set() or insert() on this row invalidates it.
QStringView ListRow::view(qsizetype cell) const
{
    if (cell < 0 || cell >= size())
        return QStringView();
    const Cell c = cellAt(cell);
    return c.null ? QStringView() : QStringView(m_block).sliced(c.start, c.length);
}

// first is clamped to the cells, and a negative count means up to the end. Example: 5 cells, first
// 3, count 4 gives last = min(5, 7) = 5, so 2 strings.
QStringList ListRow::toList(qsizetype first, qsizetype count) const
{
    const qsizetype cells = size();
    first = std::clamp<qsizetype>(first, 0, cells);
    const qsizetype last = count < 0 ? cells : std::min(cells, first + count);
    QStringList list;
    list.reserve(last - first);
    QString::DataPointer& block = const_cast<QString&>(m_block).data_ptr();
    auto* header = block.d_ptr();
    if (first == last || !header) {
        for (qsizetype c = first; c < last; ++c)
            list.append(at(c));
        return list;
    }
    const BlockIndex index(m_block.constData());
    int shared = 0;
    // Walks the starts forward, and each cell's end becomes the next start, so every entry is read
    // once.
    qsizetype start = index.Start(first);
    for (qsizetype c = first; c < last; ++c) {
        const qsizetype end = c + 1 < cells ? index.Start(c + 1) : m_block.size();
        if (index.Null(c)) {
            // Null cells become null QStrings and take no reference, so only shared cells are
            // counted.
            list.emplaceBack();
        } else {
            list.emplaceBack(QString::DataPointer(header, block.data() + start, end - start - 1));
            ++shared;
        }
        start = end;
    }
    // One count for every cell handed out, taken at once.
    header->ref_.fetchAndAddRelaxed(shared);
    return list;
}

// A cell past the end, or a narrow block that would reach 0x8000, is rebuilt: the row grows to
// cell + 1 cells, new cells are null, and the rebuild may switch to wide. A wide block stays wide
// even when it shrinks. The rebuild's lambda reads the old block through view(), which is safe
// because m_block is assigned only after Build returns.
void ListRow::set(qsizetype cell, const QString& text)
{
    if (cell < 0)
        return;
    const qsizetype cells = size();
    const bool wide = cells > 0 && BlockIndex(m_block.constData()).wide;
    const Cell old = cell < cells ? cellAt(cell) : Cell();
    const qsizetype delta = text.size() - old.length;
    if (cell >= cells || (!wide && m_block.size() + delta >= kNarrowLimit)) {
        m_block = Build(std::max(cells, cell + 1),
                        [this, cell, &text](qsizetype c) { return c == cell ? QStringView(text) : view(c); });
        return;
    }
    // In place when the block is not shared and has room; otherwise QString
    // copies it first.
    m_block.replace(old.start, old.length, text);
    QChar* p = m_block.data();
    BlockIndex::Write(p, wide, cell, old.start, text.isNull());
    // Every later start moves by delta, while their null flags are kept.
    if (delta != 0) {
        const BlockIndex index(p);
        for (qsizetype c = cell + 1; c < cells; ++c)
            BlockIndex::Write(p, wide, c, index.Start(c) + delta, index.Null(c));
    }
}

// Inserts count null cells at the clamped position by rebuilding the whole block.
void ListRow::insert(qsizetype cell, qsizetype count)
{
    const qsizetype cells = size();
    cell = std::clamp<qsizetype>(cell, 0, cells);
    m_block = Build(cells + count, [this, cell, count](qsizetype c) {
        return c < cell ? view(c) : c < cell + count ? QStringView() : view(c - count);
    });
}

CListModel::CListModel(QObject* parent) : QAbstractTableModel(parent) {}

// A flat table: only the invisible root has rows and columns.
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
    // Returns the cell's text, or a null QString for a column the row lacks.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.at(index.row()).at(index.column());
    if (role == Qt::CheckStateRole && m_checkBoxes && index.column() == 0)
        return GetCheck(index.row()) ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

// Only column 0's check state is writable, and only while check boxes are on. Every other edit is
// refused, in line with flags() never setting ItemIsEditable.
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
    return InsertColumns(column, {heading}, {width});
}

// Clamps the position and returns the one used. Any width not given defaults to 80. A row shorter
// than column is left as is; its missing cells still read as null.
int CListModel::InsertColumns(int column, const QStringList& headings, const QList<int>& widths)
{
    column = std::clamp(column, 0, static_cast<int>(m_headings.size()));
    const int count = static_cast<int>(headings.size());
    if (count == 0)
        return column;
    beginInsertColumns(QModelIndex(), column, column + count - 1);
    for (int i = 0; i < count; ++i) {
        m_headings.insert(column + i, headings.at(i));
        m_widths.insert(column + i, widths.value(i, 80));
    }
    for (ListRow& row : m_rows)
        if (column <= row.size())
            row.insert(column, count);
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

// Keeps the rows but empties their cells, under a reset so views re-query everything.
void CListModel::DeleteAllColumns()
{
    beginResetModel();
    m_headings.clear();
    m_widths.clear();
    for (ListRow& row : m_rows)
        row = ListRow();
    endResetModel();
}

// The new row gets one cell per heading, with text in the first. m_checked and m_lines are grown
// only when a value is set, so they are shifted only when the row falls inside them. Rows past
// their end read as unchecked and as an empty line.
int CListModel::InsertItem(int row, const QString& text)
{
    row = std::clamp(row, 0, static_cast<int>(m_rows.size()));
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, ListRow::WithFirstCell(text, m_headings.size()));
    if (row < m_checked.size())
        m_checked.insert(row, false);
    if (row < m_lines.size())
        m_lines.insert(row, QByteArray());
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
    for (const QStringList& cells : rows)
        m_rows.append(ListRow(cells, m_headings.size()));
    endInsertRows();
}

// Lines are lined up with rows: m_lines is first cut or padded to the current row count, and lines
// to the new rows' count. Example: 10 rows, 4 stored lines, 3 new rows with 2 lines gives 13
// lines, of which rows 4–9 and 12 are empty.
void CListModel::AppendRows(QVector<ListRow>&& rows, QVector<QByteArray>&& lines)
{
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    if (!lines.isEmpty()) {
        m_lines.resize(first);
        lines.resize(rows.size());
        if (m_lines.isEmpty())
            m_lines = std::move(lines);
        else
            m_lines.append(std::move(lines));
        // The moved-from vectors are cleared so the caller is left with empty ones.
        lines.clear();
    }
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    // Rows shorter than the headings are padded with null cells by setting the last column.
    for (ListRow& cells : rows)
        if (cells.size() < m_headings.size())
            cells.set(m_headings.size() - 1, QString());
    // An empty list takes the rows as they are: no second array of rows.
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    rows.clear();
    endInsertRows();
}

bool CListModel::DeleteItem(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    if (row < m_checked.size())
        m_checked.removeAt(row);
    if (row < m_lines.size())
        m_lines.removeAt(row);
    endRemoveRows();
    return true;
}

void CListModel::DeleteAllItems()
{
    // An empty list sends no reset, so views keep their state.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    m_checked.clear();
    m_lines.clear();
    endResetModel();
}

// Row and column must already exist. The DisplayRole signal lets CListControl note the new text
// for column sizing.
bool CListModel::SetItemText(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_headings.size())
        return false;
    m_rows[row].set(column, text);
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
    return true;
}

// No upper column check: ListRow::at returns a null string past the row's end.
QString CListModel::GetItemText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QString();
    return m_rows.at(row).at(column);
}

QStringList CListModel::RowTexts(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).toList() : QStringList();
}

QStringList CListModel::RowTexts(int row, int first, int count) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).toList(first, count) : QStringList();
}

QByteArray CListModel::ReadLine(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines.at(row) : QByteArray();
}

// Setting a null line past m_lines does nothing, so a list that never had lines does not allocate
// them.
void CListModel::SetReadLine(int row, const QByteArray& line)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (row >= m_lines.size()) {
        if (line.isNull())
            return;
        m_lines.resize(m_rows.size());
    }
    m_lines[row] = line;
}

// A reset, because flags() and CheckStateRole answers change for every row.
void CListModel::SetCheckBoxes(bool on)
{
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
}

bool CListModel::GetCheck(int row) const
{
    return row >= 0 && row < m_checked.size() && m_checked.at(row);
}

// Unchanged states are ignored, so no signal is sent. m_checked is grown to the row count only on
// the first real change.
void CListModel::SetCheck(int row, bool checked)
{
    if (row < 0 || row >= m_rows.size() || GetCheck(row) == checked)
        return;
    if (row >= m_checked.size())
        m_checked.resize(m_rows.size(), false);
    m_checked[row] = checked;
    const QModelIndex i = index(row, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

namespace {

// The longest value of the kind a column's heading names (an account, an
// amount, a bank number, an identity number); empty for any other.
QString LongestOfKind(const QString& heading)
{
    // Sample lengths: 19 digits for account or card numbers, 16 characters for amounts, 12 for
    // bank numbers, 18 for identity numbers.
    if (heading.contains(QStringLiteral("账号")) || heading.contains(QStringLiteral("卡号"))
        || heading.endsWith(QStringLiteral("账户")))
        return QString(19, QLatin1Char('8'));
    if (heading.contains(QStringLiteral("金额")))
        return QStringLiteral("9999999999999.99");
    if (heading.endsWith(QStringLiteral("行号")))
        return QString(12, QLatin1Char('8'));
    if (heading.contains(QStringLiteral("证件号")) || heading.contains(QStringLiteral("身份证")))
        return QString(18, QLatin1Char('8'));
    return QString();
}

} // namespace

// Takes the largest of the asked width, the heading plus 16 and the sample value plus 14. Example:
// width 80, heading 50 px and sample 120 px give 134. With valueKind false, the sample is skipped.
int FittedColumnWidth(const QTableView* view, const QString& heading, int width, bool valueKind)
{
    const QString longest = valueKind ? LongestOfKind(heading) : QString();
    // Room for the header's and the cell's margins and the grid line.
    const int title = view->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 16;
    const int value = longest.isEmpty() ? 0 : view->fontMetrics().horizontalAdvance(longest) + 14;
    return std::max({width, title, value});
}

// Shared setup for read-only tables: single whole-row selection, no editing, no word wrap, and Tab
// leaves the view.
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

// Each model change feeds the longest-text tracking. Removed rows are only rescanned once the list
// is empty, so the longest values otherwise stay as high-water marks.
CListControl::CListControl(QWidget* parent) : QTableView(parent), m_model(new CListModel(this))
{
    setModel(m_model);
    SetUpReportView(this);
    horizontalHeader()->setStretchLastSection(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelectionChanged(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        noteTexts(first, last, 0, m_model->columnCount() - 1);
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    noteTexts(from.row(), to.row(), from.column(), to.column());
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { noteAllTexts(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { noteAllTexts(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_model->rowCount() == 0)
            noteAllTexts();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // m_sharing is set while this code resizes sections itself, so those resizes are not read
        // as requests.
        if (m_sharing || column >= m_askedWidth.size())
            return;
        // A column dragged by the clerk stays as sized; one the page sizes
        // asks for that width.
        if (QGuiApplication::mouseButtons() != Qt::NoButton && horizontalHeader()->underMouse())
            m_sizedByHand = true;
        else if (size > 0)
            m_askedWidth[column] = size;
    });
}

int CListControl::InsertColumn(int column, const QString& heading, int width)
{
    return InsertColumns(column, {heading}, {width});
}

// The model's columnsInserted has already reset m_askedWidth from the model's widths. Sizing the
// sections under m_sharing keeps those values from being overwritten here.
int CListControl::InsertColumns(int column, const QStringList& headings, const QList<int>& widths)
{
    // The model's columnsInserted has noted the columns' widths and texts.
    const int at = m_model->InsertColumns(column, headings, widths);
    {
        const QScopedValueRollback<bool> sharing(m_sharing, true);
        for (int i = 0; i < headings.size(); ++i)
            horizontalHeader()->resizeSection(at + i, FittedColumnWidth(this, headings.at(i), widths.value(i, 80)));
    }
    shareWidthLater();
    return at;
}

namespace {

// A text's width in display units: a CJK character counts 2, others 1.
int DisplayUnits(const QString& text)
{
    int units = 0;
    for (const QChar ch : text)
        units += ch.unicode() >= 0x2E80 ? 2 : 1;
    return units;
}

} // namespace

void CListControl::noteTexts(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // A column count that differs from the tracked one, as after a column change, forces a full
    // rescan.
    if (m_longestUnits.size() != m_model->columnCount())
        return noteAllTexts();
    bool grew = false;
    lastColumn = std::min(lastColumn, static_cast<int>(m_longestUnits.size()) - 1);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = std::max(firstColumn, 0); c <= lastColumn; ++c) {
            const QString text = m_model->GetItemText(r, c);
            // Each QChar counts at most 2 units. Example: with a longest of 10, a 5-char text can
            // reach at most 10 and is skipped without counting.
            if (text.size() * 2 <= m_longestUnits.at(c))
                continue; // cannot be longer
            const int units = DisplayUnits(text);
            if (units > m_longestUnits.at(c)) {
                m_longestUnits[c] = units;
                m_longestText[c] = text;
                grew = true;
            }
        }
    if (grew)
        shareWidthLater();
}

// Rescans every cell, resets the asked widths from the model and schedules a width pass.
void CListControl::noteAllTexts()
{
    const int columns = m_model->columnCount();
    m_longestUnits = QVector<int>(columns, 0);
    m_longestText = QVector<QString>(columns);
    m_askedWidth.resize(columns);
    for (int c = 0; c < columns; ++c)
        m_askedWidth[c] = m_model->ColumnWidth(c);
    noteTexts(0, m_model->rowCount() - 1, 0, columns - 1);
    shareWidthLater();
}

// Coalesces any number of changes into one shareWidth on the next event-loop turn.
void CListControl::shareWidthLater()
{
    if (m_sharePending)
        return;
    m_sharePending = true;
    QTimer::singleShot(0, this, [this] {
        m_sharePending = false;
        shareWidth();
    });
}

void CListControl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    shareWidthLater();
}

// Each visible column gets at least its fitted heading width and at most the cap for its longest
// value. The spare viewport width then goes first to cut values and then by weight. Example:
// viewport 600, column A with least 60 and value 400 (cap 300), column B with least 80 and value
// 50: A=300 needing 100, B=80, spare 220. A takes 100 and the remaining 120 by weight, so A=520,
// B=80.
void CListControl::shareWidth()
{
    const int columns = m_model->columnCount();
    if (m_sizedByHand || columns == 0 || m_askedWidth.size() != columns)
        return;
    const QFontMetrics fm = fontMetrics();
    // A column takes at most this much for its values before every other
    // column has its own: 32 Chinese characters, as the entry fields show.
    const int cap = fm.horizontalAdvance(QString(32, QChar(0x4E2D))) + kCellMargin;
    QVector<int> width(columns, 0);
    QVector<int> need(columns, 0);
    QVector<int> weight(columns, 0);
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        if (horizontalHeader()->isSectionHidden(c))
            continue;
        // Its heading, and its longest value; while it holds none, the
        // longest of the kind of value it takes (an account, an amount).
        const int value = m_longestText.at(c).isEmpty() ? 0 : fm.horizontalAdvance(m_longestText.at(c)) + kCellMargin;
        // With no value yet, the heading's kind sample sets the least width; with one, only the
        // heading does.
        const int least = value > 0 ? FittedColumnWidth(this, m_model->ColumnHeading(c), 0, false)
                                    : FittedColumnWidth(this, m_model->ColumnHeading(c), 0);
        width[c] = std::max(least, std::min(value, cap));
        need[c] = std::max(0, value - width[c]);
        weight[c] = value > least ? width[c] : 0;
        used += width[c];
    }
    // The width that would show every column without cutting: the columns, both frame sides and a
    // vertical scroll bar. Listeners hear of it only when it changes.
    const int wanted = used + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (wanted != m_wantedWidth) {
        m_wantedWidth = wanted;
        emit WantedWidthChanged();
    }
    // The room left goes first to the values cut at the cap, those that
    // need least first, each taking all it needs or an equal share.
    int spare = viewport()->width() - used;
    QVector<int> order;
    for (int c = 0; c < columns; ++c)
        if (need[c] > 0)
            order << c;
    std::sort(order.begin(), order.end(), [&need](int a, int b) { return need[a] < need[b]; });
    for (int i = 0; i < order.size() && spare > 0; ++i) {
        // An equal share of what is left among the columns still waiting. Columns needing less
        // than that leave the rest to the larger ones after them.
        const int share = spare / static_cast<int>(order.size() - i);
        const int take = std::min(need[order[i]], std::max(share, 0));
        width[order[i]] += take;
        spare -= take;
    }
    // What is left widens the columns whose values are longer than their
    // headings, by their widths; with none such (no rows yet), every column
    // by the width the page asked for it.
    if (std::all_of(weight.cbegin(), weight.cend(), [](int w) { return w == 0; }))
        for (int c = 0; c < columns; ++c)
            weight[c] = horizontalHeader()->isSectionHidden(c) ? 0 : std::max(m_askedWidth.at(c), 1);
    const qint64 total = std::accumulate(weight.cbegin(), weight.cend(), qint64(0));
    if (spare > 0 && total > 0) {
        int given = 0;
        int last = -1;
        for (int c = 0; c < columns; ++c) {
            if (weight[c] == 0)
                continue;
            // Proportional shares are rounded down, and the last weighted column takes the
            // remainder, so exactly spare is handed out. total > 0 guarantees last is set.
            const int share = int(qint64(spare) * weight[c] / total);
            width[c] += share;
            given += share;
            last = c;
        }
        width[last] += spare - given;
    }
    // Keeps these resizes from being taken as asked widths or as drags by hand.
    const QScopedValueRollback<bool> sharing(m_sharing, true);
    for (int c = 0; c < columns; ++c)
        if (!horizontalHeader()->isSectionHidden(c) && horizontalHeader()->sectionSize(c) != width[c])
            horizontalHeader()->resizeSection(c, width[c]);
}

bool CListControl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    // A value its column cuts shows whole in a tooltip.
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = visualRect(index);
    // Allows for the focus-frame margin on both sides, so a tip shows only for text that is
    // actually cut.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    if (index.isValid() && fontMetrics().horizontalAdvance(text) > cell.width() - margin)
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    // Tooltip events are always consumed, so the view's default item tooltips never show.
    return true;
}

void CListControl::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

int CListControl::GetSelectedCount() const
{
    // Counts fully selected rows; with whole-row selection, that is every selected row.
    return static_cast<int>(selectionModel()->selectedRows().size());
}

QList<int> CListControl::GetSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    // Sorted, because the selection model lists rows in the order they were selected.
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
    // In single-selection mode, the other rows are cleared first so only this one stays selected.
    if (selected && selectionMode() == QAbstractItemView::SingleSelection)
        flags |= QItemSelectionModel::Clear;
    selectionModel()->select(i, flags);
    // The current index follows without changing the selection, so keyboard moves continue from
    // this row.
    if (selected)
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
}

void CListControl::ClearSelection()
{
    selectionModel()->clearSelection();
}

void CListControl::EnsureVisible(int row)
{
    // Out-of-range rows are ignored.
    if (row >= 0 && row < GetItemCount())
        scrollTo(m_model->index(row, 0));
}
