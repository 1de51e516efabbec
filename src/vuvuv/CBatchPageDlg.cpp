#include "vuvuv/CBatchPageDlg.h"

#include "framework/SelfPaint.h"
#include "framework/AmountWords.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/ShellLink.h"
#include "platform/Prompt.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

const QString kCaption = QStringLiteral("提示");

// The rows of the lists are 20 pixels high, whatever the font.
constexpr int kRowHeight = 20;

// Geometry of the fixed upper part of the page.
constexpr int kLeft = 20;
constexpr int kFormTop = 30;
constexpr int kFormHeight = 64;
constexpr int kButtonTop = 100;
constexpr int kButtonHeight = 26;
constexpr int kSearchTop = 134;
constexpr int kSearchHeight = 44;

// Column 0 right-aligned, the others centred.
class BatchListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = (index.column() == 0 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
    }
};

void SetUpBatchList(CListControl* list, const qf::BatchPageTable& table)
{
    list->setItemDelegate(new BatchListDelegate(list));
    list->setShowGrid(true);
    list->SetSingleSelection(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    // The selection stays visible when the list loses the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
    list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < table.columnCount(); ++c) {
        int width = table.columns.at(c).width;
        if (c == table.columnCount() - 1) // the last column fits its header
            width = std::max(width, header->fontMetrics().horizontalAdvance(table.columns.at(c).header) + 16);
        header->resizeSection(c, width);
    }
}

} // namespace

