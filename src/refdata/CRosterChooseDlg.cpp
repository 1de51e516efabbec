/*
 * Gathers the list set-up, loading and picking that the roster and table choosers share, and the
 * roster chooser built on them. SetUpChooserList and ChooserColumns give a list headed, sized and
 * aligned columns. LoadChooserList refills a chooser's list from a file through its ImportTxt, and
 * CopyChosenRow reads the pick back. CRosterChooseDlg adds account and name queries: a subclass's
 * import fills the row store with StoreRow and shows it with ShowLoadedRows. 查找 and 返回 then
 * rebuild the list from that store, not from the file.
 */
#include "refdata/CRosterChooseDlg.h"

#include "framework/CListControl.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FieldTable.h"
#include "framework/ListHelpers.h"
#include "framework/SelfPaint.h"
#include "platform/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kFindAccountMax = 19;
constexpr int kFindNameMax = 30;

const QString kTitle = QStringLiteral("欢迎使用澜屿银行汇笺");

// Aligns each column's cells as the list's column formats say.
class ColumnAlignmentDelegate final : public QStyledItemDelegate {
public:
    ColumnAlignmentDelegate(QVector<Qt::Alignment> alignments, QObject* parent)
        : QStyledItemDelegate(parent), m_alignments(std::move(alignments))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Columns past the end of the alignment list keep the style's default alignment; each
        // listed column is also centred vertically.
        if (index.column() < m_alignments.size())
            option->displayAlignment = m_alignments.at(index.column()) | Qt::AlignVCenter;
    }

private:
    QVector<Qt::Alignment> m_alignments;
};

} // namespace

