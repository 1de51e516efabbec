#include "rosters/CRosterPageDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FileFieldChecks.h"
#include "framework/ListHelpers.h"
#include "framework/ReadFileLine.h"
#include "framework/SelfPaint.h"
#include "framework/ShellLink.h"
#include "framework/TextChecks.h"
#include "framework/UnsavedQuestion.h"
#include "framework/WrapLayout.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CRosterChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QPushButton>
#include <QSettings>
#include <QSet>
#include <QShowEvent>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("提示");
constexpr int kLeft = 20;
constexpr int kGroupTop = 30;
// The rows a roster's list shows at least, and the margin under it.
constexpr int kLeastListRows = 5;
constexpr int kBottomMargin = 10;

QPushButton* MakeButton(const QString& text, int id, QWidget* parent)
{
    return qf::MakeChooserButton(text, id, parent);
}

CMyTransparentStatic* MakeStatic(const QString& text, int id, QWidget* parent)
{
    return qf::MakeRosterStatic(text, id, parent);
}

} // namespace

namespace qf {

CMyTransparentStatic* MakeRosterStatic(const QString& text, int id, QWidget* parent)
{
    auto* label = new CMyTransparentStatic(text, parent);
    label->setObjectName(QString::number(id));
    return label;
}

void SelectOnlyRow(CListControl* list, int row, bool focus)
{
    list->ClearSelection();
    list->SetItemSelected(row, true);
    list->EnsureVisible(row);
    if (focus)
        list->setFocus();
}

QString OwnBankNumber()
{
    return AppSettings()->value(QStringLiteral("OwnBankNo"), QStringLiteral("307640519866")).toString();
}

FieldColumn& RosterAccountRule(FieldColumn& column, const QString& emptyMessage)
{
    return column.Trim(FieldColumn::Rule::Trim::Spaces)
        .Required(emptyMessage)
        .DigitsOnly(QStringLiteral("账号请输入数字 "));
}

RecordCheck CheckFieldRules(const FieldTable& table, QStringList& record, int number)
{
    for (int field = 0; field < record.size(); ++field) {
        const int column = table.ColumnOf(field);
        if (column < 0)
            continue;
        if (const QString message = CheckFieldRule(table.Columns().at(column - 1), record[field]); !message.isEmpty())
            return RecordCheck::Refuse(number > 0 ? RecordMessage(number, message) : message, field);
    }
    return RecordCheck::Accept();
}

RosterFormat RosterPageFormat(const RosterPageTable& table)
{
    RosterFormat format = table.format;
    format.fieldCount = table.fields.TxtFieldCount();
    format.fields = &table.fields;
    return format;
}

RosterRows ReadRosterRows(const RosterPageTable& table, const QString& path,
                          const std::function<bool(QStringList& record, int number)>& show, bool keepUnread)
{
    RosterRows read;
    RosterFormat format = RosterPageFormat(table);
    format.keepsUnread = keepUnread;
    read.load = LoadRosterFile(format, path);
    // A repeated account is left out in one pass over the file, so a long
    // roster loads as fast as a short one.
    QSet<QString> accounts;
    int number = 0;
    // The lines past the limit are kept as they stand, unjudged.
    const auto take = [&](QList<QStringList>& rows, QList<QByteArray>& lines, QVector<QStringList>& records,
                          QVector<QByteArray>& kept, bool judged) {
        records.reserve(rows.size());
        kept.reserve(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            QStringList record = std::move(rows[r]);
            if (!judged) {
                record.resize(table.fields.FieldCount());
                records.append(std::move(record));
                kept.append(std::move(lines[r]));
                continue;
            }
            if (table.loadDropsRepeats) {
                const QString account = record.value(0);
                if (accounts.contains(account)) {
                    ++read.leftOut;
                    continue;
                }
                accounts.insert(account);
            }
            if (record.size() < table.fields.FieldCount())
                record.resize(table.fields.FieldCount());
            if (show && !show(record, number + 1)) {
                ++read.leftOut;
                continue;
            }
            ++number;
            records.append(std::move(record));
            kept.append(std::move(lines[r]));
        }
    };
    take(read.load.rows, read.load.lines, read.records, read.lines, true);
    take(read.load.unreadRows, read.load.unread, read.unreadRecords, read.unreadLines, false);
    return read;
}

void KeepRosterTexts(const RosterPageTable& table, QStringList& record)
{
    QList<int> trimmed{table.nameField};
    if (table.bankNameEdit)
        trimmed << 2;
    for (int field : trimmed)
        if (field < record.size())
            record[field] = TrimBlanks(record.at(field));
}

} // namespace qf