CBatchPageDlg::CBatchPageDlg(int templateId, const qf::BatchPageRules& rules, const QString& breadcrumb,
                             const QList<SearchField>& searchFields, QWidget* parent)
    : CBaseDialog(templateId, parent),
      m_listMain(new CListControl(this)),
      m_listSearch(new CListControl(this)),
      m_core(rules, m_listMain->Model(), m_listSearch->Model(), &m_bModified),
      m_searchFields(searchFields)
{
    m_staticBreadcrumb = new QLabel(breadcrumb, this);
    m_staticBreadcrumb->setObjectName(QStringLiteral("1426"));

    m_formArea = new QWidget(this);
    m_formArea->setObjectName(QStringLiteral("m_formArea"));

    m_btnNew = MakeButton(QStringLiteral("新增"), 1045, this);
    m_btnOk = MakeButton(QStringLiteral("确定"), 1044, this);
    m_btnCancel = MakeButton(QStringLiteral("取消"), 1043, this);
    m_btnModify = MakeButton(QStringLiteral("修改"), 1046, this);
    m_btnDelete = MakeButton(QStringLiteral("删除"), 1047, this);
    m_btnOpenTxt = MakeButton(QStringLiteral("打开TXT"), 1049, this);
    m_btnSaveAsTxt = MakeButton(QStringLiteral("保存为TXT"), 1053, this);
    m_btnSave = MakeButton(QStringLiteral("保存"), 1048, this);
    m_btnOpenExcel = MakeButton(QStringLiteral("打开Excel"), 1540, this);
    m_btnSaveAsExcel = MakeButton(QStringLiteral("保存为Excel"), 1410, this);
    m_btnExit = MakeButton(QStringLiteral("退出"), 1086, this);

    // The search frame: field buttons, match buttons, query or amount range.
    m_frameSearch = new QGroupBox(this);
    m_frameSearch->setObjectName(QStringLiteral("1448"));
    auto* searchLabel = new QLabel(QStringLiteral("查询条件:"), m_frameSearch);
    searchLabel->setGeometry(10, 12, 62, 20);
    m_searchLabels << searchLabel;
    const int fieldIds[4] = {1037, 1040, 1041, 1032};
    int x = 74;
    for (int i = 0; i < 4; ++i) {
        const QString caption = i < 3 && i < m_searchFields.size() ? m_searchFields.at(i).caption : QString();
        m_radioField[i] = new QRadioButton(caption, m_frameSearch);
        m_radioField[i]->setObjectName(QString::number(fieldIds[i]));
        m_radioField[i]->setAutoExclusive(false);
        const int width = i == 2 ? 58 : 96;
        m_radioField[i]->setGeometry(x, 12, width, 20);
        x += width;
        connect(m_radioField[i], &QRadioButton::clicked, this, [this, i] { OnFieldOption(i); });
    }
    m_radioField[3]->hide(); // stands for the first field button
    x = 74 + 96 + 96 + 58 + 16;
    m_radioExact = new QRadioButton(QStringLiteral("精确匹配"), m_frameSearch);
    m_radioExact->setObjectName(QStringLiteral("1042"));
    m_radioExact->setAutoExclusive(false);
    m_radioExact->setGeometry(x, 12, 84, 20);
    m_radioFuzzy = new QRadioButton(QStringLiteral("模糊查询"), m_frameSearch);
    m_radioFuzzy->setObjectName(QStringLiteral("1052"));
    m_radioFuzzy->setAutoExclusive(false);
    m_radioFuzzy->setGeometry(x + 84, 12, 84, 20);
    connect(m_radioExact, &QRadioButton::clicked, this, &CBatchPageDlg::OnExactOption);
    connect(m_radioFuzzy, &QRadioButton::clicked, this, &CBatchPageDlg::OnFuzzyOption);
    x += 176;
    m_editQuery = new QLineEdit(m_frameSearch);
    m_editQuery->setObjectName(QStringLiteral("1076"));
    m_editQuery->setGeometry(x, 10, 170, 24);
    m_editLow = new QLineEdit(m_frameSearch);
    m_editLow->setObjectName(QStringLiteral("1038"));
    m_editLow->setGeometry(x, 10, 72, 24);
    m_editRangeDash = new QLineEdit(QStringLiteral("--"), m_frameSearch);
    m_editRangeDash->setObjectName(QStringLiteral("1067"));
    m_editRangeDash->setReadOnly(true);
    m_editRangeDash->setFrame(false);
    m_editRangeDash->setAlignment(Qt::AlignCenter);
    m_editRangeDash->setGeometry(x + 73, 10, 24, 24);
    m_editHigh = new QLineEdit(m_frameSearch);
    m_editHigh->setObjectName(QStringLiteral("1039"));
    m_editHigh->setGeometry(x + 98, 10, 72, 24);
    for (QWidget* range : {static_cast<QWidget*>(m_editLow), static_cast<QWidget*>(m_editRangeDash),
                           static_cast<QWidget*>(m_editHigh)})
        range->hide();
    x += 180;
    m_btnFind = MakeButton(QStringLiteral("查找"), 1051, m_frameSearch);
    m_btnFind->setGeometry(x, 9, 72, kButtonHeight);
    m_btnReturn = MakeButton(QStringLiteral("返回"), 1033, m_frameSearch);
    m_btnReturn->setGeometry(x + 78, 9, 72, kButtonHeight);

    m_listMain->setObjectName(QStringLiteral("1057"));
    m_listSearch->setObjectName(QStringLiteral("1066"));
    m_listSearch->hide();

    m_frameTotals = new QGroupBox(this);
    m_frameTotals->setObjectName(QStringLiteral("1449"));
    m_staticCountLabel = new CMyTransparentStatic(QStringLiteral("总笔数:"), this);
    m_staticCountLabel->setObjectName(QStringLiteral("1438"));
    m_staticCount = new CMyTransparentStatic(m_core.Table().countResetText, this);
    m_staticCount->setObjectName(QStringLiteral("1421"));
    m_staticTotalLabel = new CMyTransparentStatic(QStringLiteral("总金额:"), this);
    m_staticTotalLabel->setObjectName(QStringLiteral("1440"));
    m_staticTotal = new CMyTransparentStatic(m_core.Table().totalResetText, this);
    m_staticTotal->setObjectName(QStringLiteral("1226"));
    m_staticAmountWords = new CMyTransparentStatic(QString(), this);
    m_staticAmountWords->setObjectName(QStringLiteral("m_staticAmountWords"));
    m_staticAmountWords->hide();

    connect(m_btnNew, &QPushButton::clicked, this, &CBatchPageDlg::OnNew);
    connect(m_btnOk, &QPushButton::clicked, this, &CBatchPageDlg::OnCommit);
    connect(m_btnCancel, &QPushButton::clicked, this, &CBatchPageDlg::OnCancelEntry);
    connect(m_btnModify, &QPushButton::clicked, this, &CBatchPageDlg::OnModify);
    connect(m_btnDelete, &QPushButton::clicked, this, &CBatchPageDlg::OnDelete);
    connect(m_btnExit, &QPushButton::clicked, this, &CBatchPageDlg::OnExit);
    connect(m_btnOpenTxt, &QPushButton::clicked, this, &CBatchPageDlg::OnOpenTxt);
    connect(m_btnSaveAsTxt, &QPushButton::clicked, this, &CBatchPageDlg::OnSaveAsTxt);
    connect(m_btnSave, &QPushButton::clicked, this, &CBatchPageDlg::OnSave);
    connect(m_btnOpenExcel, &QPushButton::clicked, this, &CBatchPageDlg::OnOpenExcel);
    connect(m_btnSaveAsExcel, &QPushButton::clicked, this, &CBatchPageDlg::OnSaveAsExcel);
    connect(m_btnFind, &QPushButton::clicked, this, &CBatchPageDlg::OnFind);
    connect(m_btnReturn, &QPushButton::clicked, this, &CBatchPageDlg::OnReturn);
    connect(m_listMain, &CListControl::SelectionChanged, this, &CBatchPageDlg::OnMainSelectionChanged);
    connect(m_listSearch, &CListControl::SelectionChanged, this, &CBatchPageDlg::OnSearchSelectionChanged);
    m_listMain->viewport()->installEventFilter(this);

    m_core.SetDialogParent(this);
    m_core.SetNoticeHandler([](const QString& text) {
        ShowNotice(text);
        if (g_pNoticeBox)
            g_pNoticeBox->show();
    });
}

