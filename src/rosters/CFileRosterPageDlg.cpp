#include "rosters/CFileRosterPageDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyDrawButten.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/CardBin.h"
#include "framework/FileFieldChecks.h"
#include "framework/FilteredLineEdit.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "framework/ReadFileLine.h"
#include "framework/Money.h"
#include "framework/PageTextFile.h"
#include "framework/ShellLink.h"
#include "framework/TextChecks.h"
#include "framework/WrapLayout.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "refdata/CRosterChooseDlg.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");
// A roster not read whole is changed in another file, which then holds
// every row the list shows.
const QString kNotReadWholeWayOn =
    QStringLiteral("请先用“另存为名册”将名册保存到另一文件，再修改或删除其中的记录");
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

} // namespace

namespace qf {

QString RosterAmountText(const QString& text)
{
    const std::optional<Money> amount = Money::parse(text);
    return amount ? amount->toString() : text;
}

FieldColumn RosterEntryColumn(RosterEntry::Field field, const QString& heading, int width)
{
    using K = FormFields::Kind;
    FieldColumn column(heading, width, field);
    switch (field) {
    case RosterEntry::Account:
        return RosterAccountRule(column.Entry(1331, K::Digits, 19), QStringLiteral("账号不能为空"));
    case RosterEntry::Name:
        // The edits' limits govern typing only: a file's longer text is kept whole.
        return column.Entry(1341, K::Text)
            .TypedBytes(20)
            .Trim(FieldColumn::Rule::Trim::Spaces)
            .Required(QStringLiteral("请输入账户名称"));
    case RosterEntry::Amount:
        return column.Entry(1342, K::Amount).AmountFormat(QStringLiteral("转账金额格式不正确"));
    case RosterEntry::Remark:
        return column.Entry(1343, K::Text).Typed(10);
    case RosterEntry::FieldCount:
        break;
    }
    return column;
}

} // namespace qf

namespace {

// What keeps the record from being one readable line of the roster file,
// naming the record by its number and each field by its heading; empty when
// it fits.
QString CheckFileRow(const qf::FileRosterTable& table, const QStringList& record, int number)
{
    QStringList row;
    table.fields.RecordToRow(record, row);
    const QStringList fields = table.fields.TxtFields(row);
    QStringList names(fields.size());
    for (const qf::FieldColumn& column : table.fields.Columns())
        if (column.txt >= 0)
            names[column.txt] = column.heading;
    return qf::CheckRosterRow(table.format, fields, names, number);
}

} // namespace