CRosterPageDlg::CRosterPageDlg(const qf::RosterPageTable& table, QWidget* parent)
    : CRosterWindowDlg(table.templateId, parent), m_table(table)
{
    setObjectName(table.className);

    m_staticBreadcrumb = new QLabel(table.breadcrumb, this);
    m_staticBreadcrumb->setObjectName(QStringLiteral("1426"));

    m_groupForm = new QGroupBox(this);
    m_groupForm->setObjectName(QStringLiteral("1427"));
    m_formGrid = new QGridLayout(m_groupForm);

    // Each edit is named and limited by its field's column.
    const qf::FieldColumn& account = table.fields.ColumnShowing(0);
    const qf::FieldColumn& name = table.fields.ColumnShowing(table.nameField);
    m_editAccount = CAmountEdit::ForColumn(account, m_groupForm);
    if (!table.accountTypedDigits)
        m_editAccount->SetInputMode(CAmountEdit::FreeTextMode);
    m_editName = new CMyEdit(m_groupForm);
    m_editName->setObjectName(QString::number(name.control));
    qf::LimitTyping(m_editName, name);
    m_btnFind = MakeButton(QStringLiteral("查找"), table.ids.find, m_groupForm);

    m_formGrid->addWidget(MakeStatic(table.labels.value(0), 1430, m_groupForm), 0, 0);
    m_formGrid->addWidget(m_editAccount, 0, 1);
    m_formGrid->addWidget(CMyTransparentStatic::RequiredMark(m_groupForm, 65532), 0, 2);
    m_formGrid->addWidget(MakeStatic(table.labels.value(1), 1428, m_groupForm), 1, 0);
    m_formGrid->addWidget(m_editName, 1, 1);
    m_formGrid->addWidget(CMyTransparentStatic::RequiredMark(m_groupForm, 65533), 1, 2);
    if (table.bankNameEdit) {
        const qf::FieldColumn& bankName = table.fields.ColumnShowing(2);
        m_editBankName = new CMyEdit(m_groupForm);
        m_editBankName->setObjectName(QString::number(bankName.control));
        qf::LimitTyping(m_editBankName, bankName);
        m_formGrid->addWidget(MakeStatic(table.labels.value(2), 1444, m_groupForm), 2, 0);
        m_formGrid->addWidget(m_editBankName, 2, 1);
        m_formGrid->addWidget(m_btnFind, 2, 2);
    }
    // A page whose bank number has no edit keeps the number itself.
    if (table.bankNameEdit && table.fields.ColumnShowing(3).control) {
        const qf::FieldColumn& bankNo = table.fields.ColumnShowing(3);
        m_editBankNo = CAmountEdit::ForColumn(bankNo, m_groupForm);
        m_formGrid->addWidget(MakeStatic(table.labels.value(3), 1516, m_groupForm), 3, 0);
        m_formGrid->addWidget(m_editBankNo, 3, 1);
    }
    m_formGrid->setColumnStretch(1, 1);

    m_list = new CListControl(this);
    m_list->setObjectName(QString::number(table.ids.list));
    m_list->SetSingleSelection(false);
    QList<qf::ChooserColumn> columns{{QStringLiteral("序号"), table.numberWidth, Qt::AlignLeft}};
    for (const qf::FieldColumn& column : table.fields.Columns())
        columns.append({column.heading, column.width, Qt::AlignHCenter});
    qf::SetUpChooserList(m_list, columns);

    m_staticRowCount = new QLabel(this);
    m_staticRowCount->setObjectName(QString::number(table.ids.rowCount));
    m_staticRowCount->hide();

    m_btnNew = MakeButton(QStringLiteral("新增"), table.ids.btnNew, m_groupForm);
    m_btnOk = MakeButton(QStringLiteral("确定"), table.ids.btnOk, m_groupForm);
    m_btnModify = MakeButton(QStringLiteral("修改"), table.ids.btnModify, m_groupForm);
    m_btnCancel = MakeButton(QStringLiteral("取消"), table.ids.btnCancel, m_groupForm);
    m_btnDelete = MakeButton(QStringLiteral("删除"), table.ids.btnDelete, m_groupForm);
    m_btnExit = MakeButton(QStringLiteral("退出"), table.ids.btnExit, m_groupForm);

    // The form stores the texts a record read from the file keeps (KeepRosterTexts).
    m_fields.Shown(account, m_editAccount).Shown(name, m_editName).Stored(&qf::TrimBlanks);
    if (m_editBankName)
        m_fields.Shown(table.fields.ColumnShowing(2), m_editBankName).Stored(&qf::TrimBlanks);
    if (m_editBankNo)
        m_fields.Shown(table.fields.ColumnShowing(3), m_editBankNo);

    connect(m_btnNew, &QPushButton::clicked, this, &CRosterPageDlg::OnNew);
    connect(m_btnOk, &QPushButton::clicked, this, &CRosterPageDlg::OnCommit);
    connect(m_btnModify, &QPushButton::clicked, this, &CRosterPageDlg::OnModify);
    connect(m_btnCancel, &QPushButton::clicked, this, &CRosterPageDlg::OnCancelEntry);
    connect(m_btnDelete, &QPushButton::clicked, this, &CRosterPageDlg::OnDelete);
    connect(m_btnExit, &QPushButton::clicked, this, &CRosterPageDlg::OnExit);
    connect(m_btnFind, &QPushButton::clicked, this, &CRosterPageDlg::OnFindBank);
    connect(m_list, &CListControl::SelectionChanged, this, &CRosterPageDlg::OnSelectionChanged);
}

