/*
 * Lets the user search a reference table held by a qf::ChooserSource by number and name, and pick
 * one row. 搜索 selects matching rows afresh, 结果中查找 narrows the current results, and 显示全部 selects
 * with no test. Each of these first passes PrepareButton, which refuses an empty table, reads the
 * form, copies the queries into the results and waits for the table's load. The owner-data list
 * draws each cell by asking the source, so ShowResults only sets a row count. 确定 and a double
 * click copy the selected row's first three columns into the results.
 */
#include "refdata/CTableChooseDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/ListHelpers.h"
#include "framework/ShellLink.h"
#include "platform/Prompt.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/OwnerDataList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kNumberMax = 30;
constexpr int kNameMax = 60;

const QString kCaption = QStringLiteral("提示");

} // namespace

CTableChooseDlg::CTableChooseDlg(const qf::TableChooserLook& look, std::unique_ptr<qf::ChooserSource> source)
    : CBaseDialog(look.templateId, nullptr), m_look(look), m_source(std::move(source))
{
    setWindowTitle(look.caption);
    // Dialog units: 1.5 pixels across, 1.625 down.
    resize(look.widthUnits * 3 / 2, look.heightUnits * 13 / 8);

    m_list = new qf::OwnerDataList(this);
    m_list->setObjectName(QStringLiteral("1411"));
    m_list->InsertColumn(look.numberHeading, 150, Qt::AlignRight);
    m_list->InsertColumn(look.nameHeading, 200, Qt::AlignHCenter);
    // The list keeps no result texts of its own; each cell is asked of the source by row and
    // column whenever it is drawn.
    m_list->Model()->SetCellText([this](int row, int column) { return m_source->ResultText(row, column); });

    auto* nameLabel = new QLabel(look.nameLabel, this);
    nameLabel->setObjectName(QStringLiteral("staticName"));
    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QStringLiteral("1424"));
    m_editName->setMaxLength(kNameMax);
    auto* numberLabel = new QLabel(look.numberLabel, this);
    numberLabel->setObjectName(QStringLiteral("staticNumber"));
    m_editNumber = new CAmountEdit(this);
    m_editNumber->setObjectName(QStringLiteral("1425"));
    m_editNumber->setMaxLength(kNumberMax);
    // Amount mode here, but every showing the program asks for switches it to digits mode.
    m_editNumber->SetInputMode(CAmountEdit::AmountMode);

    m_radioName = new QRadioButton(this);
    m_radioName->setObjectName(QStringLiteral("1422"));
    m_radioNumber = new QRadioButton(this);
    m_radioNumber->setObjectName(QStringLiteral("1423"));
    // Auto-exclusion is off, so OnRadioName and OnRadioNumber set both check states by hand.
    m_radioName->setAutoExclusive(false);
    m_radioNumber->setAutoExclusive(false);
    for (QRadioButton* radio : {m_radioName, m_radioNumber}) {
        radio->hide();
        radio->setEnabled(false);
    }

    m_btnSearch = qf::MakeChooserButton(QStringLiteral("搜索"), 1420, this);
    m_btnSearchInResults = qf::MakeChooserButton(QStringLiteral("结果中查找"), 1410, this);
    m_btnShowAll = qf::MakeChooserButton(QStringLiteral("显示全部"), 1412, this);
    m_btnOk = qf::MakeChooserButton(QStringLiteral("确定"), 1, this);
    m_btnOk->setDefault(true);
    m_btnCancel = qf::MakeChooserButton(QStringLiteral("取消"), 2, this);

    auto* search = new QHBoxLayout;
    search->addWidget(nameLabel);
    search->addWidget(m_editName, 1);
    search->addWidget(numberLabel);
    search->addWidget(m_editNumber, 1);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButtons->addWidget(m_btnSearch);
    searchButtons->addWidget(m_btnSearchInResults);
    searchButtons->addWidget(m_btnShowAll);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(searchButtons);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // The limits match the edits' max lengths: 30 for the number and 60 for the name.
    m_findFields.Shown(FindNumber, m_editNumber).Limit(kNumberMax);
    m_findFields.Shown(FindName, m_editName).Limit(kNameMax);
    CheckLimits(m_findFields);

    connect(m_btnSearch, &QPushButton::clicked, this, &CTableChooseDlg::OnSearch);
    connect(m_btnSearchInResults, &QPushButton::clicked, this, &CTableChooseDlg::OnSearchInResults);
    connect(m_btnShowAll, &QPushButton::clicked, this, &CTableChooseDlg::OnShowAll);
    connect(m_btnOk, &QPushButton::clicked, this, &CTableChooseDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CTableChooseDlg::reject);
    connect(m_list, &qf::OwnerDataList::DoubleClicked, this, &CTableChooseDlg::OnListDoubleClick);
    connect(m_radioName, &QRadioButton::clicked, this, &CTableChooseDlg::OnRadioName);
    connect(m_radioNumber, &QRadioButton::clicked, this, &CTableChooseDlg::OnRadioNumber);
}

CTableChooseDlg::~CTableChooseDlg() = default;

void CTableChooseDlg::GetResult(QString* number, QString* name) const
{
    *number = m_strResultNo;
    *name = m_strResultName;
}

void CTableChooseDlg::ClearResults()
{
    m_strResultNo.clear();
    m_strResultName.clear();
    m_strResultExtra.clear();
}

void CTableChooseDlg::showEvent(QShowEvent* event)
{
    // Only a showing the program asks for resets the dialog; a window restored by the system keeps
    // its list, queries and results.
    if (!event->spontaneous()) {
        setWindowIcon(QApplication::windowIcon());
        m_editNumber->SetInputMode(CAmountEdit::DigitsMode);
        // The results of the last search stay held, but the list starts empty.
        m_list->ShowNoRows();
        ClearResults();
        m_findFields.Clear();
    }
    CBaseDialog::showEvent(event);
}