CBatchPageDlg::~CBatchPageDlg() = default;

void CBatchPageDlg::SetOptionChecked(QAbstractButton* button, bool on)
{
    // An exclusive option button refuses to be cleared directly.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

QPushButton* CBatchPageDlg::MakeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

void CBatchPageDlg::InitPage()
{
    m_core.SetupColumns();
    SetUpBatchList(m_listMain, m_core.Table());
    SetUpBatchList(m_listSearch, m_core.Table());
    SetOptionChecked(m_radioField[3], true);
    SetOptionChecked(m_radioExact, true);
    DisableEntry();
    ResetForm(1);
    LayoutPage();
}

// ---- page interface ----

void CBatchPageDlg::ResetForm(int clearModified)
{
    DisableEntry();
    for (QWidget* w : {static_cast<QWidget*>(m_btnNew), static_cast<QWidget*>(m_btnExit),
                       static_cast<QWidget*>(m_btnFind), static_cast<QWidget*>(m_btnReturn),
                       static_cast<QWidget*>(m_btnOpenTxt), static_cast<QWidget*>(m_btnSaveAsTxt),
                       static_cast<QWidget*>(m_radioExact), static_cast<QWidget*>(m_radioFuzzy)})
        w->setEnabled(true);
    for (QRadioButton* field : m_radioField)
        field->setEnabled(true);
    if (m_listMain->GetItemCount() == 0) {
        m_staticAmountWords->clear();
        RefreshForm();
    } else {
        m_btnDelete->setEnabled(true);
        m_editQuery->setEnabled(true);
        OnExactOption();
        if (isVisible())
            m_listMain->setFocus();
    }
    // The unsaved flag is the core's: only a save, a whole import or leaving
    // clears it, so committed rows are never dropped without the question.
    if (clearModified)
        ClearOptionButtons();
    RepaintFrames();
}

int CBatchPageDlg::ConfirmLeave()
{
    if (m_core.ConfirmLeave() < 0)
        return -1;
    ClearPage();
    ResetForm(1);
    return 0;
}

bool CBatchPageDlg::ValidateForm(int line, int fromImport)
{
    if (!ReadForm())
        return false;
    qf::BatchRecord record = FormRecord();
    const int rows = m_listMain->GetItemCount();
    const qf::RecordCheck check =
        m_core.Rules().CheckRecord(record, fromImport ? line : rows, rows,
                                   fromImport ? qf::RecordSource::Imported : qf::RecordSource::Keyed);
    RecordToForm(record);
    if (!check.accepted()) {
        ShowRefusal(check);
        return false;
    }
    return true;
}

void CBatchPageDlg::FormToRow(int row)
{
    ReadForm();
    m_core.WriteRecord(row, FormRecord());
    RefreshForm();
    RefreshTotals();
}

void CBatchPageDlg::SetHostDialog(CBaseDialog* host)
{
    m_pHostDialog = host;
}

int CBatchPageDlg::ExportTxt(CListControl* list, QString name, int ask)
{
    QList<QStringList> rows;
    if (!list || list == m_listMain) {
        rows = m_core.CommittedRows();
    } else {
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows << list->Model()->RowTexts(r);
    }
    return m_core.ExportTxt(rows, name, ask != 0);
}

int CBatchPageDlg::ImportTxt(CListControl*, QString path, int, QString* count, QString* sum)
{
    const int result = m_core.ImportTxt(path);
    RefreshTotals();
    if (count)
        *count = m_core.CountText();
    if (sum)
        *sum = m_core.TotalText();
    return result;
}

// ---- routines ----

void CBatchPageDlg::ClearTotals()
{
    m_core.ClearTotals();
    RefreshTotals();
}

void CBatchPageDlg::ClearForm()
{
    ReadForm();
    ClearFormFields();
    m_staticAmountWords->clear();
    RefreshForm();
}

void CBatchPageDlg::ClearPage()
{
    m_core.ClearPage();
    ShowListOfCore();
    ClearFormFields();
    m_staticAmountWords->clear();
    RefreshForm();
    RefreshTotals();
}

void CBatchPageDlg::DisableEntry()
{
    for (QWidget* w : EntryControls())
        w->setEnabled(false);
    for (QWidget* w : {m_btnNew, m_btnModify, m_btnDelete, m_btnOk, m_btnCancel, m_btnExit, m_btnOpenTxt,
                       m_btnSaveAsTxt, m_btnSave})
        w->setEnabled(false);
}

void CBatchPageDlg::RepaintFrames()
{
    m_frameSearch->update();
    m_frameTotals->update();
    update();
}

void CBatchPageDlg::LayoutPage()
{
    // The main window's client area when the page sits in it, so the lists
    // and totals keep their places below the button bar.
    int clientWidth = width();
    int clientBottom = height() + 80;
    if (QWidget* frame = qf::MainWindow(); frame && frame->isAncestorOf(this)) {
        clientWidth = frame->width();
        clientBottom = frame->height();
        if (auto* main = qobject_cast<QMainWindow*>(frame); main && main->menuWidget())
            clientBottom -= main->menuWidget()->height();
    }
    m_staticBreadcrumb->setGeometry(0, 0, clientWidth, 23);
    m_formArea->setGeometry(kLeft, kFormTop, std::max(clientWidth - 50, 860), kFormHeight);

    int x = kLeft;
    for (QPushButton* b : {m_btnNew, m_btnOk, m_btnCancel, m_btnModify, m_btnDelete, m_btnOpenTxt, m_btnSaveAsTxt,
                           m_btnSave, m_btnOpenExcel, m_btnSaveAsExcel, m_btnExit}) {
        const int w = std::max(72, b->fontMetrics().horizontalAdvance(b->text()) + 20);
        b->setGeometry(x, kButtonTop, w, kButtonHeight);
        x += w + 6;
    }
    m_frameSearch->setGeometry(kLeft, kSearchTop, std::max(clientWidth - 50, 860), kSearchHeight);

    const int listX = m_frameSearch->x();
    const int listY = m_frameSearch->geometry().bottom() + 1 + 10;
    const QRect listRect(listX, listY, clientWidth - 50, (clientBottom - 120) - listY);
    m_listMain->setGeometry(listRect);
    m_listSearch->setGeometry(listRect);

    m_frameTotals->setGeometry(listX + 400, clientBottom - 118, 350, 30);
    const int textY = clientBottom - 110;
    m_staticCountLabel->setGeometry(listX + 405, textY, 50, 20);
    m_staticCount->setGeometry(listX + 458, textY, 80, 20);
    m_staticTotalLabel->setGeometry(listX + 548, textY, 50, 20);
    m_staticTotal->setGeometry(listX + 608, textY, 130, 20);
}

CListControl* CBatchPageDlg::ListInUse() const
{
    return m_core.SearchShown() ? m_listSearch : m_listMain;
}

// ---- helpers ----

void CBatchPageDlg::ShowRefusal(const qf::RecordCheck& check)
{
    qf::Prompt::instance().message(this, check.message, kCaption);
    if (QWidget* field = FieldControl(check.field)) {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
    }
}

void CBatchPageDlg::RefreshTotals()
{
    m_staticCount->setText(m_core.CountText());
    m_staticTotal->setText(m_core.TotalText());
    m_frameTotals->update();
}

void CBatchPageDlg::UpdateAmountWords()
{
    m_staticAmountWords->setText(qf::ChineseCapitalOf(FormAmountText()));
}

void CBatchPageDlg::ShowListOfCore()
{
    const bool search = m_core.SearchShown();
    m_listSearch->setVisible(search);
    m_listMain->setVisible(!search);
}

void CBatchPageDlg::SelectRow(CListControl* list, int row)
{
    list->ClearSelection();
    list->SetItemSelected(row, true);
    list->EnsureVisible(row);
}

bool CBatchPageDlg::AmountFieldChosen() const
{
    return m_radioField[2]->isChecked();
}

// ---- entry ----

void CBatchPageDlg::OnNew()
{
    DisableEntry();
    for (QWidget* w : EntryControls())
        w->setEnabled(true);
    m_btnOk->setEnabled(true);
    m_btnCancel->setEnabled(true);
    ClearOptionButtons();
    ClearForm();
    const int row = m_core.BeginNewRecord();
    RepaintFrames();
    SelectRow(m_listMain, row);
    m_listMain->setFocus();
    RefreshTotals();
}

void CBatchPageDlg::OnCommit()
{
    // An over-long field has been reported by the form; the record is not
    // checked with what the field held before.
    if (!ReadForm())
        return;
    qf::BatchRecord record = FormRecord();
    const qf::BatchPageCore::CommitResult result = m_core.CommitRecord(record);
    if (!result.check.accepted()) {
        RecordToForm(record);
        ShowRefusal(result.check);
        return;
    }
    ShowListOfCore();
    if (!result.written) {
        RefreshTotals();
        return;
    }
    RecordToForm(record);
    RefreshForm();
    SelectRow(m_listMain, result.row);
    ResetForm(1);
    m_btnModify->setEnabled(true);
    m_btnDelete->setEnabled(true);
    m_btnSaveAsTxt->setEnabled(true);
    for (QWidget* w : DropDownFields())
        w->setEnabled(false);
    m_btnSave->setEnabled(m_core.SaveEnabled());
    RepaintFrames();
    UpdateAmountWords();
    RefreshTotals();
}

void CBatchPageDlg::OnCancelEntry()
{
    ClearOptionButtons();
    DisableEntry();
    m_core.CancelEntry();
    ResetForm(1);
    if (m_core.CommittedRowCount() > 0) {
        m_btnDelete->setEnabled(true);
        m_btnModify->setEnabled(true);
    }
    m_btnSave->setEnabled(m_core.SaveEnabled());
    RepaintFrames();
    RefreshForm();
    RefreshTotals();
}

void CBatchPageDlg::OnModify()
{
    CListControl* list = ListInUse();
    const int row = list->GetFirstSelected();
    if (!m_core.BeginEdit(row))
        return;
    DisableEntry();
    for (QWidget* w : EntryControls())
        w->setEnabled(true);
    for (QWidget* w : {m_btnOpenTxt, m_btnSaveAsTxt, m_btnOk, m_btnCancel})
        w->setEnabled(true);
    SetTypeFromRecord(m_core.RecordOfRow(row));
    RepaintFrames();
    list->setFocus();
}

void CBatchPageDlg::OnDelete()
{
    if (!m_core.DeleteSelected(ListInUse()->GetFirstSelected()))
        return;
    ResetForm(1);
    RepaintFrames();
    RefreshTotals();
}

void CBatchPageDlg::OnExit()
{
    if (qf::Prompt::instance().message(this, QStringLiteral("确定退出到欢迎界面？"), kCaption,
                                       qf::Prompt::Buttons::OkCancel)
        == qf::Prompt::Answer::Ok)
        qf::PostShowPage(-1);
}

void CBatchPageDlg::OnMainSelectionChanged()
{
    // The pending row of a new record is not a record to show; the main list
    // hidden behind the found rows is not the one the user works in.
    if (m_core.RowPending() || m_core.SearchShown())
        return;
    FillFormFromRow(m_listMain);
}

void CBatchPageDlg::OnSearchSelectionChanged()
{
    if (!m_core.SearchShown())
        return;
    FillFormFromRow(m_listSearch);
}

void CBatchPageDlg::FillFormFromRow(CListControl* list)
{
    ResetForm(0);
    const int row = list->GetFirstSelected();
    if (row >= 0) {
        m_btnModify->setEnabled(true);
        RecordToForm(m_core.RecordOfRow(row));
        UpdateAmountWords();
        RefreshForm();
    }
    if (m_core.Modifying()) {
        m_core.EditRowSelected(row);
        m_btnModify->setEnabled(false);
    }
    RepaintFrames();
}

// ---- files ----

void CBatchPageDlg::AfterImport(int result, bool textImport)
{
    if (result == qf::BatchPageCore::kImportStopped)
        return; // the unsaved-data question kept the page as it was
    ShowListOfCore();
    ClearForm();
    RefreshTotals();
    // The text import remembers its file before it reads it.
    if (textImport && result != qf::BatchPageCore::kImportCancelled && m_core.SaveEnabled())
        m_btnSave->setEnabled(true);
    if (result < 0)
        return;
    DisableEntry();
    ResetForm(0);
    m_btnSaveAsTxt->setEnabled(true);
    m_btnModify->setEnabled(true);
    if (!textImport && m_listMain->GetItemCount() > 0) {
        SelectRow(m_listMain, 0);
        m_listMain->setFocus();
    }
    RepaintFrames();
}

void CBatchPageDlg::OnOpenTxt()
{
    AfterImport(m_core.OpenTxt(), true);
}

void CBatchPageDlg::OnOpenExcel()
{
    AfterImport(m_core.OpenExcel(), false);
}

void CBatchPageDlg::OnSaveAsTxt()
{
    const bool wasEnabled = m_core.SaveEnabled();
    const QString before = m_core.SavePath();
    const int written = m_core.SaveAsTxt();
    // 保存 comes on once the user has confirmed a file, written or not.
    if (written || m_core.SavePath() != before || (m_core.SaveEnabled() && !wasEnabled))
        m_btnSave->setEnabled(true);
    RepaintFrames();
}

void CBatchPageDlg::OnSave()
{
    m_core.Save();
}

void CBatchPageDlg::OnSaveAsExcel()
{
    m_core.SaveAsExcel();
    RepaintFrames();
}

// ---- search ----

void CBatchPageDlg::OnFind()
{
    int column = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_radioField[i]->isChecked()) {
            const int field = i == 3 ? 0 : i;
            column = field < m_searchFields.size() ? m_searchFields.at(field).column : 0;
            break;
        }
    }
    if (m_core.Search(column, m_radioExact->isChecked(), m_editQuery->text(), m_editLow->text(), m_editHigh->text())
        == qf::BatchPageCore::kSearchRefused) {
        m_editLow->setFocus();
        return;
    }
    ShowListOfCore();
    m_listSearch->setFocus();
}

