/*
 * Builds a single-record entry page from a SingleEntryTable: a grid of fields with look-up
 * buttons, command buttons two to a row, a search row, and two lists (the batch's records and a
 * search's results) over count and amount totals. The form and m_record (one text per field) pass
 * through m_form both ways: TakeForm reads the controls into the record, and ShowForm writes the
 * record back and refreshes the amount in words. EntryCommands() enables buttons, lists and form
 * controls by entry state, and Document() holds the rows, the search view and whether the list is
 * saved. Commands, imports, exports, roster look-ups and the search each move texts through the
 * record, then the document, then the totals.
 */
#include "payment_pages/CSingleEntryPage.h"

#include "framework/AmountWords.h"
#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/DefaultListFiles.h"
#include "framework/ExcelList.h"
#include "framework/FileFieldChecks.h"
#include "framework/FilteredLineEdit.h"
#include "framework/ListHelpers.h"
#include "framework/PrintListCtrl.h"
#include "framework/ShellLink.h"
#include "framework/TextChecks.h"
#include "framework/UnsavedQuestion.h"
#include "payment_pages/FocusFill.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Used for the save offered before a text import and for 导出文本 when the export writes nothing.
const QString kExportFailed = QStringLiteral("导出文本文件失败");
// %1 is the count of rows the search shows and %2 the committed rows of the batch; for example, 3
// found of 10 reads 查找到的3条记录（全部共10条）.
const QString kFoundRowsQuestion =
    QStringLiteral("当前列表为查找结果，将只导出查找到的%1条记录（全部共%2条），是否继续？");
// ExcelWrittenText and OnExportTxt fill it with the shown count; without a search view they tell
// no count.
const QString kFoundRowsWritten = QStringLiteral("已导出查找到的%1条记录");

// The command buttons, in pairs from the top.
struct CommandButton {
    int id;
    const char* text;
};
// Laid out in this order, index at going to row at/2 and column at%2: 新增 and 确定 share row 0, and
// 退出 and 添加到名册 (indexes 10 and 11) share row 5; the roster-list button then takes row 6 across
// both columns.
constexpr CommandButton kCommands[] = {
    {1125, "新增"},     {1126, "确定"},     {1127, "修改"},      {1128, "取消"},     {1129, "删除"},
    {1130, "打印"},     {1131, "导入文本"}, {1132, "导出文本"},  {1133, "导入Excel"}, {1134, "导出Excel"},
    {1135, "退出"},     {1143, "添加到名册"},
};
constexpr int kFirstEntryCommand = 1125;
constexpr int kLastEntryCommand = 1134;
// Enabled with a list in front of the user: after 确定, an import, a change of a list item.
const QList<int> kRowCommands{1127, 1130, 1129, 1132, 1134};
const QList<int> kBrowseCommands{1125, 1131, 1133};

QString message(QWidget* parent, const QString& text)
{
    qf::Prompt::instance().message(parent, text);
    return text;
}

} // namespace

// A default-constructed SingleEntryControlIds holds the engine's numbers, so the member whose
// default equals engineId is found, and this object's value of that same member is returned; a
// number that no listed member holds by default comes back unchanged.
int SingleEntryControlIds::Of(int engineId) const
{
    using Ids = SingleEntryControlIds;
    static const Ids engine;
    // Each control member is listed here; only a listed member is mapped by Of.
    static constexpr int Ids::* members[] = {
        &Ids::btnNew,       &Ids::btnOk,        &Ids::btnModify,      &Ids::btnCancel,      &Ids::btnDelete,
        &Ids::btnPrint,     &Ids::btnImportTxt, &Ids::btnExportTxt,   &Ids::btnImportExcel, &Ids::btnExportExcel,
        &Ids::btnExit,      &Ids::btnAddToRoster, &Ids::btnRoster,    &Ids::radioAccount,   &Ids::radioName,
        &Ids::radioAmount,  &Ids::editSearch,   &Ids::editLower,      &Ids::labelTo,        &Ids::editUpper,
        &Ids::radioExact,   &Ids::radioPartial, &Ids::btnFind,        &Ids::btnBack,        &Ids::totalCount,
        &Ids::totalSum,     &Ids::recordList,   &Ids::resultList,
    };
    for (int Ids::* member : members) {
        if (engine.*member == engineId)
            return this->*member;
    }
    return engineId;
}

// The row-number heading comes first, then the list table's headings, matching the columns
// buildLists lays out.
QStringList SingleEntryTable::Headers() const
{
    return QStringList{QStringLiteral("序号")} + listFields.Headings();
}

// m_printer defaults to qf::PrintListCtrl; OnPrint only calls it when it is set.
CSingleEntryPage::CSingleEntryPage(const SingleEntryTable& table, QWidget* parent)
    : CBaseDialog(table.templateId, parent), m_table(table), m_printer(
                                                                 [](CListControl* list, const QString& title) {
                                                                     return qf::PrintListCtrl(list, title);
                                                                 })
{
    setObjectName(table.className);
    // Sized before buildForm, because makeControl writes a choice field's first entry into
    // m_record[field.field].
    m_record = QStringList(table.listFields.FieldCount());
    // buildForm sets the page's vertical layout; buildLists adds the lists and totals to that same
    // layout, so the order is fixed.
    buildForm();
    buildLists();
    // The document works on the two lists' models, so they must exist before any command adds,
    // finds or shows rows.
    Document().SetLists(m_listRecords->Model(), m_listResults->Model());
    setUpEntryCommands();
    setTotals(QStringLiteral("0"), QStringLiteral("0.00"));
    // Starts in the empty state with the search reset and every field that a reset clears emptied.
    ResetForm(1);
}