void CTableChooseDlg::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        m_bChooseMode = 0;
    CBaseDialog::hideEvent(event);
}

bool CTableChooseDlg::event(QEvent* event)
{
    // A stop-loading message halts the table loader and answers 0 when it arrives as a
    // PageMessageEvent. It is reported as handled, so CBaseDialog never sees it.
    if (event->type() == WM_STOP_LOADING) {
        qf::RefTableLoader::instance().stopLoading();
        if (auto* message = dynamic_cast<PageMessageEvent*>(event))
            message->result = 0;
        return true;
    }
    return CBaseDialog::event(event);
}

bool CTableChooseDlg::PrepareButton()
{
    // Tested before the wait: a table that a load has just cleared is empty.
    if (m_source->TableIsEmpty()) {
        qf::Prompt::instance().message(this, m_look.emptyMessage, kCaption);
        return false;
    }
    // A refused form stops the button before the queries are copied, so the results keep their
    // earlier values and no wait begins.
    if (!ReadForm())
        return false;
    // The queries stand in the results until a row is chosen.
    QStringList find(FindFieldCount);
    m_findFields.ToRecord(find);
    m_strResultNo = find.at(FindNumber);
    m_strResultName = find.at(FindName);
    qf::WaitForTableLoad(m_source->Table());
    return true;
}

void CTableChooseDlg::ShowResults()
{
    m_list->SetItemCount(m_source->ResultCount());
}

void CTableChooseDlg::OnSearch()
{
    if (!PrepareButton())
        return;
    m_list->ShowNoRows();
    // The number query is always trimmed. The name is trimmed only when no number was given, so
    // alongside a number it is matched as typed.
    m_strResultNo = m_strResultNo.trimmed();
    if (m_strResultNo.isEmpty())
        m_strResultName = m_strResultName.trimmed();
    const qf::ChooserTextTest test{m_strResultNo, m_strResultName};
    m_source->Select(&test);
    ShowResults();
}

void CTableChooseDlg::OnSearchInResults()
{
    if (!PrepareButton())
        return;
    // With both queries empty the current results are left as they are and only redrawn; neither
    // query is trimmed here, unlike in 搜索.
    if (!m_strResultNo.isEmpty() || !m_strResultName.isEmpty())
        m_source->Narrow(qf::ChooserTextTest{m_strResultNo, m_strResultName});
    m_list->ShowNoRows();
    ShowResults();
}

void CTableChooseDlg::OnShowAll()
{
    if (!PrepareButton())
        return;
    m_list->ShowNoRows();
    // Select gets no test here, where 搜索 passes one built from the queries.
    m_source->Select(nullptr);
    ShowResults();
}

bool CTableChooseDlg::TakeSelectedRow()
{
    // Results are cleared first, so with no row selected all three stay empty.
    ClearResults();
    const int row = m_list->GetFirstSelected();
    if (row < 0)
        return false;
    m_strResultNo = m_list->GetItemText(row, 0);
    m_strResultName = m_list->GetItemText(row, 1);
    m_strResultExtra = m_list->GetItemText(row, 2);
    return true;
}

void CTableChooseDlg::accept()
{
    // 确定 reads the form first; a double click takes the row without it.
    if (!ReadForm())
        return;
    // Without a row the dialog stays open: its callers copy the results on
    // OK, and empty ones would wipe a bank the page already holds.
    if (!TakeSelectedRow())
        return;
    CBaseDialog::accept();
}

void CTableChooseDlg::OnListDoubleClick()
{
    // With no row selected the double click does nothing and the dialog stays open.
    if (TakeSelectedRow())
        CBaseDialog::accept();
}

void CTableChooseDlg::OnRadioName()
{
    m_radioName->setChecked(true);
    m_radioNumber->setChecked(false);
    m_editName->setEnabled(true);
    m_editNumber->setEnabled(false);
}

void CTableChooseDlg::OnRadioNumber()
{
    m_radioNumber->setChecked(true);
    m_radioName->setChecked(false);
    m_editNumber->setEnabled(true);
    m_editName->setEnabled(false);
}

int CTableChooseDlg::ImportTxt(CListControl* list, QString, int, QString*, QString*)
{
    if (!list)
        return -2;
    // Numbering continues from the last row's first column: a list ending at 7 gets new rows 8, 9
    // and so on. An empty list starts at 1, and a last number that is not an integer reads as 0,
    // so numbering starts again at 1.
    int number = 1;
    if (const int rows = list->GetItemCount(); rows > 0)
        number = list->GetItemText(rows - 1, 0).toInt() + 1;
    const qf::RefTable table = m_source->Table();
    // The list shows numbered rows; the table holds their texts.
    QVector<QStringList> rows;
    const bool opened = qf::RefTableLoader::forEachFileLine(table, [&](const QString& line, int lineNumber) {
        // Every line is parsed into the table, the member-code header included; only its list row
        // is skipped.
        qf::RefTableLoader::parseLine(table, line, lineNumber);
        // The member-code file's first line is its header, not a member.
        if (table == qf::RefTable::MemberCodes && lineNumber == 1)
            return;
        rows.append(QStringList{QString::number(number++)});
    });
    // The rows are the chooser's document's, shown after those the list holds.
    if (Document().Rows() != list->Model())
        Document().SetLists(list->Model());
    Document().ShowTableRows(rows, true);
    // The result counts only the rows added here, not the list's total; a file that did not open
    // gives -2.
    return opened ? int(rows.size()) : -2;
}