void CBatchPageDlg::OnReturn()
{
    m_core.ReturnFromSearch();
    ShowListOfCore();
    for (int i = 0; i < 3; ++i)
        SetOptionChecked(m_radioField[i], false);
    SetOptionChecked(m_radioField[3], true);
    SetOptionChecked(m_radioExact, false);
    SetOptionChecked(m_radioFuzzy, false);
    m_editQuery->clear();
    m_editLow->clear();
    m_editHigh->clear();
}

void CBatchPageDlg::ShowSearchBox(bool queryBox)
{
    m_editQuery->setVisible(queryBox);
    m_editQuery->setEnabled(queryBox);
    for (QLineEdit* range : {m_editLow, m_editRangeDash, m_editHigh})
        range->setVisible(!queryBox);
}

void CBatchPageDlg::OnFieldOption(int index)
{
    for (int i = 0; i < 4; ++i)
        SetOptionChecked(m_radioField[i], i == index);
    m_editQuery->clear();
    if (index == 2 && m_radioFuzzy->isChecked()) {
        ShowSearchBox(false);
        SetOptionChecked(m_radioExact, false);
        return;
    }
    ShowSearchBox(true);
    SetOptionChecked(m_radioExact, true);
    SetOptionChecked(m_radioFuzzy, false);
}