int CRosterPageDlg::NextFormRow() const
{
    return m_formGrid->rowCount();
}

void CRosterPageDlg::InitPage()
{
    // The buttons go on to another row where the window is narrow.
    auto* buttons = qf::WrapLayout::ButtonRow({m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit});
    m_formGrid->addLayout(buttons, NextFormRow(), 0, 1, 3);
    Document().SetLists(m_list->Model());
    // One limit for what the page reads and what 新增 adds.
    Document().SetRowLimit(m_table.format.rowLimit, m_table.format.NewRowLimitMessage());
    // The list belongs to the roster's own file; nothing of it was left
    // out before it was first read.
    Document().Opened(FilePath(), true);
    EntryCommands().SetTable(EntryStates());
    EntryCommands().SetControls([this] { return SlotControls(); });
    EntryCommands().SetShowRow([this](int row) { m_fields.FromRecord(RowRecord(row)); });
    DisableAll();
    ResetForm(1);
    LayoutPage();
}

// ---- states ----

QList<QWidget*> CRosterPageDlg::AllControls() const
{
    QList<QWidget*> all{m_editAccount, m_editName, m_editBankName, m_btnNew,    m_btnOk,  m_btnModify,
                        m_btnCancel,   m_btnDelete, m_btnExit,     m_btnFind,   m_list};
    if (m_editBankNo)
        all << m_editBankNo;
    return all;
}

QList<QWidget*> CRosterPageDlg::EntryControls() const
{
    QList<QWidget*> entry{m_btnOk, m_btnCancel, m_btnFind, m_editAccount, m_editName, m_editBankName};
    if (m_editBankNo)
        entry << m_editBankNo;
    return entry;
}

qf::EntryControls CRosterPageDlg::SlotControls() const
{
    using S = qf::EntrySlot;
    qf::EntryControls map = qf::EntryButtons(m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit);
    map[size_t(S::List)] = {m_list};
    QList<QWidget*> placed{m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit, m_list};
    for (QWidget* w : EntryControls()) {
        if (!placed.contains(w)) {
            map[size_t(S::Form)] << w;
            placed << w;
        }
    }
    for (QWidget* w : AllControls())
        if (!placed.contains(w))
            map[size_t(S::Off)] << w;
    return map;
}

qf::EntryTable CRosterWindowDlg::RosterEntryStates()
{
    using S = qf::EntrySlot;
    const qf::EntrySlots idle = qf::Slots({S::New, S::Exit, S::List});
    const qf::EntrySlots entry = qf::Slots({S::Ok, S::Cancel, S::Form});
    return qf::EntryTable::Of(idle, idle | qf::SlotBit(S::Delete), idle | qf::Slots({S::Delete, S::Modify}), entry,
                              entry);
}

