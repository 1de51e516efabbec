#include "vuvuv/CBatchPageDlg.h"

#include "framework/SelfPaint.h"
#include "framework/AmountWords.h"
#include "framework/CListControl.h"
#include "framework/CMyMessageBox.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "framework/WrapLayout.h"
#include "framework/ShellLink.h"
#include "platform/Prompt.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CPaymentAccountChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QShowEvent>
#include <QStyledItemDelegate>

namespace {

const QString kCaption = QStringLiteral("提示");

// The rows of the lists are 20 pixels high, whatever the font.
constexpr int kRowHeight = 20;

// Geometry of the page.
constexpr int kLeft = 20;
constexpr int kFormTop = 30;
constexpr int kFormHeight = 64;
constexpr int kButtonHeight = 26;
// The height of the list's titles.
constexpr int kListTitlesHeight = 26;
// The least height a form scrolls in above the list: about five rows of
// fields. A shorter view scrolls the whole page.
constexpr int kLeastFormRoom = 150;
// The least height a form scrolls in where the page scrolls too: about two
// rows of fields, so that the totals are in sight at first view.
constexpr int kLeastFirstViewFormRoom = 60;
// The totals' frame, the gap above it and the margin below it.
constexpr int kTotalsHeight = 30;
constexpr int kTotalsGap = 4;
constexpr int kBottomMargin = 4;
constexpr int kScrollBarWidth = 16;

// Column 0 and the table's right columns right-aligned, the others centred.
class BatchListDelegate final : public QStyledItemDelegate {
public:
    BatchListDelegate(const QList<int>& rightColumns, const QList<int>& leftColumns, QObject* parent)
        : QStyledItemDelegate(parent), m_right(rightColumns), m_left(leftColumns)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        Qt::Alignment horizontal = Qt::AlignHCenter;
        if (column == 0 || m_right.contains(column))
            horizontal = Qt::AlignRight;
        else if (m_left.contains(column))
            horizontal = Qt::AlignLeft;
        option->displayAlignment = horizontal | Qt::AlignVCenter;
    }

private:
    QList<int> m_right;
    QList<int> m_left;
};

void SetUpBatchList(CListControl* list, const qf::BatchPageTable& table)
{
    list->setItemDelegate(new BatchListDelegate(table.rightAlignedColumns, table.leftAlignedColumns, list));
    list->setShowGrid(true);
    list->SetSingleSelection(!table.multiSelect);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    // The selection stays visible when the list loses the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
    list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < table.columnCount(); ++c)
        header->resizeSection(c, FittedColumnWidth(list, table.columns.at(c).header, table.columns.at(c).width));
    header->setStretchLastSection(table.lastColumnFillsList);
}

} // namespace