CSingleEntryPage::~CSingleEntryPage() = default;

// Each field gets a row: its label, its control, then a look-up button or a hint in column 2. The
// amount field gets an extra row for its words. The command grid sits beside the field group, and
// the search group goes below both.
void CSingleEntryPage::buildForm()
{
    auto* group = new QGroupBox(m_table.groupTitle, this);
    auto* grid = new QGridLayout(group);
    // A button the page numbers itself (a look-up), kept under its number.
    auto addButton = [this](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        m_buttons.insert(id, b);
        return b;
    };
    // A button every page has, kept under the engine's number.
    auto addCommand = [this, addButton](int engineId, const QString& text) {
        QPushButton* b = addButton(engineId, text);
        // The button stays in m_buttons under the engine number, which the handlers and
        // setUpEntryCommands look up, while its object name becomes the page's own number.
        b->setObjectName(QString::number(m_table.ids.Of(engineId)));
        return b;
    };
    for (const EntryField& field : m_table.fields) {
        const int row = grid->rowCount();
        // field.field is the record index; the control's label and kind come from the list column
        // that shows this field.
        const qf::FieldColumn& column = m_table.listFields.ColumnShowing(field.field);
        auto* label = new QLabel(column.label, group);
        if (field.labelId)
            label->setObjectName(QString::number(field.labelId));
        grid->addWidget(label, row, 0);
        QWidget* control = makeControl(field, column, group);
        // Named by its column's control number, so FieldControl and the names of other controls
        // stay tied to the list table.
        control->setObjectName(QString::number(column.control));
        // A box's edit part is the field's edit too: what is typed goes there.
        if (auto* box = qobject_cast<QComboBox*>(control); box && box->lineEdit())
            box->lineEdit()->setObjectName(control->objectName());
        grid->addWidget(control, row, 1);
        addFormField(field, control);
        if (field.lookupId) {
            // The bank query is used only when the table provides one and the look-up number is
            // the one set for it; every other look-up button searches the roster.
            const bool bankQuery = field.lookupId == m_table.bankQueryId && m_table.bankQuery;
            QPushButton* b = addButton(field.lookupId, bankQuery ? m_table.bankQueryText : m_table.lookupText);
            if (bankQuery)
                connect(b, &QPushButton::clicked, this, [this] { OnBankQuery(); });
            else
                connect(b, &QPushButton::clicked, this, [this, field] { rosterLookup(field); });
            grid->addWidget(b, row, 2);
        }
        if (!field.hint.isEmpty())
            grid->addWidget(new QLabel(field.hint, group), row, 2);
        // The words label exists only on a page with this amount field; showAmountWords does
        // nothing while m_labelWords is null.
        if (field.field == m_table.amountField) {
            const int wordsRow = grid->rowCount();
            grid->addWidget(new QLabel(m_table.amountWordsLabel, group), wordsRow, 0);
            m_labelWords = new QLabel(group);
            m_labelWords->setObjectName(QString::number(m_table.amountWordsId));
            grid->addWidget(m_labelWords, wordsRow, 1);
        }
    }

    auto* commands = new QGridLayout;
    int at = 0;
    for (const CommandButton& c : kCommands) {
        commands->addWidget(addCommand(c.id, QString::fromUtf8(c.text)), at / 2, at % 2);
        ++at;
    }
    // Spans both columns of the row after the last pair; stretching the row below it keeps the
    // buttons at the top.
    commands->addWidget(addCommand(1136, m_table.rosterButtonText), at / 2, 0, 1, 2);
    commands->setRowStretch(at / 2 + 1, 1);
    // Engine numbers to handlers; m_buttons.value gives null for a number never added, and each
    // number listed here has a button made above.
    const std::pair<int, void (CSingleEntryPage::*)()> handlers[] = {
        {1125, &CSingleEntryPage::OnNew},        {1126, &CSingleEntryPage::OnOK},
        {1127, &CSingleEntryPage::OnModify},     {1128, &CSingleEntryPage::OnCancel},
        {1129, &CSingleEntryPage::OnDelete},     {1130, &CSingleEntryPage::OnPrint},
        {1131, &CSingleEntryPage::OnImportTxt},  {1132, &CSingleEntryPage::OnExportTxt},
        {1133, &CSingleEntryPage::OnImportExcel}, {1134, &CSingleEntryPage::OnExportExcel},
        {1135, &CSingleEntryPage::OnExit},       {1143, &CSingleEntryPage::OnAddToRoster},
        {1136, &CSingleEntryPage::OnOpenRosterList},
    };
    for (const auto& [id, handler] : handlers)
        connect(m_buttons.value(id), &QAbstractButton::clicked, this, [this, handler = handler] { (this->*handler)(); });

    auto* top = new QHBoxLayout;
    top->addWidget(group, 3);
    top->addLayout(commands, 1);

    // The search group.
    auto* search = new QGroupBox(QStringLiteral("查询"), this);
    auto* searchRow = new QHBoxLayout(search);
    auto radio = [this, searchRow](int id, const QString& text) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QString::number(m_table.ids.Of(id)));
        searchRow->addWidget(r);
        return r;
    };
    auto* columnGroup = new QButtonGroup(this);
    const char* const columnTexts[] = {"账号", "名称", "金额"};
    // Numbers 1116 to 1118 are the account, name and amount columns. Choosing one empties the
    // search text, whereas the exact and partial buttons keep it.
    for (int i = 0; i < 3; ++i) {
        m_radioColumn[i] = radio(1116 + i, QString::fromUtf8(columnTexts[i]));
        columnGroup->addButton(m_radioColumn[i]);
        connect(m_radioColumn[i], &QRadioButton::clicked, this, [this] { updateSearchControls(true); });
    }
    auto edit = [this, searchRow](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(m_table.ids.Of(id)));
        searchRow->addWidget(e);
        return e;
    };
    m_editSearch = edit(1119);
    m_editLower = edit(1120);
    m_labelTo = new QLabel(QStringLiteral("至"), this);
    m_labelTo->setObjectName(QString::number(m_table.ids.labelTo));
    searchRow->addWidget(m_labelTo);
    m_editUpper = edit(1122);
    auto* matchGroup = new QButtonGroup(this);
    m_radioExact = radio(1123, QStringLiteral("精确搜索"));
    m_radioPartial = radio(1124, QStringLiteral("模糊搜索"));
    matchGroup->addButton(m_radioExact);
    matchGroup->addButton(m_radioPartial);
    connect(m_radioExact, &QRadioButton::clicked, this, [this] { updateSearchControls(false); });
    connect(m_radioPartial, &QRadioButton::clicked, this, [this] { updateSearchControls(false); });
    // Kept in m_buttons under 1137 and 1138 like the other commands, but connected here directly.
    QPushButton* find = addCommand(1137, QStringLiteral("查找"));
    QPushButton* back = addCommand(1138, QStringLiteral("返回"));
    searchRow->addWidget(find);
    searchRow->addWidget(back);
    connect(find, &QPushButton::clicked, this, &CSingleEntryPage::OnSearch);
    connect(back, &QPushButton::clicked, this, &CSingleEntryPage::OnBack);
    // An open entry is settled before 查找 or 返回 acts, as it is for a click in the lists.
    EntryCommands().SettleBefore({find, back});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(search);
}