qf::EntryTable CRosterPageDlg::EntryStates() const
{
    return RosterEntryStates();
}

void CRosterPageDlg::DisableAll()
{
    SetEnabled(AllControls(), false);
}

int CRosterPageDlg::SelectedRow() const
{
    return m_list->GetFirstSelected();
}

void CRosterPageDlg::SelectOnly(int row)
{
    qf::SelectOnlyRow(m_list, row, isVisible());
}

void CRosterPageDlg::ResetForm(int)
{
    EntryCommands().ShowIdle();
    if (m_list->GetItemCount() == 0) {
        m_fields.Clear();
        ShowRowCount(0);
        if (Document().Editing())
            Document().CancelEntry();
    } else if (isVisible()) {
        m_list->setFocus();
    }
}

QList<QWidget*> CRosterPageDlg::BrowseControls() const
{
    return {m_btnNew, m_btnModify, m_btnDelete, m_btnExit, m_list};
}

void CRosterPageDlg::AfterListChange()
{
    if (m_table.countFollowsEdits)
        ShowRowCount(m_list->GetItemCount());
}

void CRosterPageDlg::ShowRowCount(int rows)
{
    m_staticRowCount->setText(QString::number(rows));
}

// ---- the form ----

qf::RosterFormat CRosterPageDlg::Format() const
{
    return qf::RosterPageFormat(m_table);
}

QStringList CRosterPageDlg::FormRecord() const
{
    QStringList record(m_table.fields.FieldCount());
    m_fields.ToRecord(record);
    return record;
}

QStringList CRosterPageDlg::RowRecord(int row) const
{
    return m_table.fields.RowToRecord(Document().RowTexts(row), m_table.fields.FieldCount());
}

QStringList CRosterPageDlg::RecordRow(const QStringList& record) const
{
    QStringList row;
    m_table.fields.RecordToRow(record, row);
    return row.mid(1);
}

void CRosterPageDlg::WriteRecord(int row, const QStringList& record)
{
    // The user's entry: the row is written anew from its texts.
    Document().SetRow(row, RecordRow(record), 1);
    if (m_table.formKeepsCommitted)
        m_fields.FromRecord(record);
    else
        m_fields.Clear();
}

void CRosterPageDlg::SetHostDialog(CBaseDialog* host)
{
    m_pHostDialog = host;
}

qf::RecordCheck CRosterPageDlg::CheckListRecord(QStringList& record, int number, bool imported)
{
    using Check = qf::RecordCheck;
    if (record.size() < m_table.fields.FieldCount())
        record.resize(m_table.fields.FieldCount());
    m_fields.Normalise(record);
    // An imported row is taken only where 确定 would take it; its refusal
    // names the record it concerns.
    const auto refuse = [imported, number](const QString& message, int field) {
        return Check::Refuse(imported ? qf::RecordMessage(number, message) : message, field);
    };
    if (Check rules = qf::CheckFieldRules(m_table.fields, record, imported ? number : 0); !rules.accepted())
        return rules;
    if (Check extra = CheckRecordExtra(record); !extra.accepted())
        return refuse(extra.message, extra.field);
    // An account stands once in the roster: a new row may not repeat one,
    // and an edit may not take another row's. An import leaves a repeated
    // account out itself.
    if (!imported && Document().AnotherRowHolds(m_table.fields.ColumnOf(0), record.at(0)))
        return Check::Refuse(m_table.duplicateMessage, 0);
    if (Check completed = CompleteRecord(record, imported); !completed.accepted())
        return completed;
    // No longer than the file holds, which may be more than the clerk can
    // type: a chooser's text and a row read from the file are judged by it.
    for (const qf::FieldColumn& column : m_table.fields.Columns()) {
        if (column.field < 0 || column.limit <= 0)
            continue;
        if (QString message = qf::CheckFileField(number, column.MessageName(), record.value(column.field), column);
            !message.isEmpty())
            return Check::Refuse(message, column.field);
    }
    const QString message = qf::CheckRosterRow(Format(), RecordRow(record), m_table.fields.Headings(), number);
    return message.isEmpty() ? Check::Accept() : Check::Refuse(message, 0);
}