namespace qf {

void SetUpChooserList(CListControl* list, std::initializer_list<ChooserColumn> columns)
{
    SetUpChooserList(list, QList<ChooserColumn>(columns));
}

void SetUpChooserList(CListControl* list, const QList<ChooserColumn>& columns)
{
    QVector<Qt::Alignment> alignments;
    QStringList headings;
    QList<int> widths;
    for (const ChooserColumn& column : columns) {
        headings << column.heading;
        widths << column.width;
        alignments << column.alignment;
    }
    list->InsertColumns(0, headings, widths);
    // The delegate is parented to the list, so the list deletes it.
    list->setItemDelegate(new ColumnAlignmentDelegate(alignments, list));
    list->setShowGrid(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    // The last column takes the rest of the list's width.
    list->horizontalHeader()->setStretchLastSection(true);
}

QList<ChooserColumn> ChooserColumns(const FieldTable& fields)
{
    // 序号 always comes first at 50 pixels, right-aligned; a table of three fields with widths 150,
    // 200 and 200 gives four columns in all.
    QList<ChooserColumn> columns{{QStringLiteral("序号"), 50, Qt::AlignRight}};
    for (const FieldColumn& column : fields.Columns())
        columns.append({column.heading, column.width, Qt::AlignHCenter});
    return columns;
}

void SetChooserBackground(QWidget* dialog)
{
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, qf::SelfPaint::kPageBackground);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

QPushButton* MakeChooserButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

void LoadChooserList(CBaseDialog* chooser, CListControl* list, const QString& path, QString* count)
{
    // The list shows the file as it is now, or nothing; its rows are the
    // chooser's document's.
    if (chooser->Document().Rows() != list->Model())
        chooser->Document().SetLists(list->Model());
    // The document is cleared before ImportTxt, so rows of an earlier showing never mix with the
    // new ones; any sum the import reports goes into scratch and is dropped.
    chooser->Document().Clear();
    QString scratch;
    chooser->ImportTxt(list, path, 0, count, &scratch);
    // On an empty or failed load nothing is selected and focus stays where it was.
    if (list->GetItemCount() > 0) {
        list->SetItemSelected(0, true);
        list->setFocus();
    }
}

bool CopyChosenRow(const CListControl* list, std::initializer_list<std::pair<int, QString*>> results)
{
    for (const auto& [column, result] : results)
        result->clear();
    // Only the first selected row is read; any further selected rows are ignored.
    const int row = list->GetFirstSelected();
    if (row < 0)
        return false;
    for (const auto& [column, result] : results)
        *result = list->GetItemText(row, column);
    return true;
}

bool RosterQueryMatches(const QString& text, const QString& query)
{
    return text.contains(query);
}

} // namespace qf

CRosterChooseDlg::CRosterChooseDlg(const Look& look)
    : CBaseDialog(look.templateId, nullptr), m_searchNumberBase(look.searchNumberBase)
{
    setWindowTitle(kTitle);
    resize(look.size);
    qf::SetChooserBackground(this);

    // The title label is created but kept hidden; the window title carries the same text.
    auto* hiddenTitle = new QLabel(kTitle, this);
    hiddenTitle->hide();

    m_staticAccount = new CMyTransparentStatic(look.accountLabel, this);
    m_staticAccount->setObjectName(QStringLiteral("1430"));
    m_editFindAccount = new QLineEdit(this);
    m_editFindAccount->setObjectName(QStringLiteral("1404"));
    // The edits' own limits match the find fields' limits set below: 19 characters for the account
    // and 30 for the name.
    m_editFindAccount->setMaxLength(kFindAccountMax);
    m_staticName = new CMyTransparentStatic(look.nameLabel, this);
    m_staticName->setObjectName(QStringLiteral("1428"));
    m_editFindName = new QLineEdit(this);
    m_editFindName->setObjectName(QStringLiteral("1403"));
    m_editFindName->setMaxLength(kFindNameMax);
    MarkSearchField(m_editFindAccount);
    MarkSearchField(m_editFindName);
    m_btnFind = qf::MakeChooserButton(QStringLiteral("查找"), 1420, this);
    m_btnBack = qf::MakeChooserButton(QStringLiteral("返回"), 1409, this);

    m_list = new CListControl(this);
    m_list->setObjectName(QStringLiteral("1410"));
    qf::SetUpChooserList(m_list, look.columns);
    // The rows shown are the chooser's document's; nothing of them is saved.
    Document().SetLists(m_list->Model());

    m_btnOk = qf::MakeChooserButton(QStringLiteral("确定"), 1, this);
    m_btnOk->setDefault(true);
    m_btnCancel = qf::MakeChooserButton(QStringLiteral("取消"), 2, this);

    auto* search = new QHBoxLayout;
    search->addWidget(m_staticAccount);
    search->addWidget(m_editFindAccount);
    search->addWidget(m_staticName);
    search->addWidget(m_editFindName);
    search->addWidget(m_btnFind);
    search->addWidget(m_btnBack);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    m_findFields.Shown(FindAccount, m_editFindAccount).Limit(kFindAccountMax);
    m_findFields.Shown(FindName, m_editFindName).Limit(kFindNameMax);
    CheckLimits(m_findFields);

    connect(m_btnFind, &QPushButton::clicked, this, &CRosterChooseDlg::OnFind);
    connect(m_btnBack, &QPushButton::clicked, this, &CRosterChooseDlg::OnBack);
    connect(m_btnOk, &QPushButton::clicked, this, &CRosterChooseDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CRosterChooseDlg::reject);
    connect(m_list, &QTableView::doubleClicked, this, [this] { OnListDoubleClick(); });
}

void CRosterChooseDlg::StoreRow(int row, const QStringList& texts)
{
    // QMap::insert replaces any texts already stored under the same row, and the map iterates in
    // ascending row order, which is the order both Show functions list the rows in.
    m_rowStore.insert(row, texts);
}

void CRosterChooseDlg::ShowLoadedRows(CListControl* list)
{
    QVector<QStringList> rows;
    rows.reserve(m_rowStore.size());
    for (auto it = m_rowStore.cbegin(); it != m_rowStore.cend(); ++it)
        rows.append(QStringList{QString::number(it.key() + 1)} + it.value());
    // The document is rebound only when it shows another model, so the rows land in the list
    // passed in.
    if (Document().Rows() != list->Model())
        Document().SetLists(list->Model());
    Document().ShowTableRows(rows);
}

void CRosterChooseDlg::ShowStoredRows(const std::function<bool(const QStringList&)>& keep)
{
    QVector<QStringList> rows;
    // Numbers run on over the kept rows only: with base 0, rows stored under 2 and 5 that pass the
    // test show as 0 and 1.
    int number = m_searchNumberBase;
    for (auto it = m_rowStore.cbegin(); it != m_rowStore.cend(); ++it) {
        if (keep(it.value()))
            rows.append(QStringList{QString::number(number++)} + it.value());
    }
    Document().ShowTableRows(rows);
}

void CRosterChooseDlg::OnFind()
{
    // If ReadForm refuses the form, nothing is searched.
    if (!ReadForm())
        return;
    QStringList find(FindFieldCount);
    m_findFields.ToRecord(find);
    // With both queries empty every row would match, so the user is asked for a condition instead.
    if (find.at(FindAccount).isEmpty() && find.at(FindName).isEmpty()) {
        qf::Prompt::instance().message(this, QStringLiteral("请输入查询条件"));
        return;
    }
    ShowStoredRows([&find](const QStringList& texts) {
        // Both queries must match, but an empty query matches everything, so either one alone is
        // enough. value() yields an empty text for a row shorter than two fields, and a non-empty
        // query never matches that.
        return qf::RosterQueryMatches(texts.value(0), find.at(FindAccount))
            && qf::RosterQueryMatches(texts.value(1), find.at(FindName));
    });
}

void CRosterChooseDlg::OnBack()
{
    // 返回 lists every stored row again, numbered from the search number base instead of from load
    // index plus one.
    ShowStoredRows([](const QStringList&) { return true; });
}