CFileRosterPageDlg::CFileRosterPageDlg(const qf::FileRosterTable& table, QWidget* parent)
    : CRosterWindowDlg(table.templateId, parent), m_table(table)
{
    setObjectName(table.className);

    m_staticBreadcrumb = new QLabel(table.breadcrumb, this);
    m_staticBreadcrumb->setObjectName(QStringLiteral("1426"));

    m_formArea = new QWidget(this);
    m_formArea->setObjectName(QStringLiteral("formArea"));
    auto* area = new QVBoxLayout(m_formArea);
    area->setContentsMargins(0, 0, 0, 0);

    m_groupForm = new QGroupBox(m_formArea);
    m_groupForm->setObjectName(QStringLiteral("1427"));
    area->addWidget(m_groupForm);

    // The entry form: in group 1427, or standing hidden where the group
    // holds the template choice instead.
    QWidget* entryHolder = m_groupForm;
    if (table.conversionForm) {
        m_groupForm->setTitle(QStringLiteral("文件类型"));
        auto* choice = new QHBoxLayout(m_groupForm);
        m_radioTemplate = new QRadioButton(m_groupForm);
        m_radioTemplate->setObjectName(QStringLiteral("1464"));
        auto* other = new QRadioButton(m_groupForm);
        other->setObjectName(QStringLiteral("1465"));
        other->hide();
        choice->addWidget(m_radioTemplate);
        choice->addWidget(new QLabel(QStringLiteral("青漪支行"), m_groupForm));
        choice->addStretch();
        entryHolder = new QWidget(m_formArea);
        entryHolder->setObjectName(QStringLiteral("entryForm"));
        entryHolder->hide();
        area->addWidget(entryHolder);
    }
    // Each edit is named and limited by its field's column.
    using E = qf::RosterEntry;
    const qf::FieldColumn& account = table.fields.ColumnShowing(E::Account);
    const qf::FieldColumn& name = table.fields.ColumnShowing(E::Name);
    const qf::FieldColumn& remark = table.fields.ColumnShowing(E::Remark);
    auto* grid = new QGridLayout(entryHolder);
    m_editAccount = CAmountEdit::ForColumn(account, entryHolder);
    m_editName = new CMyEdit(entryHolder);
    m_editName->setObjectName(QString::number(name.control));
    qf::LimitTyping(m_editName, name);
    // A remark the file holds longer than the clerk may type reaches the
    // form whole: 修改 + 确定 never cuts it.
    auto* remarkEdit = new qf::PlainLineEdit(entryHolder);
    remarkEdit->setObjectName(QString::number(remark.control));
    qf::LimitTyping(remarkEdit, remark);
    m_editRemark = remarkEdit;
    grid->addWidget(qf::MakeRosterStatic(QStringLiteral("姓名："), 1428, entryHolder), 0, 0);
    grid->addWidget(m_editName, 0, 1);
    grid->addWidget(CMyTransparentStatic::RequiredMark(entryHolder, 65532), 0, 2);
    grid->addWidget(qf::MakeRosterStatic(QStringLiteral("账号："), 1430, entryHolder), 0, 3);
    grid->addWidget(m_editAccount, 0, 4);
    grid->addWidget(CMyTransparentStatic::RequiredMark(entryHolder, 65533), 0, 5);
    int column = 6;
    if (table.HasAmount()) {
        m_editAmount = new CAmountEdit(entryHolder);
        m_editAmount->setObjectName(QString::number(table.fields.ColumnShowing(E::Amount).control));
        m_editAmount->SetInputMode(CAmountEdit::AmountMode);
        qf::LimitTyping(m_editAmount, table.fields.ColumnShowing(E::Amount));
        grid->addWidget(qf::MakeRosterStatic(QStringLiteral("工资金额："), 1429, entryHolder), 0, column++);
        grid->addWidget(m_editAmount, 0, column++);
    }
    grid->addWidget(qf::MakeRosterStatic(QStringLiteral("备注："), 1431, entryHolder), 0, column++);
    grid->addWidget(m_editRemark, 0, column++);
    CMyTransparentStatic::RequiredMark(entryHolder, 65534)->hide();
    auto* unused = new QLineEdit(entryHolder);
    unused->setObjectName(QStringLiteral("1332"));
    unused->setEnabled(false);
    unused->hide();

    m_groupButtons = new QGroupBox(m_formArea);
    m_groupButtons->setObjectName(QStringLiteral("1436"));
    area->addWidget(m_groupButtons);
    // The buttons go on to another row where the window is narrow.
    auto* buttons = qf::WrapLayout::ButtonRow({}, m_groupButtons);
    buttons->setContentsMargins(9, 9, 9, 9);
    const auto add = [&](const QString& text, int id, bool shown) {
        QPushButton* b = qf::MakeChooserButton(text, id, m_groupButtons);
        buttons->addWidget(b);
        b->setVisible(shown);
        return b;
    };
    const bool roster = !table.conversionForm;
    if (table.conversionForm) {
        for (auto [text, id, target] : {std::tuple{QStringLiteral("导入"), 1463, &m_btnImport},
                                        std::tuple{QStringLiteral("导出"), 1410, &m_btnExport}}) {
            auto* b = new CMyDrawButten(text, m_groupButtons);
            b->setObjectName(QString::number(id));
            buttons->addWidget(b);
            *target = b;
        }
    }
    m_btnNew = add(QStringLiteral("新增"), 1333, roster);
    m_btnOk = add(QStringLiteral("确定"), 1334, roster);
    m_btnModify = add(QStringLiteral("修改"), 1335, roster);
    m_btnCancel = add(QStringLiteral("取消"), 1336, roster);
    m_btnDelete = add(QStringLiteral("删除"), 1337, true);
    m_btnDeleteAll = add(QStringLiteral("删除全部"), 1419, true);
    m_btnExit = add(QStringLiteral("退出"), 1338, true);
    m_btnOpen = add(QStringLiteral("打开名册"), 1385, roster);
    m_btnSave = add(QStringLiteral("保存名册"), 1386, roster);
    m_btnSaveAs = add(QStringLiteral("另存为名册"), 1387, roster);
    m_btnImportExcel = add(QStringLiteral("导入Excel"), 1339, false);
    m_btnExportExcel = add(QStringLiteral("导出Excel"), 1340, false);
    m_btnExportExcel->setEnabled(false);

    m_list = new CListControl(this);
    m_list->setObjectName(QString::number(table.listId));
    m_list->SetSingleSelection(false);
    QList<qf::ChooserColumn> columns{{QStringLiteral("序号"), 60, Qt::AlignRight}};
    for (const qf::FieldColumn& column : table.fields.Columns())
        columns.append({column.heading, column.width, Qt::AlignHCenter});
    qf::SetUpChooserList(m_list, columns);

    new QLabel(QStringLiteral("账户总数："), this);
    m_staticRowCount = new QLabel(this);
    m_staticRowCount->setObjectName(QStringLiteral("1330"));
    for (QLabel* hidden : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        hidden->setVisible(hidden == m_staticBreadcrumb);

    m_fields.Shown(account, m_editAccount).Shown(name, m_editName).Stored(&qf::TrimBlanks);
    if (m_editAmount)
        m_fields.Shown(table.fields.ColumnShowing(E::Amount), m_editAmount).Stored(&qf::RosterAmountText);
    m_fields.Shown(remark, m_editRemark).Stored(&qf::TrimBlanks);

    connect(m_btnNew, &QPushButton::clicked, this, &CFileRosterPageDlg::OnNew);
    connect(m_btnOk, &QPushButton::clicked, this, &CFileRosterPageDlg::OnCommit);
    connect(m_btnModify, &QPushButton::clicked, this, &CFileRosterPageDlg::OnModify);
    connect(m_btnCancel, &QPushButton::clicked, this, &CFileRosterPageDlg::OnCancelEntry);
    connect(m_btnDelete, &QPushButton::clicked, this, &CFileRosterPageDlg::OnDelete);
    connect(m_btnDeleteAll, &QPushButton::clicked, this, &CFileRosterPageDlg::OnDeleteAll);
    connect(m_btnExit, &QPushButton::clicked, this, &CFileRosterPageDlg::OnExit);
    connect(m_btnOpen, &QPushButton::clicked, this, &CFileRosterPageDlg::OnOpenRoster);
    connect(m_btnSave, &QPushButton::clicked, this, &CFileRosterPageDlg::OnSaveRoster);
    connect(m_btnSaveAs, &QPushButton::clicked, this, &CFileRosterPageDlg::OnSaveRosterAs);
    if (!table.excelName.isEmpty())
        connect(m_btnExportExcel, &QPushButton::clicked, this, &CFileRosterPageDlg::OnExportExcel);
    connect(m_list, &CListControl::SelectionChanged, this, &CFileRosterPageDlg::OnSelectionChanged);
    m_list->viewport()->installEventFilter(this);
    m_editRemark->installEventFilter(this);
}

void CFileRosterPageDlg::InitPage()
{
    Document().SetLists(m_list->Model());
    // One limit for what the page reads and what 新增 adds.
    Document().SetRowLimit(m_table.format.rowLimit, m_table.format.NewRowLimitMessage());
    using S = qf::EntrySlot;
    const qf::EntrySlots idle = qf::Slots({S::New, S::Files, S::Exit, S::Workbook, S::Save});
    const qf::EntrySlots rows = qf::Slots({S::Delete, S::DeleteAll});
    const qf::EntrySlots entry = qf::Slots({S::Ok, S::Cancel, S::Form});
    // 删除全部 leaves the buttons as they stand.
    EntryCommands().SetTable(qf::EntryTable::Of(idle, idle | rows, idle | rows | qf::SlotBit(S::Modify), entry,
                                                entry | qf::SlotBit(S::Save))
                                 .Leading(qf::EntryCommand::DeleteAll, qf::EntryTable::Next::Stay));
    EntryCommands().SetControls([this] { return SlotControls(); });
    EntryCommands().SetShowRow([this](int row) { ShowRow(row); });
    // The workbook import only on a page that converts; 保存名册 writes the
    // remembered roster, so it waits for one.
    EntryCommands().SetOffered([this] {
        qf::EntrySlots off = 0;
        if (!m_table.conversionForm)
            off |= qf::SlotBit(S::Workbook);
        if (File().empty())
            off |= qf::SlotBit(S::Save);
        return ~off;
    });
    m_btnSave->setEnabled(false);
    ResetForm(1);
    LayoutPage();
}

// ---- states ----

qf::EntryControls CFileRosterPageDlg::SlotControls() const
{
    using S = qf::EntrySlot;
    qf::EntryControls map = qf::EntryButtons(m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit);
    map[size_t(S::DeleteAll)] = {m_btnDeleteAll};
    map[size_t(S::Form)] = {m_editAccount, m_editName, m_editAmount, m_editRemark};
    map[size_t(S::Files)] = {m_btnOpen, m_btnSaveAs};
    map[size_t(S::Save)] = {m_btnSave};
    map[size_t(S::Workbook)] = {m_btnImportExcel};
    return map;
}

void CFileRosterPageDlg::DisableAll()
{
    EntryCommands().DisableAll();
}

void CFileRosterPageDlg::ResetForm(int clearModified)
{
    EntryCommands().ShowIdle();
    if (m_list->GetItemCount() == 0) {
        m_fields.Clear();
        m_staticRowCount->setText(QStringLiteral("0"));
    } else if (isVisible()) {
        m_list->setFocus();
    }
    if (clearModified)
        Document().Discard();
}


void CFileRosterPageDlg::SelectOnly(int row)
{
    qf::SelectOnlyRow(m_list, row, isVisible());
}

void CFileRosterPageDlg::UpdateRowCount()
{
    m_staticRowCount->setText(QString::number(m_list->GetItemCount()));
}

// ---- the form ----

QStringList CFileRosterPageDlg::FormRecord() const
{
    QStringList record(qf::RosterEntry::FieldCount);
    m_fields.ToRecord(record);
    return record;
}

QStringList CFileRosterPageDlg::RowOf(const QStringList& record) const
{
    QStringList row;
    m_table.fields.RecordToRow(record, row);
    return row;
}

void CFileRosterPageDlg::ShowRow(int row)
{
    m_fields.FromRecord(m_table.fields.RowToRecord(m_list->Model()->RowTexts(row), qf::RosterEntry::FieldCount));
}

void CFileRosterPageDlg::SetHostDialog(CBaseDialog* host)
{
    m_pHostDialog = host;
}

qf::RecordCheck CFileRosterPageDlg::CheckListRecord(QStringList& record, int number, bool imported)
{
    using E = qf::RosterEntry;
    using qf::RecordCheck;
    if (record.size() < E::FieldCount)
        record.resize(E::FieldCount);
    if (RecordCheck rules = qf::CheckFieldRules(m_table.fields, record, 0); !rules.accepted())
        return rules;
    const QString& account = record.at(E::Account);
    if (!qf::IsCardAccount19(account) && !qf::IsAccount15(account))
        return RecordCheck::Refuse(QStringLiteral("账号输入不正确,非本行个人账号"), E::Account);
    const bool taken = imported ? m_readAccounts.contains(account)
                                : Document().AnotherRowHolds(m_table.fields.ColumnOf(E::Account), account);
    if (taken)
        return RecordCheck::Refuse(QStringLiteral("此账号已经存在,账号不可重复,请重新输入"), E::Account);
    if (m_table.HasAmount()) {
        QString& text = record[E::Amount];
        text = qf::TrimBlanks(text);
        if (text.isEmpty())
            return RecordCheck::Refuse(QStringLiteral("请输入转账金额"), E::Amount);
        const std::optional<qf::Money> amount = qf::Money::parse(text);
        if (!amount)
            return RecordCheck::Refuse(qf::AmountRefusal(QStringLiteral("转账金额格式不正确"), text), E::Amount);
        if (amount->isZero())
            return RecordCheck::Refuse(QStringLiteral("转账金额必须大于0"), E::Amount);
        text = amount->toString();
    }
    // The row must stay one readable line of the roster file.
    if (const QString message = CheckFileRow(m_table, record, number); !message.isEmpty())
        return RecordCheck::Refuse(message, E::Name);
    return RecordCheck::Accept();
}

// ---- buttons ----

void CFileRosterPageDlg::OnNew()
{
    if (!MayAddRow())
        return;
    // Adding from here on: the selection changes below do not reset the form.
    const int row = EntryCommands().New();
    m_fields.Clear();
    m_list->ClearSelection();
    SelectOnly(row);
}

void CFileRosterPageDlg::OnCommit()
{
    // An edited row's line: the fields the edit left alone as the file held them.
    QByteArray editedLine;
    qf::EntryController::Commit commit;
    commit.check = [this, &editedLine](int target) {
        QStringList record = FormRecord();
        const qf::RecordCheck check = CheckListRecord(record, target + 1, false);
        if (!check.accepted()) {
            Refuse(check.message, m_fields.Control(check.field));
            return false;
        }
        // The form shows the entry as the record keeps it.
        m_fields.FromRecord(record);
        if (Document().Editing())
            editedLine = qf::EditedRosterLine(m_table.format, m_table.fields, Document().ReadLine(target),
                                              Document().RowTexts(target), RowOf(record));
        return true;
    };
    commit.write = [this, &editedLine](int row) {
        const bool editing = Document().Editing();
        m_list->ClearSelection();
        // The user's entry: the row is written anew from its texts, but for
        // the fields an edit left alone.
        Document().SetRow(row, RowOf(FormRecord()).mid(1), 1);
        if (editing && !editedLine.isNull() && Document().ReadLine(row).isNull())
            Document().KeepLine(row, editedLine);
    };
    commit.done = [this](int row, bool) { SelectOnly(row); };
    if (EntryCommands().CommitEntry(commit))
        UpdateRowCount();
}

void CFileRosterPageDlg::OnModify()
{
    // A change of a row is a rewrite as a deletion is: refused alike.
    if (!MayRewrite())
        return;
    const int row = m_list->GetFirstSelected();
    // The form shows the row the entry writes.
    if (row < 0 || !EntryCommands().Modify(row))
        Refuse(QStringLiteral("您未选择要修改的记录,请选择记录"));
}

void CFileRosterPageDlg::OnCancelEntry()
{
    const bool pending = Document().PlaceholderPending();
    const qf::EntryState was = EntryCommands().Cancel([this] { ResetForm(0); });
    if (was == qf::EntryState::Editing)
        EntryCommands().ShowChosen();
    if (pending) {
        // A new record given up: the controls are as 新增 found them.
    } else if (const int row = m_list->GetFirstSelected(); row >= 0) {
        // The form shows the row as it stands again.
        SelectOnly(row);
        ShowRow(row);
    }
}

void CFileRosterPageDlg::OnSelectionChanged()
{
    // An open entry keeps the form it has: another row's texts never go in.
    if (Document().EntryOpen())
        return;
    ResetForm(0);
    EntryCommands().ShowChosen();
    if (const int row = m_list->GetFirstSelected(); row >= 0)
        ShowRow(row);
}

void CFileRosterPageDlg::ForgetFile()
{
    Document().ForgetFile();
    m_btnSave->setEnabled(false);
}

bool CFileRosterPageDlg::MayRewrite()
{
    if (Document().MayRewriteFile())
        return true;
    Refuse(qf::RosterNotLoadedWholeMessage(File().path(), kNotReadWholeWayOn));
    return false;
}

void CFileRosterPageDlg::OnDelete()
{
    if (!MayRewrite())
        return;
    // The document keeps the flag: set by the deletion, cleared by the
    // rewrite of the roster file, when there is one and it was written.
    if (qf::DeleteSelectedRecords(this, File().path(), m_list) == 0)
        return;
    ResetForm(0);
    UpdateRowCount();
}

void CFileRosterPageDlg::OnDeleteAll()
{
    // The roster file goes with the rows, so a file not read whole stays.
    if (!MayRewrite())
        return;
    if (qf::Prompt::instance().message(this, QStringLiteral("确定删除全部记录？"), kCaption,
                                       qf::Prompt::Buttons::OkCancel)
        == qf::Prompt::Answer::Ok) {
        const QString path = File().path();
        qf::EntryController& entry = EntryCommands();
        if (path.isEmpty()) {
            if (m_list->GetItemCount() > 0)
                entry.DeleteAll();
        } else {
            // The file goes first: the rows go only once it is gone, so a file
            // that stays keeps its rows in the list too.
            const auto removeFile = [&] {
                QFile file(path);
                return !file.exists() || file.remove();
            };
            if (entry.DeleteAll(removeFile))
                Document().Written(path);
            else
                Refuse(qf::SaveFailedText(QStringLiteral("保存文件失败，记录未删除")));
        }
    }
    UpdateRowCount();
}

void CFileRosterPageDlg::OnExit()
{
    AskExitToWelcome(kCaption, -1);
}

void CFileRosterPageDlg::OnOpenRoster()
{
    if (!SettleEntry())
        return;
    if (m_table.askBeforeOpen && !qf::MayGoOn(OfferSave()))
        return;
    // A cancelled open dialog leaves the list and its file as they were.
    const QString path = qf::Prompt::instance().openFile(this, kTextFilter);
    if (path.isEmpty())
        return;
    QString count;
    QString sum;
    const int result = ImportTxt(m_list, path, m_table.checkOnOpen ? 3 : 0, &count, &sum);
    // A file that could not be read changed nothing; the page said why.
    if (result == -2)
        return;
    m_fields.Clear();
    if (result >= 0) {
        ResetForm(0);
        // A file whose every line was refused leaves no row to modify.
        m_btnModify->setEnabled(m_list->GetItemCount() > 0);
    }
    UpdateRowCount();
}

void CFileRosterPageDlg::OnSaveRoster()
{
    if (!SettleEntry())
        return;
    // A roster not read whole is never written over: its rows go to a file
    // chosen in the save dialog. A write the user declined (-1) failed nothing.
    const QString path = Document().UnaskedSavePath();
    if (!ExportTxt(m_list, path, path.isEmpty() ? 1 : 0))
        Refuse(qf::SaveFailedText(QStringLiteral("导出文本文件失败")));
    m_btnSave->setEnabled(!File().empty());
}

void CFileRosterPageDlg::OnSaveRosterAs()
{
    if (!SettleEntry())
        return;
    if (Document().CommittedCount() == 0) {
        Refuse(QStringLiteral("代发信息为空,请先添加代发信息后再保存"));
        return;
    }
    const QString path =
        qf::AskTextSavePath(this, QString(), [this](const QString& chosen) { return qf::ConfirmSaveTo(this, chosen); });
    if (path.isEmpty())
        return;
    m_btnSave->setEnabled(true);
    if (m_table.keepFailedSaveAsPath) {
        // A path from a save dialog is a file the user gave this roster.
        Document().Chosen(path);
    }
    // The user chose and confirmed the file: no question of an outside change.
    if (WriteRoster(path, true) <= 0)
        Refuse(qf::SaveFailedText(m_table.saveAsFailed));
    m_btnSave->setEnabled(!File().empty());
}

void CFileRosterPageDlg::OnExportExcel()
{
    if (!SettleEntry())
        return;
    if (!ExportExcel(m_list, m_table.excelName))
        Refuse(qf::SaveFailedText(QStringLiteral("导出Excel文件失败")));
}

void CFileRosterPageDlg::OnChooseAccount()
{
    if (m_pHostDialog)
        m_pHostDialog->OnAccountChosen(m_list);
}

// ---- the file ----

int CFileRosterPageDlg::ExportTxt(CListControl* list, QString name, int ask)
{
    // The page writes its own list only.
    if (!list || list != m_list)
        return 0;
    QString path = name;
    if (ask) {
        path = qf::AskTextSavePath(this, name + m_table.namePrefix + qf::Clock::format("%Y%m%d"));
        if (path.isEmpty())
            return -1; // stopped by the clerk: nothing failed
    }
    if (path.isEmpty())
        return 0;
    return WriteRoster(path, ask != 0);
}

int CFileRosterPageDlg::WriteRoster(const QString& path, bool chosen)
{
    // Over the roster the list holds, without a dialog: a change another
    // program made to it since is written over only when the user says so.
    if (!chosen && path == File().path() && !MayWriteOverChanges(path))
        return -1;
    // Each row the user did not change as it was read, the others anew.
    QList<QStringList> fields;
    QList<QByteArray> lines;
    for (const qf::ListDocument::FileRow& row : Document().FileRows()) {
        fields << m_table.fields.TxtFields(row.texts);
        lines << row.line;
    }
    const qf::RosterWrite write = qf::WriteRosterFile(m_table.format, path, fields, lines);
    if (!write.ok)
        return 0;
    qf::TellSaved(this, QString(), kCaption);
    // The roster read in another encoding is GBK whole from now on: said once.
    if (path == File().path()) {
        if (const QString told = qf::RosterRewrittenInGbkMessage(path, FileState().encoding); !told.isEmpty())
            qf::Prompt::instance().message(this, told, kCaption);
    }
    RememberFileState(qf::RosterFileState::Holding(write.bytes));
    // A file chosen in the dialog is the roster's from now on.
    if (chosen)
        Document().Chosen(path);
    Document().Written(path);
    return 1;
}

int CFileRosterPageDlg::ImportTxt(CListControl* list, QString path, int checkColumn, QString* count, QString* sum)
{
    // The page reads rosters into its own list only.
    if (!list || list != m_list)
        return -2;
    if (path.isEmpty())
        path = qf::Prompt::instance().openFile(this, kTextFilter);
    if (path.isEmpty())
        return -1;
    return ReadRoster(path, checkColumn, count, sum, true);
}

int CFileRosterPageDlg::ReadRoster(const QString& path, int checkColumn, QString* count, QString* sum,
                                   bool userOpens)
{
    QFile file(path);
    if (!qf::OpenRegularFile(file)) {
        // The list, its file and the flag stay as they were.
        qf::Prompt::instance().message(this, qf::FileNotReadMessage(path), kCaption);
        return -2;
    }

    // Each line becomes a record (account, name, amount, remark) kept as the
    // form keeps it, and that a list row. A roster the user opens takes a
    // row only where 确定 would: the rows refused are told and left out, and
    // an account may stand in only one row. The list's rows reach the payment
    // pages that choose from it. Where the open sums up, the refusal is 确定's
    // own message; otherwise it names its record.
    m_readAccounts.clear();
    int number = 0;
    const qf::RosterRowCheck check = [&](QStringList& fields) -> qf::RecordResult {
        ++number;
        QStringList record(qf::RosterEntry::FieldCount);
        // The roster's codecs read every text: no line is of another form.
        m_table.fields.TxtFieldsToRecord(fields, record);
        m_fields.Normalise(record);
        if (userOpens) {
            if (const qf::RecordCheck refused = CheckListRecord(record, number, true); !refused.accepted()) {
                // Every refusal names its record; the file checks name it already.
                const QString named = qf::RecordMessage(number, QString());
                const bool plain = refused.message.startsWith(named);
                return qf::RecordResult::Refuse(plain ? refused.message : named + refused.message, kCaption);
            }
            m_readAccounts.insert(record.at(qf::RosterEntry::Account));
        }
        fields = RowOf(record).mid(1);
        return qf::RecordVerdict::Taken;
    };
    qf::RosterLoad load = qf::ReadRosterFile(m_table.format, file, check, this);
    m_readAccounts.clear();
    const qsizetype taken = load.rows.size();
    // An import that took nothing leaves the list as it was; so does a
    // file that failed as it was read, or one the user opened that a line
    // ended: saved back, it would lose the lines after that one.
    // 取消 at the encoding question, asked on any read, leaves it as it was too.
    if (load.error != qf::RosterLoad::Error::Unreadable && !load.cancelled
        && (!userOpens || ((taken > 0 && !load.failed) || load.Complete()))) {
        QVector<ListRow> rows;
        rows.reserve(taken);
        for (const QStringList& columns : load.rows)
            rows.append(ListRow(QString::number(rows.size() + 1), columns));
        // A roster opened is what the page holds: nothing of it is unsaved,
        // and one not read whole is never rewritten. What the page shows of a
        // row is no change: each keeps the line it was read from.
        qf::ListDocument& document = Document();
        document.ImportBegins(path, qf::RememberedFile::Origin::RosterOpen);
        document.AppendRead(std::move(rows), QVector<QByteArray>(load.lines.cbegin(), load.lines.cend()));
        document.Opened(path, load.Complete(), load.LeftOut());
        // What the file held as it was read: a later save asks before it
        // goes over what another program changes after.
        RememberFileState(load.file);
    }
    if (const QString message = load.Message(); !message.isEmpty())
        qf::Prompt::instance().message(this, message, kCaption);
    if (!load.readFailure.isEmpty())
        qf::Prompt::instance().message(this, qf::RosterUnreadableMessage(path, load.readFailure), kCaption);
    const int result = load.Result();
    if (result < 0)
        return result;
    if (checkColumn) {
        qf::SumListColumn(sum, m_list, checkColumn, count);
        qf::Prompt::instance().message(
            this, QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(load.linesRead).arg(taken), kCaption);
    } else if (count) {
        *count = QString::number(taken);
    }
    return result;
}

// ---- leaving ----

qf::UnsavedQuestion CFileRosterPageDlg::SaveQuestion() const
{
    qf::UnsavedQuestion question;
    question.pageCode = m_table.pageCode;
    return question;
}

int CFileRosterPageDlg::SaveWholeRoster()
{
    // Only a roster read whole, or chosen here, is written without the save dialog.
    const QString path = Document().UnaskedSavePath();
    return ExportTxt(m_list, path, path.isEmpty() ? 1 : 0);
}

qf::UnsavedAnswer CFileRosterPageDlg::OfferSave()
{
    return qf::AskAboutUnsaved(this, Document(), SaveQuestion(), [this] { return SaveWholeRoster(); });
}

qf::LeaveAnswer CFileRosterPageDlg::AskLeave()
{
    return qf::AnswerAboutUnsaved(
        this, Document(), SaveQuestion(), [this] { return SaveWholeRoster(); },
        [this] {
            m_list->show();
            // The list, the entry, the roster file and the flag all go.
            Document().Clear();
            // With the list empty, ResetForm clears the form and the count.
            ResetForm(1);
        },
        kIdYes, kIdNo);
}

// ---- look ----

void CFileRosterPageDlg::LayoutPage()
{
    qf::LayoutRosterPage(this, m_staticBreadcrumb, m_formArea, m_list);
}

void CFileRosterPageDlg::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Showing reads the remembered roster afresh.
    if (File().empty())
        Document().Clear();
    else
        ReadRoster(File().path(), 0, nullptr, nullptr, false);
    ResetForm(1);
    if (m_list->GetItemCount() > 0)
        m_btnModify->setEnabled(true);
    UpdateRowCount();
    if (parentWidget() && !isWindow())
        setGeometry(parentWidget()->rect());
    LayoutPage();
}

bool CFileRosterPageDlg::eventFilter(QObject* watched, QEvent* event)
{
    // While an entry is open the list keeps its selection.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && Document().EntryOpen())
        return true;
    if (watched == m_editRemark && m_table.enterCommits && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnCommit();
            return true;
        }
    }
    return CRosterWindowDlg::eventFilter(watched, event);
}