qf::RecordCheck CRosterPageDlg::CheckLoadedRecord(QStringList& record)
{
    // The roster's own file: what the page shows of a line is completed,
    // never refused by the form's checks.
    if (record.size() < m_table.fields.FieldCount())
        record.resize(m_table.fields.FieldCount());
    m_fields.Normalise(record);
    qf::KeepRosterTexts(m_table, record);
    return CompleteRecord(record, true);
}

void CRosterPageDlg::ShowRefusal(const qf::RecordCheck& check)
{
    qf::Prompt::instance().message(this, check.message, check.titleCaption ? QString() : kCaption);
    if (QWidget* focus = check.field >= 0 ? RefusalFocus(check.field) : nullptr)
        focus->setFocus();
}

// ---- buttons ----

void CRosterPageDlg::OnNew()
{
    if (!MayAddRow())
        return;
    // Adding from here on: the selection changes below do not reset the form.
    const int row = EntryCommands().New();
    m_fields.Clear();
    m_list->ClearSelection();
    SelectOnly(row);
    AfterNew();
    m_editAccount->setFocus();
}

void CRosterPageDlg::OnModify()
{
    const int row = SelectedRow();
    if (row < 0) {
        Refuse(QStringLiteral("您未选择要修改的记录,请选择记录"));
        return;
    }
    SelectOnly(row);
    // From here on 确定 writes this row, wherever the selection goes; the
    // form shows it.
    EntryCommands().Modify(row);
    if (!AfterModify(row)) {
        // The row cannot be edited: back to Idle with the row selected.
        EntryCommands().Cancel();
        ResetForm(0);
        EntryCommands().ShowChosen();
        return;
    }
    m_editAccount->setFocus();
}

void CRosterPageDlg::OnCommit()
{
    // The form's record as the checks leave it (trimmed, completed) is what
    // the file and the row take.
    QStringList record;
    // An edited row's line: the fields the edit left alone as the file held them.
    QByteArray editedLine;
    qf::EntryController::Commit commit;
    commit.check = [this, &record, &editedLine](int target) {
        if (!MayRewrite())
            return false;
        record = FormRecord();
        const qf::RecordCheck check = CheckListRecord(record, target + 1, false);
        if (!check.accepted()) {
            ShowRefusal(check);
            return false;
        }
        if (Document().Editing())
            editedLine = qf::EditedRosterLine(Format(), m_table.fields, Document().ReadLine(target),
                                              Document().RowTexts(target), QStringList{QString()} + RecordRow(record));
        return true;
    };
    commit.fields = [this, &record] { return RecordRow(record); };
    commit.file = [this, &editedLine](QVector<qf::ListDocument::FileRow> rows) {
        if (const int row = Document().EditRow(); row >= 0 && row < rows.size() && rows.at(row).line.isNull())
            rows[row].line = editedLine;
        return RewriteRoster(rows);
    };
    // Only the placeholder that 新增 added is taken out, never a row of the roster.
    commit.write = [this, &record, &editedLine](int row) {
        const bool editing = Document().Editing();
        if (Document().Adding())
            m_list->ClearSelection();
        WriteRecord(row, record);
        if (editing && !editedLine.isNull() && Document().ReadLine(row).isNull())
            Document().KeepLine(row, editedLine);
    };
    commit.done = [this](int row, bool adding) {
        if (adding) {
            if (m_table.selectNewRow)
                SelectOnly(row);
            else if (isVisible())
                m_list->setFocus();
        }
        AfterListChange();
    };
    if (Document().Idle())
        return;
    EntryCommands().CommitEntry(commit);
}

void CRosterPageDlg::OnCancelEntry()
{
    const bool placeholder = Document().PlaceholderPending();
    // The unsaved flag goes back to what it was before the entry opened.
    const qf::EntryState was = EntryCommands().Cancel();
    ResetForm(0);
    if (was == qf::EntryState::Editing)
        EntryCommands().ShowChosen();
    if (const int row = SelectedRow(); row >= 0 && isVisible())
        m_list->setFocus();
    if (placeholder) {
        if (m_list->GetItemCount() > 0)
            SelectOnly(m_list->GetItemCount() - 1);
        else
            ResetForm(0);
    }
    AfterCancel();
}