void CBatchPageDlg::OnExactOption()
{
    SetOptionChecked(m_radioExact, true);
    SetOptionChecked(m_radioFuzzy, false);
    if (AmountFieldChosen())
        ShowSearchBox(true);
}

void CBatchPageDlg::OnFuzzyOption()
{
    SetOptionChecked(m_radioFuzzy, true);
    SetOptionChecked(m_radioExact, false);
    if (AmountFieldChosen())
        ShowSearchBox(false);
}

// ---- window ----

void CBatchPageDlg::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (parentWidget() && !isWindow())
        setGeometry(parentWidget()->rect());
    ResetForm(1);
    LayoutPage();
}

void CBatchPageDlg::hideEvent(QHideEvent* event)
{
    CBaseDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    ResetForm(1);
    LayoutPage();
}

void CBatchPageDlg::resizeEvent(QResizeEvent* event)
{
    CBaseDialog::resizeEvent(event);
    LayoutPage();
}

void CBatchPageDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), qf::SelfPaint::kPageBackground);
}

bool CBatchPageDlg::eventFilter(QObject* watched, QEvent* event)
{
    // During an entry the selection cannot be moved with the mouse.
    if (watched == m_listMain->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && (m_core.Modifying() || m_core.EntryOpen()))
        return true;
    return CBaseDialog::eventFilter(watched, event);
}