CBatchPageDlg::CBatchPageDlg(int templateId, const qf::BatchPageRules& rules, const QString& breadcrumb,
                             QWidget* parent)
    : CBaseDialog(templateId, parent),
      m_listMain(new CListControl(this)),
      m_listSearch(rules.Table().controls.searchList ? new CListControl(this) : nullptr),
      m_core(rules, Document(), m_listMain->Model(), m_listSearch ? m_listSearch->Model() : nullptr,
             &EntryCommands())
{
    const qf::BatchPageControls& ids = Controls();
    m_staticBreadcrumb = new QLabel(breadcrumb, this);
    m_staticBreadcrumb->setObjectName(QStringLiteral("1426"));

    // The form scrolls in a frame of its own where it is taller than the
    // page leaves it above the list; elsewhere the frame is as tall as the
    // form and shows no bar.
    m_formFrame = new QScrollArea(this);
    m_formFrame->setObjectName(QStringLiteral("m_formFrame"));
    m_formFrame->setFrameShape(QFrame::NoFrame);
    m_formFrame->setFocusPolicy(Qt::NoFocus);
    m_formFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formFrame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_formArea = new QWidget;
    m_formArea->setObjectName(QStringLiteral("m_formArea"));
    m_formFrame->setWidget(m_formArea);
    // The page's own background shows through.
    for (QWidget* w : {static_cast<QWidget*>(m_formFrame), m_formFrame->viewport(), m_formArea})
        w->setAutoFillBackground(false);

    m_btnNew = MakeButton(ids.newRecord, QStringLiteral("m_btnNew"), this);
    m_btnOk = MakeButton(ids.commit, QStringLiteral("m_btnOk"), this);
    m_btnCancel = MakeButton(ids.cancel, QStringLiteral("m_btnCancel"), this);
    m_btnModify = MakeButton(ids.modify, QStringLiteral("m_btnModify"), this);
    m_btnDelete = MakeButton(ids.remove, QStringLiteral("m_btnDelete"), this);
    m_btnOpenTxt = MakeButton(ids.openTxt, QStringLiteral("m_btnOpenTxt"), this);
    m_btnSaveAsTxt = MakeButton(ids.saveAsTxt, QStringLiteral("m_btnSaveAsTxt"), this);
    m_btnSave = MakeButton(ids.save, QStringLiteral("m_btnSave"), this);
    m_btnOpenExcel = MakeButton(ids.openExcel, QStringLiteral("m_btnOpenExcel"), this);
    m_btnSaveAsExcel = MakeButton(ids.saveAsExcel, QStringLiteral("m_btnSaveAsExcel"), this);
    m_btnExit = MakeButton(ids.exit, QStringLiteral("m_btnExit"), this);
    m_buttonRow = {m_btnNew,      m_btnOk,           m_btnCancel,      m_btnModify, m_btnDelete, m_btnOpenTxt,
                   m_btnSaveAsTxt, m_btnSave, m_btnOpenExcel, m_btnSaveAsExcel, m_btnExit};

    m_listMain->setObjectName(QString::number(ids.mainList));
    if (m_listSearch) {
        m_listSearch->setObjectName(QString::number(ids.searchList));
        m_listSearch->hide();
    }

    m_frameTotals = new QGroupBox(this);
    m_frameTotals->setObjectName(QString::number(ids.totalsFrame));
    // Opaque: where it stays in sight over the list, no row shows through.
    m_frameTotals->setAutoFillBackground(true);
    QPalette totals = m_frameTotals->palette();
    totals.setColor(QPalette::Window, qf::SelfPaint::kPageBackground);
    m_frameTotals->setPalette(totals);
    m_staticCountLabel = new CMyTransparentStatic(ids.countLabel.text, this);
    m_staticCountLabel->setObjectName(QString::number(ids.countLabel.id));
    m_staticCount = new CMyTransparentStatic(m_core.Table().countResetText, this);
    m_staticCount->setObjectName(QString::number(ids.count));
    m_staticTotalLabel = new CMyTransparentStatic(ids.totalLabel.text, this);
    m_staticTotalLabel->setObjectName(QString::number(ids.totalLabel.id));
    m_staticTotal = new CMyTransparentStatic(m_core.Table().totalResetText, this);
    m_staticTotal->setObjectName(QString::number(ids.total));
    for (QWidget* totals : {static_cast<QWidget*>(m_frameTotals), static_cast<QWidget*>(m_staticCountLabel),
                            static_cast<QWidget*>(m_staticCount), static_cast<QWidget*>(m_staticTotalLabel),
                            static_cast<QWidget*>(m_staticTotal)})
        totals->setVisible(m_core.Table().showTotals);
    if (!m_core.Table().showAmountTotal) {
        m_staticTotalLabel->hide();
        m_staticTotal->hide();
    }
    m_staticAmountWords = new CMyTransparentStatic(QString(), this);
    m_staticAmountWords->setObjectName(QStringLiteral("m_staticAmountWords"));
    m_staticAmountWords->setVisible(m_core.Table().showAmountWords);
    // A window too small for the form and a usable list scrolls the page;
    // the header stays, opaque, over what scrolls beneath it.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("m_header"));
    m_header->setAutoFillBackground(true);
    QPalette header = m_header->palette();
    header.setColor(QPalette::Window, qf::SelfPaint::kPageBackground);
    m_header->setPalette(header);
    m_scrollPage = new QScrollBar(Qt::Vertical, this);
    m_scrollPage->setObjectName(QStringLiteral("m_scrollPage"));
    m_scrollPage->hide();
    connect(m_scrollPage, &QScrollBar::valueChanged, this, [this] { LayoutPage(); });
    m_scrollPageSideways = new QScrollBar(Qt::Horizontal, this);
    m_scrollPageSideways->setObjectName(QStringLiteral("m_scrollPageSideways"));
    m_scrollPageSideways->hide();
    connect(m_scrollPageSideways, &QScrollBar::valueChanged, this, [this] { LayoutPage(); });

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
    connect(m_listMain, &CListControl::SelectionChanged, this, &CBatchPageDlg::OnMainSelectionChanged);
    if (m_listSearch)
        connect(m_listSearch, &CListControl::SelectionChanged, this, &CBatchPageDlg::OnSearchSelectionChanged);
    for (CListControl* list : {m_listMain, m_listSearch})
        if (list)
            connect(list, &CListControl::WantedWidthChanged, this, &CBatchPageDlg::LayoutPage);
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

QPushButton* CBatchPageDlg::MakeButton(const qf::BatchControl& control, const QString& memberName, QWidget* parent)
{
    QPushButton* button = MakeButton(control.text, control.id, parent);
    if (control.id == 0) {
        button->setObjectName(memberName);
        button->hide();
    }
    return button;
}

void CBatchPageDlg::InitPage()
{
    // The form's limits are read with it (the page has described its fields by now).
    CheckLimits(m_fields);
    // Buttons the page does not offer stay off whatever state the entry is in.
    const qf::BatchPageTable& table = m_core.Table();
    if (!table.newLimitText.isEmpty())
        Document().SetRowLimit(table.recordLimit, table.newLimitText);
    for (QPushButton* b : std::as_const(m_buttonRow)) {
        const int id = b->objectName().toInt();
        if (id == 0 || !(table.hiddenButtons.contains(id) || table.disabledButtons.contains(id)))
            continue;
        if (table.hiddenButtons.contains(id)) {
            b->hide();
            disconnect(b, &QPushButton::clicked, this, nullptr);
        }
        b->setEnabled(false);
        b->installEventFilter(this);
        m_heldOff << b;
    }
    SetUpEntryStates();
    m_core.SetupColumns();
    SetUpBatchList(m_listMain, m_core.Table());
    if (m_listSearch)
        SetUpBatchList(m_listSearch, m_core.Table());
    ResetForm(1);
    LayoutPage();
}

void CBatchPageDlg::SetUpEntryStates()
{
    using S = qf::EntrySlot;
    const qf::BatchPageTable& table = m_core.Table();
    const bool saveEncrypts = table.saveButtonRole == qf::BatchPageTable::SaveButtonRole::EncryptedFile;
    // What every state keeps on: the file buttons on a page whose file
    // buttons stay, the workbook buttons unless they follow the text ones,
    // the encrypted file whatever the entry does.
    const qf::EntrySlots always = (table.fileButtonsStayEnabled ? qf::Slots({S::Files, S::Workbook}) : 0)
        | (!table.workbookButtonsFollowTxt ? qf::SlotBit(S::Workbook) : 0) | (saveEncrypts ? qf::SlotBit(S::Save) : 0);
    const qf::EntrySlots idle = always | qf::Slots({S::New, S::Exit, S::Files, S::Workbook});
    const qf::EntrySlots rows = qf::Slots({S::Delete, S::DeleteAll});
    const qf::EntrySlots entry = always | qf::Slots({S::Ok, S::Cancel, S::Form});
    // 取消 and 删除全部 leave the buttons to the page: an import that closes
    // an open entry keeps them as they stand.
    EntryCommands().SetTable(qf::EntryTable::Of(idle, idle | rows, idle | rows | qf::SlotBit(S::Modify), entry,
                                                entry | qf::Slots({S::Files, S::Workbook}))
                                 .Leading(qf::EntryCommand::Cancel, qf::EntryTable::Next::Stay)
                                 .Leading(qf::EntryCommand::DeleteAll, qf::EntryTable::Next::Stay));
    EntryCommands().SetControls([this] { return SlotControls(); });
    EntryCommands().SetShowRow([this](int row) { ShowListRow(row); });
    // 保存 is offered once a file is chosen; the encrypted file always.
    EntryCommands().SetOffered([this] {
        const bool saveOffered = m_core.SaveEnabled()
            || m_core.Table().saveButtonRole == qf::BatchPageTable::SaveButtonRole::EncryptedFile;
        return saveOffered ? ~qf::EntrySlots(0) : ~qf::SlotBit(qf::EntrySlot::Save);
    });
}

qf::EntryControls CBatchPageDlg::SlotControls() const
{
    using S = qf::EntrySlot;
    qf::EntryControls map = qf::EntryButtons(m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit);
    map[size_t(S::Form)] = EntryControls();
    map[size_t(S::Files)] = {m_btnOpenTxt, m_btnSaveAsTxt};
    map[size_t(S::Save)] = {m_btnSave};
    map[size_t(S::Workbook)] = {m_btnOpenExcel, m_btnSaveAsExcel};
    return map;
}

// ---- page interface ----

void CBatchPageDlg::ResetForm(int clearModified)
{
    EntryCommands().ShowIdle();
    if (m_listMain->GetItemCount() == 0) {
        m_staticAmountWords->clear();
    } else if (isVisible()) {
        m_listMain->setFocus();
    }
    // The unsaved flag is the document's: only a save, a whole import or leaving
    // clears it, so committed rows are never dropped without the question.
    if (clearModified)
        ClearOptionButtons();
    AfterResetForm(clearModified);
    RepaintFrames();
}

qf::LeaveAnswer CBatchPageDlg::AskLeave()
{
    return m_core.AskLeave().Then([this] {
        ClearPage();
        ResetForm(1);
    });
}

bool CBatchPageDlg::ValidateForm(int line, int fromImport)
{
    if (!ReadForm())
        return false;
    qf::BatchRecord record = FormRecord();
    const qf::RecordCheck check =
        CheckListRecord(record.fields, fromImport ? line : m_listMain->GetItemCount(), fromImport != 0);
    RecordToForm(record);
    if (!check.accepted()) {
        ShowRefusal(check);
        return false;
    }
    return true;
}

const qf::FieldTable* CBatchPageDlg::ListFields() const
{
    return &m_core.Table().fields;
}

qf::RecordCheck CBatchPageDlg::CheckListRecord(QStringList& record, int number, bool imported)
{
    qf::BatchRecord checked(m_core.Rules().FieldCountOfRecord());
    for (int f = 0; f < checked.fields.size(); ++f)
        checked[f] = record.value(f);
    const qf::RecordCheck check = m_core.Rules().CheckRecordAndKinds(
        checked, number, m_listMain->GetItemCount(), imported ? qf::RecordSource::Imported : qf::RecordSource::Keyed);
    record = checked.fields;
    return check;
}

qf::FormBuilder& CBatchPageDlg::Form()
{
    if (!m_form)
        m_form = std::make_unique<qf::FormBuilder>(m_core.Table().fields, m_fields, m_formArea);
    return *m_form;
}

qf::BatchRecord CBatchPageDlg::FormRecord() const
{
    qf::BatchRecord record(m_core.Rules().FieldCountOfRecord());
    m_fields.ToRecord(record.fields);
    return record;
}

void CBatchPageDlg::RecordToForm(const qf::BatchRecord& record)
{
    m_fields.FromRecord(record.fields);
}

void CBatchPageDlg::ClearFormFields()
{
    m_fields.Clear();
}

void CBatchPageDlg::FormToRow(int row)
{
    m_core.WriteRecord(row, FormRecord());
    RefreshTotals();
}

void CBatchPageDlg::SetHostDialog(CBaseDialog* host)
{
    m_pHostDialog = host;
}

int CBatchPageDlg::ExportTxt(CListControl* list, QString name, int ask)
{
    return m_core.ExportTxt(list ? list->Model() : nullptr, name, ask != 0);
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
    ClearFormFields();
    m_staticAmountWords->clear();
}

void CBatchPageDlg::ClearPage()
{
    m_core.ClearPage();
    ShowListOfCore();
    ClearFormFields();
    m_staticAmountWords->clear();
    RefreshTotals();
}

void CBatchPageDlg::RepaintFrames()
{
    RepaintBand();
    m_frameTotals->update();
    update();
}

// ---- layout ----
//
// A page is, from the top: the breadcrumb, its form, its buttons (above the
// form on a page they head), the band (a search frame), then its list with
// the totals under it. The list takes the height the window leaves under
// the form, with a bar of its own, and at least its titles and five rows;
// a form too tall for that scrolls in its own frame, and where the window
// holds less still, the page scrolls. The totals stand under the list
// wherever it is, so they never cover a control or a row.

QList<CBatchPageDlg::PlacedButton> CBatchPageDlg::ButtonRows(int width, int* rows, int* right) const
{
    // Each button at least as wide as its text, going on to another row
    // where the page shows less than the row's width.
    QList<PlacedButton> buttons;
    *rows = 1;
    *right = kLeft;
    int x = kLeft;
    for (QPushButton* b : std::as_const(m_buttonRow)) {
        if (b->isHidden()
            && (b->objectName().startsWith(QLatin1String("m_"))
                || m_core.Table().hiddenButtons.contains(b->objectName().toInt())))
            continue; // a role the page lacks or hides
        const int w = std::max(72, qf::SelfPaint::TextWidth(b->font(), b->text()) + 20);
        if (x > kLeft && x + w > kLeft + width) {
            x = kLeft;
            ++*rows;
        }
        buttons.append({b, x, *rows - 1, w});
        x += w + 6;
        *right = std::max(*right, x);
    }
    return buttons;
}

QSize CBatchPageDlg::FormSize(int width) const
{
    // A form whose fields can wrap to fewer a row does, rather than scroll
    // sideways on every Tab; it is as high as its fields need at that width.
    QLayout* form = m_formArea->layout();
    if (!form)
        return QSize(width, FormHeight());
    width = std::max(width, form->totalMinimumSize().width());
    return QSize(width, form->hasHeightForWidth() ? form->totalHeightForWidth(width) : form->totalMinimumSize().height());
}

int CBatchPageDlg::LeastListHeight(int width, int rows) const
{
    // The rows under the titles, and under them the bar a list wider than
    // its room shows.
    int height = rows * kRowHeight + kListTitlesHeight;
    if (m_listMain->WantedWidth() > width)
        height += m_listMain->horizontalScrollBar()->sizeHint().height();
    return height;
}

QSize CBatchPageDlg::TotalsSize() const
{
    // Each text at least as wide as it reads, the total as wide as the
    // largest it can reach.
    int width = 5;
    int height = kTotalsHeight;
    for (const TotalsText& t : TotalsTexts()) {
        width += t.width + t.gap;
        height = std::max(height, t.height + 10);
    }
    return QSize(std::max(350, width), height);
}

QList<CBatchPageDlg::TotalsText> CBatchPageDlg::TotalsTexts() const
{
    QList<TotalsText> texts;
    const auto add = [&texts](QLabel* label, int width, const QString& widest, int gap) {
        const QFont font = label->font();
        width = std::max({width, qf::SelfPaint::TextWidth(font, label->text()) + 4,
                          qf::SelfPaint::TextWidth(font, widest) + 4});
        texts.append({label, width, std::max(20, qf::SelfPaint::LineHeight(font, label->text())), gap});
    };
    add(m_staticCountLabel, 50, QString(), 3);
    add(m_staticCount, 80, QString(), 10);
    add(m_staticTotalLabel, 50, QString(), 10);
    add(m_staticTotal, 130, QStringLiteral("99999999999999900.00"), 12);
    return texts;
}

void CBatchPageDlg::PlaceTotals(int x, int y, const QSize& size)
{
    m_frameTotals->setGeometry(x, y, size.width(), size.height());
    int tx = x + 5;
    for (const TotalsText& t : TotalsTexts()) {
        t.label->setGeometry(tx, y + (size.height() - t.height) / 2, t.width, t.height);
        tx += t.width + t.gap;
    }
}

QPoint CBatchPageDlg::SetPageBars(int range, int wide)
{
    const int shownBottom = height() - (wide > 0 ? kScrollBarWidth : 0);
    for (QScrollBar* bar : {m_scrollPage, m_scrollPageSideways}) {
        const bool down = bar == m_scrollPage;
        const QSignalBlocker quiet(bar);
        bar->setRange(0, down ? range : wide);
        bar->setPageStep(std::max(1, down ? shownBottom - m_headerBottom : width()));
        bar->setSingleStep(kRowHeight);
        bar->setVisible((down ? range : wide) > 0);
        if (down)
            bar->setGeometry(width() - kScrollBarWidth, m_headerBottom, kScrollBarWidth,
                             std::max(0, shownBottom - m_headerBottom));
        else
            bar->setGeometry(0, height() - kScrollBarWidth, std::max(0, width() - (range > 0 ? kScrollBarWidth : 0)),
                             kScrollBarWidth);
    }
    return QPoint(m_scrollPageSideways->value(), m_scrollPage->value());
}

void CBatchPageDlg::LayoutPage()
{
    // The form takes the width the page shows beside its bar; the band and
    // the lists at least the main window's width less the margins.
    int clientWidth = width();
    if (QWidget* frame = qf::MainWindow(); frame && frame->isAncestorOf(this))
        clientWidth = frame->width();
    const int formWidth = std::min(clientWidth - 50, width() - kLeft - kScrollBarWidth - 4);
    const bool buttonsAbove = ButtonsAboveForm();
    const QSize totals = TotalsSize();

    // The page measured with its form's frame of `frameSize`: the button
    // rows, where the form begins, the band's width, how much wider than
    // the window the page is, and where what it shows ends.
    struct Measures {
        QList<PlacedButton> buttons;
        int buttonsHeight;
        int buttonsRight;
        int formTop;
        int bandWidth;
        int wide;
        int shownBottom;
    };
    const auto measure = [&](const QSize& frameSize) {
        Measures m;
        int rows = 1;
        m.buttons = ButtonRows(frameSize.width(), &rows, &m.buttonsRight);
        m.buttonsHeight = rows * kButtonHeight + (rows - 1) * 6;
        m.formTop = buttonsAbove ? kFormTop + m.buttonsHeight + 8 : kFormTop;
        m.bandWidth = std::max({clientWidth - 50, frameSize.width(), BandMinimumWidth()});
        // A form, a band or a button row wider than the window: the page
        // scrolls sideways.
        m.wide = std::max(0, std::max(kLeft + m.bandWidth, m.buttonsRight) + kScrollBarWidth - width());
        m.shownBottom = height() - (m.wide > 0 ? kScrollBarWidth : 0);
        return m;
    };
    // The height the form has where the list keeps its titles and five rows
    // in sight under it: the view less the buttons that follow the form, the
    // band, the list and the totals.
    const auto formRoom = [&](const Measures& m) {
        const int band = LayoutBand(kLeft, 0, m.bandWidth);
        return m.shownBottom - m.formTop - (buttonsAbove ? 8 : 6 + m.buttonsHeight + 8) - band
               - LeastListHeight(m.bandWidth) - kTotalsGap - totals.height() - kBottomMargin;
    };

    // A form taller than that scrolls in its frame, its bar beside the
    // fields, so the list shows at first sight; where the window leaves the
    // form too little for that, the whole page scrolls instead, the form
    // still leaving the list's titles, a row and the totals in sight at
    // first view (it scrolls in its frame where it is taller than that).
    const auto firstViewRoom = [&](const Measures& m) {
        return formRoom(m) + LeastListHeight(m.bandWidth) - LeastListHeight(m.bandWidth, 1);
    };
    QSize form = FormSize(formWidth);
    QSize frameSize = form;
    Measures m = measure(frameSize);
    const int room = formRoom(m);
    const bool fullList = room >= kLeastFormRoom;
    const bool framed = fullList ? form.height() > room
                                 : form.height() > firstViewRoom(m) && firstViewRoom(m) >= kLeastFirstViewFormRoom;
    if (framed) {
        const int bar = m_formFrame->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_formFrame);
        form = FormSize(formWidth - bar);
        frameSize.setWidth(form.width() + bar);
        m = measure(frameSize);
        frameSize.setHeight(fullList ? std::max(kLeastFormRoom, formRoom(m))
                                     : std::max(kLeastFirstViewFormRoom, firstViewRoom(m)));
    }
    m_formFrame->setVerticalScrollBarPolicy(framed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int formTop = m.formTop;
    const int buttonTop = buttonsAbove ? kFormTop : formTop + frameSize.height() + 6;
    const int bandTop = buttonsAbove ? formTop + frameSize.height() + 8 : buttonTop + m.buttonsHeight + 8;
    m_headerBottom = buttonsAbove ? formTop - 4 : kFormTop - 4;

    // A page that scrolls sideways: its list takes the width its columns
    // want, so no second bar scrolls the list sideways under the page's.
    int listWidth = m.bandWidth;
    int wide = m.wide;
    if (wide > 0) {
        for (const CListControl* list : {m_listMain, m_listSearch})
            if (list)
                listWidth = std::max(listWidth, list->WantedWidth());
        wide = std::max(wide, kLeft + listWidth + kScrollBarWidth - width());
    }

    // The list takes what the window leaves under the band and above the
    // totals; a window too short for a usable list scrolls the page.
    const int shownBottom = m.shownBottom;
    const int listTop = LayoutBand(kLeft, bandTop, m.bandWidth);
    const int listHeight =
        std::max(LeastListHeight(listWidth), shownBottom - listTop - kTotalsGap - totals.height() - kBottomMargin);
    const int range = std::max(0, listTop + listHeight + kTotalsGap + totals.height() + kBottomMargin - shownBottom);
    const QPoint scrolled = SetPageBars(range, wide);
    const int dx = -scrolled.x();
    const int dy = -scrolled.y();

    // The header ends where the page's bar begins, so nothing needs
    // scrolling to; a larger font takes a taller line.
    const int headerWidth = width() - (range > 0 ? kScrollBarWidth : 0);
    m_staticBreadcrumb->setGeometry(0, 0, headerWidth, std::max(23, m_staticBreadcrumb->sizeHint().height()));
    m_header->setGeometry(0, 0, headerWidth, m_headerBottom);
    m_formFrame->setGeometry(kLeft + dx, formTop + dy, frameSize.width(), frameSize.height());
    m_formArea->resize(form);
    // Buttons that head the page stay put as it scrolls down, and move
    // sideways with it, so that the last of them can be reached.
    for (const PlacedButton& b : m.buttons)
        b.button->setGeometry(b.x + dx, buttonTop + b.row * (kButtonHeight + 6) + (buttonsAbove ? 0 : dy), b.width,
                              kButtonHeight);
    const int listY = LayoutBand(kLeft + dx, bandTop + dy, m.bandWidth);
    // Where the page scrolls and the list reaches below what it shows, the
    // list ends above the totals at the lower edge, so they are in sight
    // whole without covering a row; it grows as the page scrolls to its end.
    int shownListHeight = listHeight;
    const int totalsTop = shownBottom - kBottomMargin - totals.height();
    if (listY + listHeight + kTotalsGap > totalsTop && totalsTop - kTotalsGap - listY >= LeastListHeight(listWidth, 1))
        shownListHeight = totalsTop - kTotalsGap - listY;
    const QRect listRect(kLeft + dx, listY, listWidth, shownListHeight);
    m_listMain->setGeometry(listRect);
    if (m_listSearch)
        m_listSearch->setGeometry(listRect);
    // The totals under the list, at its right where the page shows it.
    const int shownRight = headerWidth;
    const int totalsX = std::max(kLeft + dx, std::min(kLeft + dx + 400, shownRight - totals.width() - 2));
    PlaceTotals(totalsX, listRect.bottom() + 1 + kTotalsGap, totals);

    // The header covers whatever scrolls under it; the breadcrumb, the
    // buttons that head the page and the bars stay on top.
    m_header->raise();
    m_staticBreadcrumb->raise();
    if (buttonsAbove)
        for (QPushButton* b : std::as_const(m_buttonRow))
            b->raise();
    m_scrollPage->raise();
    m_scrollPageSideways->raise();
}

QList<QWidget*> CBatchPageDlg::TabStops() const
{
    QList<QWidget*> stops = CBaseDialog::TabStops();
    qsizetype lastField = -1;
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (m_formArea->isAncestorOf(stops.at(i)))
            lastField = i;
    if (lastField < 0 || !stops.contains(m_btnOk))
        return stops;
    QWidget* after = stops.at(lastField);
    for (QWidget* b : {static_cast<QWidget*>(m_btnOk), static_cast<QWidget*>(m_btnCancel)}) {
        if (!stops.contains(b))
            continue;
        stops.removeOne(b);
        stops.insert(stops.indexOf(after) + 1, b);
        after = b;
    }
    return stops;
}

void CBatchPageDlg::ScrollToShow(QWidget* control)
{
    // What heads the page (the breadcrumb, buttons above the form) stays
    // put as the page scrolls down; the rest shows between the header and
    // the bars.
    const bool heads = control == m_staticBreadcrumb || (ButtonsAboveForm() && m_buttonRow.contains(control));
    QRect room(0, m_headerBottom,
               width() - (m_scrollPage->isVisible() ? m_scrollPage->width() : 0),
               height() - m_headerBottom - (m_scrollPageSideways->isVisible() ? m_scrollPageSideways->height() : 0));
    ScrollIntoSight(m_scrollPageSideways->isVisible() ? m_scrollPageSideways : nullptr,
                    m_scrollPage->isVisible() && !heads ? m_scrollPage : nullptr,
                    SightOf(control, this, room.width()), room);
}

void CBatchPageDlg::ShowRowInSight(CListControl* list, int row)
{
    if (row < 0)
        return;
    list->EnsureVisible(row);
    if (!m_scrollPage->isVisible())
        return;
    QWidget* rows = list->viewport();
    const int top = list->rowViewportPosition(row);
    const int bottom = top + list->rowHeight(row);
    const int shownTop = rows->mapTo(this, QPoint(0, top)).y();
    const int shownBottom = height() - (m_scrollPageSideways->isVisible() ? m_scrollPageSideways->height() : 0);
    if (top >= 0 && bottom <= rows->height() && shownTop >= m_headerBottom
        && shownTop + (bottom - top) <= shownBottom)
        return;
    // At its end the page shows the list whole, the totals under it.
    m_scrollPage->setValue(m_scrollPage->maximum());
    list->EnsureVisible(row);
}

bool CBatchPageDlg::RunPayeeChooser(CRecableAccountChooseDlg& chooser, const QString& bankKind, const int* payeeType)
{
    if (!ReadForm())
        return false;
    if (*payeeType < 0) {
        qf::Prompt::instance().message(this, QStringLiteral("请选择企业或个人账户类型"), QString());
        return false;
    }
    chooser.SetFilters(bankKind, *payeeType == 0 ? QStringLiteral("企业") : QStringLiteral("个人"));
    return chooser.exec() == QDialog::Accepted;
}

CBankChooseDlg* CBatchPageDlg::RunBankChooser(bool waitForLoad)
{
    // The chooser searches the table only once its load has ended.
    if (waitForLoad && g_bankTableLoading)
        qf::WaitForTableLoad(qf::RefTable::Banks);
    CBankChooseDlg* chooser = qf::TopViewBankChooser();
    if (!chooser || !ReadForm() || chooser->exec() != QDialog::Accepted)
        return nullptr;
    return chooser;
}

bool CBatchPageDlg::RunPayerChooser(QWidget* account, QWidget* name, QWidget* bank)
{
    CPaymentAccountChooseDlg chooser;
    if (chooser.exec() != QDialog::Accepted)
        return false;
    qf::SetControlText(account, chooser.m_strAccount);
    qf::SetControlText(name, chooser.m_strAccountName);
    qf::SetControlText(bank, chooser.m_strBankName);
    return true;
}

qf::PairsLayout* CBatchPageDlg::FormGroup(int id, const QString& title, int most)
{
    return FormPairs(WithId(new QGroupBox(title, m_formArea), id), most);
}

qf::PairsLayout* CBatchPageDlg::FormPairs(QWidget* holder, int most)
{
    // A form wider than the window would swing the view sideways on every
    // Tab: its pairs wrap to fewer a row instead, and what stands beside
    // the group moves below it.
    if (holder != m_formArea) {
        auto* row = new qf::WrapLayout(m_formArea, 6);
        row->addWidget(holder);
    }
    auto* pairs = new qf::PairsLayout(holder);
    pairs->setContentsMargins(6, 2, 6, 2);
    pairs->setSpacings(6, 4);
    pairs->setMostPairsARow(most);
    return pairs;
}

int CBatchPageDlg::FormHeight() const
{
    return std::max(m_formHeight, kFormHeight);
}

CListControl* CBatchPageDlg::ListInUse() const
{
    return m_core.SearchShown() ? m_listSearch : m_listMain;
}

// ---- helpers ----

void CBatchPageDlg::ShowRefusal(const qf::RecordCheck& check)
{
    qf::Prompt::instance().message(this, check.message, check.titleCaption ? QString() : kCaption);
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
    const bool search = m_core.SearchShown() && m_listSearch;
    if (m_listSearch)
        m_listSearch->setVisible(search);
    m_listMain->setVisible(!search);
}

void CBatchPageDlg::SelectRow(CListControl* list, int row)
{
    list->ClearSelection();
    list->SetItemSelected(row, true);
    list->EnsureVisible(row);
}

// ---- entry ----

void CBatchPageDlg::OnNew()
{
    if (!MayAddRow())
        return;
    ClearOptionButtons();
    ClearForm();
    const int row = m_core.BeginNewRecord();
    RepaintFrames();
    SelectRow(m_listMain, row);
    m_listMain->setFocus();
    RefreshTotals();
    AfterNew();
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
    SelectRow(m_listMain, result.row);
    ResetForm(1);
    EntryCommands().Show(qf::EntryState::Chosen);
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
    RepaintFrames();
    UpdateAmountWords();
    RefreshTotals();
    AfterCommit();
    // The record written shows whole, its amount too.
    ShowRowInSight(m_listMain, result.row);
}

void CBatchPageDlg::OnCancelEntry()
{
    ClearOptionButtons();
    // The page's reset comes before an edited row is shown again, so the
    // row's choices are not reset to their defaults after it.
    m_core.CancelEntry([this] {
        ResetForm(1);
        EntryCommands().Show(m_core.CommittedRowCount() > 0 ? qf::EntryState::Chosen : qf::EntryState::Empty);
        EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
        if (m_core.Table().cancelClearsForm)
            ClearForm();
    });
    RepaintFrames();
    RefreshTotals();
    AfterCancelEntry();
}

void CBatchPageDlg::OnModify()
{
    CListControl* list = ListInUse();
    const int row = list->GetFirstSelected();
    // The entry shows the row in the form (ShowListRow).
    if (!m_core.BeginEdit(row))
        return;
    AfterModify();
    RepaintFrames();
    list->setFocus();
}

void CBatchPageDlg::OnDelete()
{
    // Every row selected in the list in use (the found rows, with their
    // twins, while a search shows them) where several may be selected.
    bool deleted = false;
    if (m_core.Table().multiSelect) {
        QList<int> rows;
        for (int shown : ListInUse()->GetSelectedRows())
            rows << Document().RowOfShown(shown);
        deleted = m_core.DeleteRows(rows);
    } else {
        deleted = m_core.DeleteSelected(ListInUse()->GetFirstSelected());
    }
    if (!deleted)
        return;
    ResetForm(1);
    RepaintFrames();
    RefreshTotals();
    AfterDelete();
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
    const qf::BatchPageTable& table = m_core.Table();
    if (m_core.Modifying()) {
        // Another row selected while 修改 is open: the form keeps the edited
        // row's texts and 确定 writes them into the row 修改 opened on. A
        // page whose edit ends there gives it up, nothing of it written.
        if (!table.selectionAbandonsEdit)
            return;
        m_core.CancelEntry();
    }
    ResetForm(0);
    if (table.selectionClearsForm)
        ClearForm();
    const int row = list->GetFirstSelected();
    if (row >= 0) {
        EntryCommands().ShowChosen();
        RecordToForm(m_core.RecordOfRow(row));
        UpdateAmountWords();
    }
    RepaintFrames();
}

void CBatchPageDlg::ShowListRow(int row)
{
    const qf::BatchPageTable& table = m_core.Table();
    const bool editing = m_core.Modifying();
    // A page whose 取消 empties the form keeps it empty.
    if (!editing && table.cancelClearsForm)
        return;
    if (table.selectionClearsForm)
        ClearFormFields();
    const qf::BatchRecord record = m_core.Rules().RowToRecord(Document().RowTexts(row));
    RecordToForm(record);
    if (editing)
        SetTypeFromRecord(record);
    UpdateAmountWords();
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
    if (textImport && result != qf::BatchPageCore::kImportCancelled)
        EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
    if (result < 0) {
        // An import started during an entry has closed it, read or not: its
        // fields and 确定 go off with it; a save the import offered stays.
        if (Document().Idle()) {
            const bool saveLit = m_btnSave->isEnabled();
            ResetForm(0);
            if (saveLit)
                EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
        }
        return;
    }
    ResetForm(0);
    // An import that refused every line leaves no row to modify.
    EntryCommands().Show(m_listMain->GetItemCount() > 0 ? qf::EntryState::Chosen : qf::EntryState::Empty);
    if (textImport && m_core.Table().openEnablesSave)
        EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
    if (!textImport && m_listMain->GetItemCount() > 0) {
        SelectRow(m_listMain, 0);
        m_listMain->setFocus();
    }
    RepaintFrames();
}

void CBatchPageDlg::OnOpenTxt()
{
    if (!SettleEntry())
        return;
    AfterImport(m_core.OpenTxt(), true);
}

void CBatchPageDlg::OnOpenExcel()
{
    if (!SettleEntry())
        return;
    AfterImport(m_core.OpenExcel(), false);
}

void CBatchPageDlg::OnSaveAsTxt()
{
    if (!SettleEntry())
        return;
    const bool wasEnabled = m_core.SaveEnabled();
    const QString before = m_core.SavePath();
    const int written = m_core.SaveAsTxt();
    // 保存 comes on once the user has confirmed a file, written or not.
    if (written || m_core.SavePath() != before || (m_core.SaveEnabled() && !wasEnabled))
        EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
    RepaintFrames();
}

void CBatchPageDlg::OnSave()
{
    if (!SettleEntry())
        return;
    m_core.Save();
}

void CBatchPageDlg::OnSaveAsExcel()
{
    if (!SettleEntry())
        return;
    m_core.SaveAsExcel();
    RepaintFrames();
}

// ---- window ----

void CBatchPageDlg::showEvent(QShowEvent* event)
{
    // The amount in words has the room of the longest from the start, so
    // the form does not move when it appears.
    const QFont words = m_staticAmountWords->font();
    m_staticAmountWords->setMinimumSize(qf::SelfPaint::TextWidth(words, qf::LongestChineseCapital()) + 4,
                                        qf::SelfPaint::LineHeight(words));
    CBaseDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (parentWidget() && !isWindow())
        setGeometry(parentWidget()->rect());
    ResetForm(1);
    // A page opens at its top, whatever it showed when it was left.
    for (QScrollBar* bar : {m_scrollPage, m_scrollPageSideways}) {
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
    m_formFrame->verticalScrollBar()->setValue(0);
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

void CBatchPageDlg::wheelEvent(QWheelEvent* event)
{
    // The wheel over the form scrolls a page that is taller than its window.
    if (m_scrollPage->isVisible())
        QCoreApplication::sendEvent(m_scrollPage, event);
    else
        CBaseDialog::wheelEvent(event);
}

bool CBatchPageDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && m_heldOff.contains(button) && button->isEnabled())
            button->setEnabled(false);
        return false;
    }
    // During an entry the selection cannot be moved with the mouse.
    if (watched == m_listMain->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && (m_core.Modifying() || m_core.EntryOpen()))
        return true;
    return CBaseDialog::eventFilter(watched, event);
}