void CRosterPageDlg::OnDelete()
{
    if (!MayRewrite())
        return;
    // The page writes its own file; the name only tells the helper to rewrite.
    // A rewrite that fails has told why already.
    if (qf::DeleteSelectedRecords(this, QStringLiteral(".\\system\\recacc.txt"), m_list,
                                  qf::RewriteFailure::ToldByHost)
        != 0) {
        ResetForm(0);
        AfterListChange();
    }
}

void CRosterPageDlg::OnExit()
{
    AskExitToWelcome(m_table.exitCaption, m_table.exitPageCode);
}

void CRosterWindowDlg::AskExitToWelcome(const QString& caption, int pageCode)
{
    if (qf::Prompt::instance().message(this, QStringLiteral("确定退出到欢迎界面？"), caption,
                                       qf::Prompt::Buttons::OkCancel)
        == qf::Prompt::Answer::Ok)
        qf::PostShowPage(pageCode);
}

void CRosterPageDlg::OnFindBank()
{
    RunBankChooser(QStringLiteral("0"));
}

bool CRosterPageDlg::RunBankChooser(const QString& kind)
{
    CTableChooseDlg* chooser = nullptr;
    if (m_table.bankSearch == qf::RosterPageTable::BankSearch::OwnBanks) {
        g_ownBankKindFilter = kind;
        g_ownBankClearingFilter = qf::OwnBankNumber();
        // The chooser searches the table only once its load has ended.
        qf::WaitForTableLoad(qf::RefTable::OwnBanks);
        chooser = qf::TopViewOwnBankChooser();
    } else {
        g_bankKindFilter = kind;
        qf::WaitForTableLoad(qf::RefTable::Banks);
        chooser = qf::TopViewBankChooser();
    }
    if (!chooser || chooser->exec() != QDialog::Accepted)
        return false;
    m_fields.Set(3, chooser->m_strResultNo);
    m_fields.Set(2, chooser->m_strResultName);
    return true;
}

void CRosterPageDlg::OnSelectionChanged()
{
    // An open entry keeps its form and its row, wherever the selection goes.
    if (Document().EntryOpen())
        return;
    ResetForm(0);
    EntryCommands().ShowChosen();
    if (const int row = SelectedRow(); row >= 0)
        m_fields.FromRecord(RowRecord(row));
}

// ---- the file ----

bool CRosterPageDlg::MayRewrite()
{
    if (File().MayWriteUnasked())
        return true;
    Refuse(qf::RosterNotLoadedWholeMessage(File().path()));
    return false;
}

bool CRosterWindowDlg::MayWriteOverChanges(const QString& path)
{
    const qf::RosterFileState now = qf::RosterFileState::Of(path);
    if (!now.readFailure.isEmpty()) {
        // What the file holds now is not known: a write could go over
        // another program's changes unasked.
        qf::Prompt::instance().message(
            this, QStringLiteral("名册文件%1无法读取（%2），名册未保存").arg(path, now.readFailure), kCaption);
        return false;
    }
    if (!now.ChangedSince(m_fileState))
        return true;
    // Gone with its stick: no other program changed it, and a write would
    // fail or make the file on the empty mount place.
    if (const QString gone = qf::RosterFolderGoneMessage(path); !gone.isEmpty()) {
        qf::Prompt::instance().message(this, gone, kCaption);
        return false;
    }
    return qf::Prompt::instance().message(this, qf::RosterChangedElsewhereQuestion(path), kCaption,
                                          qf::Prompt::Buttons::YesNo)
        == qf::Prompt::Answer::Yes;
}

bool CRosterPageDlg::RewriteRoster(const QVector<qf::ListDocument::FileRow>& rows)
{
    if (!MayRewrite() || !MayWriteOverChanges(File().path()))
        return false;
    const qf::RosterWrite write = WriteRosterRows(rows);
    if (!write.ok) {
        Refuse(write.message);
        qf::FileSaver::ForgetFailure(); // told
        return false;
    }
    // Written: the list keeps what the file holds, whatever the disk said after.
    qf::TellSaved(this, QString(), kCaption);
    // A roster read in another encoding is GBK whole from now on: said once.
    if (const QString told = qf::RosterRewrittenInGbkMessage(File().path(), FileState().encoding); !told.isEmpty())
        qf::Prompt::instance().message(this, told, kCaption);
    RememberFileState(qf::RosterFileState::Holding(write.bytes));
    return true;
}