void CSingleEntryPage::buildLists()
{
    // The layout buildForm set on the page; the cast assumes buildForm ran first.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Both lists get the same columns (row number, then the list table's columns with their
    // widths), so a row index in one matches a column in the other.
    auto makeList = [this, layout](int id) {
        auto* list = new CListControl(this);
        list->setObjectName(QString::number(m_table.ids.Of(id)));
        list->SetSingleSelection(false);
        QStringList headings{QStringLiteral("序号")};
        QList<int> widths{m_table.numberWidth};
        for (const qf::FieldColumn& column : m_table.listFields.Columns()) {
            headings << column.heading;
            widths << column.width;
        }
        list->InsertColumns(0, headings, widths);
        list->horizontalHeader()->setStretchLastSection(true);
        list->horizontalHeader()->setSectionsMovable(true);
        connect(list, &CListControl::SelectionChanged, this, [this, list] { listSelectionChanged(list); });
        layout->addWidget(list, 1);
        return list;
    };
    m_listRecords = makeList(1141);
    m_listResults = makeList(1142);
    // Only the records list shows until OnSearch swaps them.
    m_listResults->hide();
    // A row chosen in either list puts it into the form: an open entry is
    // settled first (确定 keeps it checked, 放弃 drops it, 取消 stays in it
    // with the selection as it was), never ended in silence.
    EntryCommands().SettleBefore({m_listRecords, m_listResults});

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    m_labelCount = new QLabel(this);
    m_labelCount->setObjectName(QString::number(m_table.ids.totalCount));
    m_labelSum = new QLabel(this);
    m_labelSum->setObjectName(QString::number(m_table.ids.totalSum));
    totals->addWidget(new QLabel(QStringLiteral("总笔数："), this));
    totals->addWidget(m_labelCount);
    totals->addWidget(new QLabel(QStringLiteral("总金额："), this));
    totals->addWidget(m_labelSum);
    layout->addLayout(totals);
}

QAbstractButton* CSingleEntryPage::button(int id) const
{
    // Null for a number that has no button.
    return m_buttons.value(id);
}

// A plain Form field whose column is a fixed choice; makeControl gives it a non-editable box
// holding the codec's shown texts.
bool CSingleEntryPage::isChoiceList(const EntryField& field) const
{
    return field.kind == EntryField::Form
        && m_table.listFields.ColumnShowing(field.field).formKind == qf::FormFields::Kind::Choice;
}

// The field's kind decides first. Only a Form field falls through to its column's form kind: an
// amount edit, a fixed choice box, or a plain edit limited by the column.
QWidget* CSingleEntryPage::makeControl(const EntryField& field, const qf::FieldColumn& column, QWidget* group)
{
    using K = qf::FormFields::Kind;
    auto editableBox = [group] {
        auto* box = new QComboBox(group);
        box->setEditable(true);
        // What is typed into the box never becomes one of its entries.
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    switch (field.kind) {
    case EntryField::Combo:
    case EntryField::Purpose: {
        QComboBox* box = editableBox();
        if (column.formKind == K::Digits) {
            // Its edit part takes what the field's kind takes.
            auto* edit = new qf::PlainLineEdit(box);
            edit->SetDigitsOnly(column.rule.idNumberChars, qf::DigitsMessage(column, column.MessageName()));
            box->setLineEdit(edit);
        }
        if (field.kind == EntryField::Purpose)
            FillSortedComboBox(box, m_table.purposes);
        // Only a combo that is a roster key fills the form from the roster when one of its entries
        // is activated.
        if (rosterKey(field))
            connect(box, &QComboBox::activated, this,
                    [this, field, box](int index) { rosterPick(field, box->itemText(index)); });
        return box;
    }
    case EntryField::BankName: {
        QComboBox* box = editableBox();
        // When the table gives a source, the bank names are refilled each time the box takes
        // focus.
        if (m_table.bankNames)
            qf::RefillOnFocus(box, m_table.bankNames);
        // A chosen bank name looks up its bank number into the record.
        connect(box, &QComboBox::activated, this, [this, box](int index) { bankNameChosen(box->itemText(index)); });
        return box;
    }
    case EntryField::MyEdit: {
        auto* edit = new CMyEdit(group);
        qf::LimitTyping(edit, column);
        return edit;
    }
    case EntryField::Form:
        break;
    }
    if (column.formKind == K::Amount) {
        auto* edit = new CAmountEdit(group);
        // A paste that is no amount is refused as 确定 refuses it.
        for (const qf::CheckStep& step : m_table.checks)
            if (step.kind == qf::CheckStep::Amount && step.field == field.field)
                edit->SetRefusal(step.texts.value(1));
        connect(edit, &QLineEdit::textChanged, this, [this] { showAmountWords(); });
        // eventFilter receives this edit's focus-out to normalise the amount when the table asks
        // for it.
        edit->installEventFilter(this);
        return edit;
    }
    if (column.formKind == K::Choice) {
        auto* box = new QComboBox(group);
        box->addItems(column.codec.ShownTexts());
        // The record starts with the box's first entry, which the clear also selects, so form and
        // record agree from the start.
        m_record[field.field] = box->itemText(0);
        return box;
    }
    auto* edit = new qf::PlainLineEdit(group);
    qf::LimitTyping(edit, column);
    return edit;
}

// Registers the control with m_form so that TakeForm and ShowForm move its text; a choice list
// gets its own read, write and clear, and a purposes box its own clear.
void CSingleEntryPage::addFormField(const EntryField& field, QWidget* control)
{
    if (isChoiceList(field)) {
        // A list shows none of its entries for a text it lacks (a file's):
        // until the user chooses one, the record keeps that text.
        auto* box = static_cast<QComboBox*>(control);
        // Shared by the three lambdas: the last text written, returned while the box has no
        // current entry. For example, a file's text that the box lacks is read back unchanged.
        auto shown = std::make_shared<QString>();
        m_form.Custom(
            field.field, box,
            [box, shown] { return box->currentIndex() >= 0 ? box->currentText() : *shown; },
            [box, shown](const QString& text) {
                *shown = text;
                qf::SetControlText(box, text);
            },
            [box, shown] {
                shown->clear();
                box->setCurrentIndex(0);
            });
        return;
    }
    // The purposes' box is cleared to its first entry.
    std::function<void()> clear;
    if (field.kind == EntryField::Purpose) {
        auto* box = static_cast<QComboBox*>(control);
        clear = [box] { qf::SetControlText(box, box->itemText(0)); };
    }
    m_form.Shown(field.field, control, std::move(clear));
}

// The document decides: the results list while a search view is shown, otherwise the records list.
CListControl* CSingleEntryPage::CurrentList() const
{
    return Document().SearchShown() ? m_listResults : m_listRecords;
}

QString CSingleEntryPage::RosterPath() const
{
    // Empty when the table gives no roster path.
    return m_table.rosterPath ? m_table.rosterPath() : QString();
}

// --- the form -------------------------------------------------------------

void CSingleEntryPage::TakeForm()
{
    m_form.ToRecord(m_record);
}

void CSingleEntryPage::ShowForm()
{
    m_form.FromRecord(m_record);
    showAmountWords();
}

void CSingleEntryPage::showAmountWords()
{
    if (m_labelWords)
        m_labelWords->setText(qf::ChineseCapitalOf(qf::ControlText(FieldControl(m_table.amountField))));
}

// Clears only the fields the table marks as cleared by 新增 (byNew) or by a reset. With keepPurpose,
// a purpose or choice-list field keeps its text; an import with importKeepsPurpose, for example,
// keeps the chosen purpose.
void CSingleEntryPage::clearFields(bool byNew, bool keepPurpose)
{
    // The fields that are not cleared show the record's texts.
    ShowForm();
    m_form.Clear([this, byNew, keepPurpose](int fieldNumber) {
        for (const EntryField& field : m_table.fields) {
            if (field.field != fieldNumber)
                continue;
            const bool choice = field.kind == EntryField::Purpose || isChoiceList(field);
            return (byNew ? field.clearedByNew : field.clearedByReset) && !(choice && keepPurpose);
        }
        // A field number not in m_table.fields is never cleared.
        return false;
    });
    // The record takes the cleared form, so a later ShowForm does not bring back the old texts.
    TakeForm();
    showAmountWords();
}

void CSingleEntryPage::setUpEntryCommands()
{
    using S = qf::EntrySlot;
    // Listed: a list in front of the user with no row chosen.
    const qf::EntrySlots browse = qf::Slots({S::New, S::Files, S::List});
    // browse enables 新增, the imports and the lists; listed adds print and the exports; the third
    // set adds 修改 and 删除 for a chosen row.
    const qf::EntrySlots listed = browse | qf::SlotBit(S::Export);
    const qf::EntrySlots entry = qf::Slots({S::Ok, S::Cancel, S::Form});
    // With modifyDisablesLists the lists are left out of the fifth set, so a 修改 in progress locks
    // them; the fourth set keeps them live during an entry.
    const qf::EntrySlots editing = entry | (m_table.modifyDisablesLists ? 0 : qf::SlotBit(S::List));
    // 删除 leaves the buttons to the selection that follows it.
    EntryCommands().SetTable(qf::EntryTable::Of(browse, listed, listed | qf::Slots({S::Modify, S::Delete}),
                                                entry | qf::SlotBit(S::List), editing)
                                 .Leading(qf::EntryCommand::Delete, qf::EntryTable::Next::Stay));
    // Built when asked. The form slot gets each registered field's control, and with a bank query
    // also its button.
    EntryCommands().SetControls([this] {
        qf::EntryControls map;
        map[size_t(S::New)] = {button(1125)};
        map[size_t(S::Ok)] = {button(1126)};
        map[size_t(S::Modify)] = {button(1127)};
        map[size_t(S::Cancel)] = {button(1128)};
        map[size_t(S::Delete)] = {button(1129)};
        map[size_t(S::Export)] = {button(1130), button(1132), button(1134)};
        map[size_t(S::Files)] = {button(1131), button(1133)};
        map[size_t(S::List)] = {m_listRecords, m_listResults};
        for (const qf::FormFields::Field& field : m_form.All())
            map[size_t(S::Form)] << field.control;
        if (m_table.bankQuery)
            map[size_t(S::Form)] << button(m_table.bankQueryId);
        return map;
    });
    // Showing a row puts the document's texts for it into the record through the list table, then
    // into the form.
    EntryCommands().SetShowRow([this](int row) {
        m_table.listFields.RowIntoRecord(Document().RowTexts(row), m_record);
        ShowForm();
    });
}

void CSingleEntryPage::setTotals(const QString& count, const QString& sum)
{
    // Kept as texts as well as shown in the labels.
    m_totalCount = count;
    m_totalAmount = sum;
    m_labelCount->setText(count);
    m_labelSum->setText(sum);
}

void CSingleEntryPage::UpdateTotals()
{
    QString count, sum;
    // Count and sum of the amount column over the list on show, so a search view's totals cover
    // only the rows found.
    qf::SumListColumn(&sum, CurrentList(), m_table.ColumnOf(m_table.amountField), &count);
    setTotals(count, sum);
}

// --- the page interface ---------------------------------------------------

void CSingleEntryPage::ResetForm(int clearFields_)
{
    // The empty state and a reset search always follow; a nonzero argument also clears the fields
    // that a reset clears.
    EntryCommands().Show(qf::EntryState::Empty);
    resetSearch();
    if (clearFields_)
        clearFields(false);
}

bool CSingleEntryPage::ValidateForm(int recordNo, int mode)
{
    // mode 0 is keyed input, and any other mode checks as imported; recordNo goes into the check's
    // wording.
    const qf::RecordCheck check = CheckListRecord(m_record, recordNo, mode != 0);
    // Keyed input shows what was trimmed and padded.
    if (mode == 0)
        ShowForm();
    if (check.accepted())
        return true;
    message(this, check.message);
    // Only keyed input moves focus to the failing field; an import reports the message alone.
    if (QWidget* control = mode == 0 ? FieldControl(check.field) : nullptr)
        control->setFocus();
    return false;
}

qf::RecordCheck CSingleEntryPage::CheckListRecord(QStringList& record, int number, bool imported)
{
    if (imported) {
        // The imports hand a coded field as the file holds it ("00"); one
        // its codec cannot read stays for the checks to refuse.
        for (const qf::FieldColumn& column : m_table.listFields.Columns()) {
            if (const std::optional<QString> text = column.codec.ReadTxt(record.value(column.field)))
                record[column.field] = *text;
        }
    }
    // A record is taken from a text file or a workbook only where 确定 takes
    // it; a workbook cell may also hold what a text line cannot ('|' or a
    // line break), which the check refuses.
    const qf::CheckFailure failure =
        qf::CheckRecord(m_table.listFields, m_table.checks, record,
                        imported ? qf::CheckWording::Imported : qf::CheckWording::Keyed, number, true);
    // Refusals are told under the application's title.
    return {failure.message, failure.field, true};
}

void CSingleEntryPage::FormToRow(int row)
{
    // The empty first text sits where the row number goes; mid(1) drops it, and SetRow receives
    // the field texts from column 1.
    QStringList texts{QString()};
    m_table.listFields.RecordToRow(m_record, texts);
    Document().SetRow(row, texts.mid(1), 1);
}

void CSingleEntryPage::SetHostDialog(CBaseDialog* host)
{
    m_host = host;
}

int CSingleEntryPage::OnAccountChosen(CListControl* rosterList)
{
    // -1 without a roster list; otherwise 0 after every ticked row has become a record.
    if (!rosterList)
        return -1;
    TakeForm();
    // The form is emptied: an entry still open ends.
    Document().CancelEntry();
    ResetForm(1);
    EntryCommands().Show(qf::EntryState::Listed);
    if (m_table.choiceShowsHost && m_host)
        m_host->show();
    // Each ticked entry is a new record of the batch (and of the search
    // view, when one is shown), as 新增 and 确定 make it.
    for (int r = 0; r < rosterList->GetItemCount(); ++r) {
        if (!rosterList->GetCheck(r))
            continue;
        // The roster row's texts go into the record through the roster's field table, and the
        // commit adds it to the records list and to the results list when a search shows.
        m_table.rosterFields.RowIntoRecord(rosterList->Model()->RowTexts(r), m_record);
        qf::CommitFormToList(this, m_listRecords, m_listResults);
    }
    // Rows chosen are no row the user picked in the list.
    EntryCommands().Show(qf::EntryState::Listed);
    UpdateTotals();
    return 0;
}

void CSingleEntryPage::ClearPage()
{
    // Empties the document and goes back to the records list with zero totals. The range edits are
    // emptied, but the search buttons are not reset.
    Document().Clear();
    m_listResults->hide();
    m_listRecords->show();
    setTotals(QStringLiteral("0"), QStringLiteral("0.00"));
    m_editLower->clear();
    m_editUpper->clear();
    clearFields(false);
}

void CSingleEntryPage::RememberListFile(const QString& path, qf::RememberedFile::Origin origin, int leftOut)
{
    // Only a file chosen in a save dialog reaches the base dialog; any other origin only sets
    // m_importTook, which afterImport reads. Path and left-out count are kept in both cases.
    if (origin == qf::RememberedFile::Origin::SaveDialog)
        CBaseDialog::RememberListFile(path, origin, leftOut);
    else
        m_importTook = true;
    m_importPath = path;
    m_importLeftOut = leftOut;
}

bool CSingleEntryPage::ValidateExportRow(int row)
{
    // row is 0-based in the list on show; the export check numbers it row + 1 in its message.
    CListControl* list = CurrentList();
    QStringList record = m_table.listFields.RowToRecord(list->Model()->RowTexts(row), m_record.size());
    const qf::CheckFailure failure =
        qf::CheckRecord(m_table.listFields, m_table.exportChecks, record, qf::CheckWording::Exported, row + 1);
    if (failure.passed())
        return true;
    message(this, failure.message);
    return false;
}

// --- commands -------------------------------------------------------------

void CSingleEntryPage::OnNew()
{
    // New(false) opens the entry before the fields are cleared as 新增 clears them.
    EntryCommands().New(false);
    for (const EntryField& field : m_table.fields) {
        // With newEmptiesLookupLists, each roster-key box's drop-down is emptied while its text
        // stays.
        if (m_table.newEmptiesLookupLists && rosterKey(field))
            qf::SetComboListKeepText(qobject_cast<QComboBox*>(FieldControl(field.field)), {});
    }
    clearFields(true);
}

void CSingleEntryPage::OnOK()
{
    TakeForm();
    // Checked as keyed, with record number 0; a refusal was already shown and focused.
    if (!ValidateForm(0, 0))
        return;
    // ResetForm(0) returns the buttons to empty and resets the search without clearing the form,
    // so the commit adds the record as entered and ShowForm shows it again.
    ResetForm(0);
    qf::CommitFormToList(this, m_listRecords, m_listResults);
    UpdateTotals();
    ShowForm();
}

void CSingleEntryPage::OnModify()
{
    // The row 确定 writes is fixed here, whatever the selection does since;
    // the form shows it.
    EntryCommands().Modify(Document().RowOfShown(CurrentList()->GetFirstSelected()));
}

void CSingleEntryPage::OnCancel()
{
    // The flag is what it was before the entry opened; an edited row shows
    // again as the list holds it.
    const bool editing = Document().Editing();
    EntryCommands().Cancel([this, editing] {
        // A cancelled 修改 keeps the form and shows the chosen row's buttons; a cancelled 新增 clears
        // the fields a reset clears.
        ResetForm(editing ? 0 : 1);
        if (editing)
            EntryCommands().ShowChosen();
    });
    // The selected row of the list on show is chosen again: the form shows it as it is.
    CListControl* list = CurrentList();
    if (list->GetFirstSelected() >= 0) {
        // After a cancelled 新增 the selected row is put into the form again, as a fresh choice
        // would put it.
        if (!editing)
            listSelectionChanged(list);
        list->setFocus();
    }
}

void CSingleEntryPage::OnDelete()
{
    // Only a 是 answer deletes.
    if (qf::Prompt::instance().message(this, QStringLiteral("确认删除选中的信息？"), QStringLiteral("删除"),
                                       qf::Prompt::Buttons::YesNo)
        != qf::Prompt::Answer::Yes)
        return;
    qf::DeleteSelectedRow(m_listResults, m_listRecords, this);
    // The totals follow the list as the deletion left it.
    UpdateTotals();
}

void CSingleEntryPage::OnPrint()
{
    // Without printsEmptyList, an empty records list prints nothing, even while a search view is
    // shown; the title falls back to the page title.
    if (!m_table.printsEmptyList && m_listRecords->GetItemCount() == 0)
        return;
    if (m_printer)
        m_printer(CurrentList(), m_table.printTitle.isEmpty() ? m_table.title : m_table.printTitle);
}

void CSingleEntryPage::OnImportTxt()
{
    // false means the open entry stayed unsettled, and nothing is imported.
    if (!SettleEntry())
        return;
    // The file's rows replace the list (unless they join a search's view):
    // rows not yet saved are offered a save first.
    if (!Document().SearchShown()) {
        qf::UnsavedQuestion question;
        question.successText.clear();
        question.failureText = kExportFailed;
        // SaveListText performs the save the clerk asks for; when MayGoOn is false, the import
        // stops before the form is touched.
        if (!qf::MayGoOn(qf::AskAboutUnsaved(this, Document(), question, [this] { return SaveListText(); })))
            return;
    }
    clearFields(false, m_table.importKeepsPurpose);
    const int amountColumn = m_table.ColumnOf(m_table.amountField);
    QString count, sum;
    const int result =
        runImport([&](CListControl* list) { return ImportTxt(list, QString(), amountColumn, &count, &sum); });
    afterImport(result, false);
}

void CSingleEntryPage::OnImportExcel()
{
    // No save is offered here, because a workbook's rows join the rows already listed.
    if (!SettleEntry())
        return;
    clearFields(false, m_table.importKeepsPurpose);
    const int amountColumn = m_table.ColumnOf(m_table.amountField);
    QString count, sum;
    const int result = runImport([&](CListControl* list) {
        return qf::ImportExcelToList(&sum, this, list, amountColumn, &count, m_table.DigitColumns());
    });
    afterImport(result, true);
}

int CSingleEntryPage::runImport(const std::function<int(CListControl*)>& import)
{
    // The list shown: while a search shows its rows, the file's rows join
    // the batch and the search view shows them.
    m_importTook = false;
    m_rowsBeforeImport = Document().CommittedCount();
    return import(CurrentList());
}

void CSingleEntryPage::afterImport(int result, bool workbook)
{
    if (m_importTook && workbook) {
        // The workbook's rows joined those already there: it is the list's
        // file, which holds only part of it (and no text a save could rewrite).
        Document().RowsJoinedFrom(m_importPath, qf::RememberedFile::Origin::WorkbookImport,
                                  Document().CommittedCount() - m_rowsBeforeImport, m_importLeftOut);
    }
    // The totals follow the list as the import left it.
    UpdateTotals();
    // A failed import leaves the buttons as they are.
    if (result < 0)
        return;
    // An import that refused every line leaves no row to modify.
    if (CurrentList()->GetItemCount() == 0)
        EntryCommands().ShowIdle();
    else
        EntryCommands().ShowChosen();
}

int CSingleEntryPage::SaveListText()
{
    // The text title falls back to the page title when it is empty.
    const QString title = m_table.textTitle.isEmpty() ? m_table.title : m_table.textTitle;
    // Below 0 means the clerk cancelled and 0 means it failed (OnExportTxt treats them so); either
    // is passed back unchanged, and success returns 1.
    if (const int written = ExportTxt(CurrentList(), title, 1); written <= 0)
        return written;
    // Rows a search shows are not the whole list: the list stays unsaved.
    Document().Written(Document().File().path(), !Document().SearchShown());
    return 1;
}

bool CSingleEntryPage::MayExportFoundRows()
{
    // The exports write the list shown: while a search shows, only the rows
    // found, which is no whole batch. The clerk is told so first.
    if (!Document().SearchShown())
        return true;
    return qf::Prompt::instance().message(
               this, kFoundRowsQuestion.arg(Document().ShownCount()).arg(Document().CommittedCount()),
               QStringLiteral("提示"), qf::Prompt::Buttons::YesNo)
        == qf::Prompt::Answer::Yes;
}

QString CSingleEntryPage::ExcelWrittenText() const
{
    return Document().SearchShown() ? kFoundRowsWritten.arg(Document().ShownCount()) : QString();
}

void CSingleEntryPage::OnExportTxt()
{
    if (!SettleEntry())
        return;
    if (!MayExportFoundRows())
        return;
    const bool found = Document().SearchShown();
    // A dialog the clerk cancelled failed nothing.
    if (const int written = SaveListText(); written == 0)
        message(this, qf::SaveFailedText(kExportFailed));
    else if (written > 0)
        qf::TellSaved(this, found ? kFoundRowsWritten.arg(Document().ShownCount()) : QString());
}

void CSingleEntryPage::OnExportExcel()
{
    if (!SettleEntry())
        return;
    CListControl* list = CurrentList();
    // Every row of the list on show must pass the export checks before anything is asked or
    // written; the first row that fails is told and stops the export.
    for (int r = 0; r < list->GetItemCount(); ++r) {
        if (!ValidateExportRow(r))
            return;
    }
    if (!MayExportFoundRows())
        return;
    // A dialog the clerk cancelled failed nothing.
    if (const int written = ExportExcel(list, m_table.title); written > 0)
        Document().Written(QString(), !Document().SearchShown());
    else if (written == 0)
        message(this, qf::SaveFailedText(QStringLiteral("导出Excel文件失败")));
}

void CSingleEntryPage::OnExit()
{
    // A negative answer from ConfirmLeave keeps the page.
    if (ConfirmLeave() < 0)
        return;
    qf::PostShowPage(-1);
    // Only with exitEndsPage does the dialog close itself.
    if (m_table.exitEndsPage)
        done(QDialog::Accepted);
}

void CSingleEntryPage::OnAddToRoster()
{
    TakeForm();
    // The account, the roster's key, stands first.
    const qf::FieldTable& roster = m_table.rosterFields;
    // Nothing is added without a roster table or while the key field is empty.
    if (roster.Empty() || m_record.value(roster.Columns().constFirst().field).isEmpty())
        return;
    // A '|' or a line break would shift the fields of the roster line.
    QStringList record = m_record;
    // Checked with no check steps of its own; a copy is checked, so m_record stays as the form
    // gave it.
    const qf::CheckFailure failure = qf::CheckRecord(m_table.listFields, {}, record, qf::CheckWording::Keyed, 0, true);
    if (!failure.passed()) {
        message(this, failure.message);
        return;
    }
    // The empty first text stands for the row-number column, as in FormToRow, before AppendLine
    // joins the roster's columns into one line.
    QStringList row{QString()};
    roster.RecordToRow(m_record, row);
    QString line;
    roster.AppendLine(row, line);
    // Only a result of 1 is told as saved; any other result tells nothing here.
    if (qf::AppendUniqueRecord(RosterPath(), line) == 1)
        qf::TellSaved(this, QStringLiteral("添加账户名册成功"));
    // Focus goes back to the list on show either way.
    CurrentList()->setFocus();
}

void CSingleEntryPage::OnOpenRosterList() {}

void CSingleEntryPage::OnBankQuery()
{
    // Taken first, so texts typed in other fields survive the ShowForm below.
    TakeForm();
    QStringList results;
    if (!m_table.bankQuery || !m_table.bankQuery(this, results))
        return;
    // Results go in order to the record fields listed in bankQueryFields, stopping at the shorter
    // list; 3 results and 2 fields set two fields.
    for (qsizetype i = 0; i < results.size() && i < m_table.bankQueryFields.size(); ++i)
        m_record[m_table.bankQueryFields.at(i)] = results.at(i);
    ShowForm();
}

void CSingleEntryPage::rosterLookup(const EntryField& field)
{
    // Not a combo box: nothing to search into.
    auto* box = qobject_cast<QComboBox*>(FieldControl(field.field));
    if (!box)
        return;
    // Emptied first, so a failed or empty search leaves no stale matches while the typed text
    // stays.
    qf::SetComboListKeepText(box, {});
    const QString key = box->currentText();
    if (key.isEmpty()) {
        message(this, QStringLiteral("请输入查询条件"));
        return;
    }
    QStringList found;
    // A negative result is told as no match, under the field's own look-up caption.
    if (qf::SearchRosterFile(RosterPath(), key, rosterKey(field), &found) < 0) {
        qf::Prompt::instance().message(this, QStringLiteral("账户名册中没有符合条件的信息"), field.lookupCaption);
        return;
    }
    qf::SetComboListKeepText(box, found);
}

// Reads the roster line whose key column holds key; on any nonzero result the form is left
// untouched.
void CSingleEntryPage::rosterPick(const EntryField& field, const QString& key)
{
    if (key.isEmpty())
        return;
    QStringList fields;
    if (qf::ReadRosterRecord(RosterPath(), key, rosterKey(field), &fields) != 0)
        return;
    // The form is taken first, so fields the roster does not fill keep what was typed.
    TakeForm();
    m_table.rosterFields.TxtFieldsIntoRecord(fields, m_record);
    ShowForm();
}

// Gives the field's roster text position plus one, or 0 when the field is no roster key. Only a
// Combo field can be a key; for example, a column with txt 0 gives 1.
int CSingleEntryPage::rosterKey(const EntryField& field) const
{
    if (field.kind != EntryField::Combo)
        return 0;
    for (const qf::FieldColumn& column : m_table.rosterFields.Columns()) {
        if (column.field == field.field && column.txt >= 0)
            return column.txt + 1;
    }
    return 0;
}

void CSingleEntryPage::listSelectionChanged(CListControl* list)
{
    // An open 修改 keeps its row and its form, whatever the selection does.
    if (Document().Editing())
        return;
    // A row chosen by the program while 新增 is open ends that entry (the
    // clerk's click settled it first): the form shows the row.
    if (Document().Adding())
        Document().CancelEntry();
    const int row = list->GetFirstSelected();
    // With no row selected the buttons go back to listed, and the form keeps what it showed.
    if (row < 0) {
        EntryCommands().Show(qf::EntryState::Listed);
        return;
    }
    EntryCommands().ShowChosen();
    m_table.listFields.RowIntoRecord(list->Model()->RowTexts(row), m_record);
    ShowForm();
}

// --- search ---------------------------------------------------------------

void CSingleEntryPage::updateSearchControls(bool clearText)
{
    if (clearText)
        m_editSearch->clear();
    // For the amount column, the range edits replace the search text; '至' and the upper bound show
    // only with 模糊搜索, so an exact amount uses the lower edit alone.
    const bool amount = m_radioColumn[2]->isChecked();
    m_editSearch->setVisible(!amount);
    m_editLower->setVisible(amount);
    m_labelTo->setVisible(amount && m_radioPartial->isChecked());
    m_editUpper->setVisible(amount && m_radioPartial->isChecked());
}

void CSingleEntryPage::resetSearch()
{
    // Back to an exact search on the account column, with all texts emptied.
    m_radioExact->setChecked(true);
    m_radioColumn[0]->setChecked(true);
    m_editLower->clear();
    m_editUpper->clear();
    updateSearchControls(true);
}

void CSingleEntryPage::OnSearch()
{
    m_listRecords->hide();
    m_listResults->show();
    TakeForm();
    // The first checked of the first two columns; when neither is checked, which ends at 2, the
    // amount column. For example, 名称 checked gives 1.
    int which = 0;
    while (which < 2 && !m_radioColumn[which]->isChecked())
        ++which;
    const int column = m_table.ColumnOf(m_table.SearchField(which));
    const bool amount = which == 2;
    const bool exact = m_radioExact->isChecked();
    // For an amount the lower edit is the key, and the upper edit bounds a partial search.
    const QString key = amount ? m_editLower->text() : m_editSearch->text();
    QVector<int> found;
    // Searches the records list, never an earlier search view; the row indexes found go to the
    // document for the results list.
    for (int r = 0; r < m_listRecords->GetItemCount(); ++r) {
        if (qf::SearchMatches(m_listRecords->GetItemText(r, column), amount, exact, key, m_editUpper->text()))
            found << r;
    }
    Document().ShowFound(found);
    UpdateTotals();
    ShowForm();
    m_listResults->setFocus();
}

void CSingleEntryPage::OnBack()
{
    m_listRecords->show();
    m_listResults->hide();
    resetSearch();
    // The view ends after the lists swap back, so UpdateTotals sums the records list again.
    Document().HideFound();
    UpdateTotals();
    ShowForm();
}

bool CSingleEntryPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the amount field's focus-out with normaliseAmountOnLeave rewrites its text; every event
    // still goes on to the base dialog.
    if (event->type() == QEvent::FocusOut && m_table.normaliseAmountOnLeave
        && watched == FieldControl(m_table.amountField)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        edit->setText(qf::NormalizeAmountText(edit->text()));
    }
    return CBaseDialog::eventFilter(watched, event);
}

void CSingleEntryPage::bankNameChosen(const QString& name)
{
    TakeForm();
    // The form is taken even when nothing is looked up; a bankNoField of 0 or less means the page
    // has no bank-number field.
    if (name.isEmpty() || !m_table.bankNoOfName || m_table.bankNoField <= 0)
        return;
    // The number is written straight into the record's bank-number field; ShowForm then shows it.
    m_table.bankNoOfName(name, m_record[m_table.bankNoField]);
    ShowForm();
}