qf::RosterWrite CRosterPageDlg::WriteRosterRows(const QVector<qf::ListDocument::FileRow>& rows) const
{
    QList<QStringList> fields;
    QList<QByteArray> lines;
    fields.reserve(rows.size());
    lines.reserve(rows.size());
    for (const qf::ListDocument::FileRow& row : rows) {
        fields << row.texts.mid(1);
        lines << row.line;
    }
    return qf::WriteRosterFile(Format(), File().path(), fields, lines);
}

int CRosterPageDlg::ExportTxt(CListControl* list, QString, int)
{
    // The page writes its own list to its own file, and nothing else.
    if (list != m_list || !RewriteRoster(Document().FileRows()))
        return 0;
    // The file now holds every row of the list.
    Document().Written(File().path());
    return 1;
}

int CRosterPageDlg::ImportTxt(CListControl* list, QString path, int, QString* count, QString*)
{
    // The page reads its roster into its own list only.
    if (!list || list != m_list)
        return -2;
    // What the page shows of a row (trimmed, completed) is no change: it
    // keeps its line.
    qf::RosterRows read = qf::ReadRosterRows(
        m_table, path, [this](QStringList& record, int) { return CheckLoadedRecord(record).accepted(); }, true);
    const qf::RosterLoad& load = read.load;
    // What the file held as it was read: a write asks before it goes over
    // what another writer changes after.
    RememberFileState(load.file);
    if (load.error == qf::RosterLoad::Error::Unreadable) {
        // Something that is no roster stands there: the list keeps what it
        // holds, and the file that could not be read is never rewritten from it.
        Refuse(qf::RosterUnreadableMessage(path, load.readFailure));
        const bool unsaved = Document().Modified();
        Document().Opened(path, false);
        if (unsaved)
            Document().RowsChanged();
        return -2;
    }
    QVector<ListRow> rows;
    rows.reserve(read.records.size());
    for (const QStringList& record : read.records)
        rows.append(ListRow(QString::number(rows.size() + 1), RecordRow(record)));
    const qsizetype taken = rows.size();
    qf::ListDocument& document = Document();
    document.ImportBegins(path, qf::RememberedFile::Origin::RosterOpen);
    // A line left out is a line a rewrite would lose; the lines past the
    // limit are kept and written back after the rows, so a roster made
    // longer elsewhere can still lose rows by 删除.
    const bool whole = load.WholeButUnread() && !read.leftOut;
    if (load.error == qf::RosterLoad::Error::Missing) {
        document.Opened(path, whole, load.LeftOut() + read.leftOut);
        return -2;
    }
    document.AppendRead(std::move(rows), std::move(read.lines));
    document.Opened(path, whole, load.LeftOut() + read.leftOut);
    // The lines past the limit are the roster's too: kept with what they
    // hold, so that no entry takes one's account and every rewrite keeps them.
    if (whole) {
        QVector<qf::ListDocument::FileRow> unread;
        unread.reserve(read.unreadRecords.size());
        for (int r = 0; r < read.unreadRecords.size(); ++r)
            unread.append({QStringList{QString()} + RecordRow(read.unreadRecords.at(r)), read.unreadLines.at(r)});
        document.KeepUnread(std::move(unread));
    }
    if (list->Model()->HasCheckBoxes()) {
        for (int r = 0; r < taken; ++r)
            document.SetCheck(r, true);
    }
    if (const QString message = load.Message(); !message.isEmpty())
        qf::Prompt::instance().message(this, message, kCaption);
    if (count)
        *count = QString::number(taken);
    return load.Complete() ? static_cast<int>(taken) : load.Result();
}

void CRosterPageDlg::LoadPage()
{
    DisableAll();
    // The form is reset below: an entry left open goes first, its placeholder with it.
    if (Document().EntryOpen())
        Document().CancelEntry();
    const int result = ImportTxt(m_list, FilePath(), 0, nullptr, nullptr);
    ShowRowCount(m_list->GetItemCount());
    AfterLoad(result);
}

void CRosterPageDlg::AfterLoad(int result)
{
    if (result > 0 || m_list->GetItemCount() > 0)
        EntryCommands().ShowChosen();
    else
        EntryCommands().Show(qf::EntryState::Empty);
    if (parentWidget() && !isWindow())
        setGeometry(parentWidget()->rect());
    LayoutPage();
    if (const int rows = m_list->GetItemCount(); rows > 0) {
        SelectOnly(rows - 1);
        m_list->setFocus();
    }
}

// ---- leaving ----

qf::LeaveAnswer CRosterWindowDlg::AnswerLeaving(int pageCode, std::function<void()> leave, int discarded)
{
    qf::UnsavedQuestion question;
    question.kind = qf::UnsavedQuestion::Kind::ExitAnyway;
    question.pageCode = pageCode;
    return qf::AnswerAboutUnsaved(this, Document(), question, {}, std::move(leave), 0, discarded);
}

qf::LeaveAnswer CRosterPageDlg::AskLeave()
{
    return AnswerLeaving(m_table.leavePageCode, [this] { LeaveRoster(); }, 6);
}

void CRosterPageDlg::LeaveRoster()
{
    // The list is given up; until the page reads its file again nothing
    // of it may be written back.
    Document().Clear();
    Document().Opened(FilePath(), false);
    m_fields.Clear();
    ShowRowCount(0);
    ResetForm(1);
    AfterCancel();
}

// ---- look ----

void CRosterPageDlg::LayoutPage()
{
    qf::LayoutRosterPage(this, m_staticBreadcrumb, m_groupForm, m_list);
}

namespace qf {

void LayoutRosterPage(QWidget* page, QLabel* breadcrumb, QWidget* form, QWidget* list)
{
    // The width comes from the main window's client area when the page sits
    // in it, else from the page itself. A page inside another page (a tab
    // of a roster container) has only its own room.
    int areaWidth = page->width();
    bool nested = false;
    for (QWidget* w = page->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        nested = nested || qobject_cast<CBaseDialog*>(w);
    if (QWidget* frame = qf::MainWindow(); frame && frame->isAncestorOf(page) && !nested)
        areaWidth = frame->width();
    // A larger font takes a taller line.
    breadcrumb->setGeometry(0, 0, areaWidth, std::max(23, breadcrumb->sizeHint().height()));
    // A form whose rows wrap takes the window's width and the height that
    // width gives it (not the height of its narrowest shape); others as
    // wide and high as they ask.
    const QSize hint = form->sizeHint();
    const bool wraps = form->hasHeightForWidth();
    const int width = std::max(areaWidth - 50, wraps ? form->minimumSizeHint().width() : hint.width());
    form->setGeometry(kLeft, kGroupTop, width, wraps ? form->heightForWidth(width) : hint.height());
    // The list takes the height left under the form, with a bar of its own;
    // at least its titles and five rows, the page scrolling to them where
    // the window is shorter.
    const int top = form->geometry().bottom() + 30;
    int least = 126;
    if (auto* table = qobject_cast<QTableView*>(list))
        least = table->horizontalHeader()->sizeHint().height() + kLeastListRows * table->verticalHeader()->defaultSectionSize()
            + 2 * table->frameWidth();
    list->setGeometry(kLeft, top, areaWidth - 50, std::max(least, page->height() - top - kBottomMargin));
}

} // namespace qf

void CRosterPageDlg::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    // The roster is read afresh whenever the page is shown, not when the
    // window comes back from the taskbar.
    if (!event->spontaneous())
        LoadPage();
}

void CRosterWindowDlg::SetEnabled(const QList<QWidget*>& controls, bool on)
{
    for (QWidget* w : controls)
        if (w)
            w->setEnabled(on);
}

void CRosterWindowDlg::Refuse(const QString& message, QWidget* focus)
{
    qf::Prompt::instance().message(this, message, kCaption);
    if (focus)
        focus->setFocus();
}

void CRosterWindowDlg::hideEvent(QHideEvent* event)
{
    m_bChooseMode = 0;
    CBaseDialog::hideEvent(event);
}

void CRosterWindowDlg::resizeEvent(QResizeEvent* event)
{
    CBaseDialog::resizeEvent(event);
    LayoutPage();
}

void CRosterWindowDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), qf::SelfPaint::kPageBackground);
}
