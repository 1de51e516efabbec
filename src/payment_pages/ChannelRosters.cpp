/*
 * Describes the five channel payee rosters as tables and builds one roster page from such a table,
 * plus a tabbed dialog that shows one roster at a time. Family gives every roster its shared
 * settings and numbers each field's list column, line field and sheet column from its position;
 * each table function then adds control ids, Excel ids and flags. CChannelRosterDlg adds the
 * fields other than account and name to the base form and wires the Excel and choose buttons. It
 * also decides which controls each entry state enables. CAccountListDlg holds the pages in tab
 * order and switches pages only when the current one agrees to leave. In choose mode it pins one
 * page and passes the chosen rows to the requesting dialog.
 */
#include "payment_pages/ChannelRosters.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/ExcelList.h"
#include "framework/FileFieldChecks.h"
#include "framework/ListHelpers.h"
#include "framework/ShellLink.h"
#include "framework/TextChecks.h"
#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/FocusFill.h"
#include "payment_pages/PaymentPageTables.h"
#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "refdata/CRosterChooseDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>

namespace {

using Field = qf::ChannelRosterField;
using Kind = qf::ChannelRosterField::Kind;

// Built once at start-up and given both as the account rule's message and as the message of its
// at-least-ten check.
const QString kShortAccount = QStringLiteral("请保证账号长度至少为%1位").arg(10);

// The file name is a template argument, so each name yields its own argument-less function and the
// table can hold it as a plain function pointer.
template <const char* Name>
QString ProgramFolderFile()
{
    return qf::GetAppDirectory() + QString::fromUtf8(Name);
}

// These are named arrays rather than literals because a string literal cannot be a template
// argument.
constexpr char kQuickFile[] = "QuickAccount.txt";
constexpr char kUrgentFile[] = "UrgentAccount.txt";
constexpr char kNormalFile[] = "NormalAccount.txt";
constexpr char kCollectionFile[] = "OutsideCollectionAccount.txt";
constexpr char kInsideFile[] = "InsideAccount.txt";

// What the five rosters share; the table functions fill in the rest. Field
// c is list column c + 1, the line's field c + 1 and sheet column c + 1.
qf::ChannelRosterTable Family(const char* className, int templateId, QString (*file)(), QList<Field> fields)
{
    // fields arrives by value and is numbered here; the numbered copy becomes t.fields, so the
    // page's columns and the channel's fields agree on every index.
    qf::ChannelRosterTable t;
    qf::RosterPageTable& p = t.page;
    p.className = QString::fromLatin1(className);
    p.templateId = templateId;
    p.filePath = file;
    const int count = static_cast<int>(fields.size());
    // One more pipe than fields: a four-field roster such as the quick one expects 5.
    p.format.headPipeCounts = {count + 1};
    p.format.closingPipeRequired = true;
    p.numberWidth = 50;
    QList<qf::FieldColumn> columns;
    for (int c = 0; c < count; ++c) {
        Field& f = fields[c];
        // For c = 2 the field reads list column 3, line field 3 and sheet column 3.
        f.column.field = c;
        f.column.Txt(c).sheet = c + 1;
        if (f.kind == Kind::Account)
            qf::RosterAccountRule(f.column, kShortAccount).AtLeast(10, kShortAccount);
        if (f.kind == Kind::Name) {
            f.column.Trim(qf::FieldColumn::Rule::Trim::Spaces).Required(QStringLiteral("请输入账户名称"));
            // nameField is the name's position, not always 1: the inside roster has its name
            // third, so it is 2.
            p.nameField = c;
        }
        columns << f.column;
    }
    p.fields = qf::FieldTable(std::move(columns), qf::LineLayout::Roster());
    p.bankNameEdit = false;
    // The account is checked as a whole (digits, at least ten); only the
    // real-time roster limits its length.
    p.accountTypedDigits = false;
    p.duplicateMessage = QStringLiteral("该账号信息已经存在");
    p.loadDropsRepeats = true;
    p.countFollowsEdits = false;
    p.formKeepsCommitted = true;
    p.exitCaption = QStringLiteral("行内往来");
    p.exitPageCode = -1;
    p.leavePageCode = -1;
    t.fields = std::move(fields);
    return t;
}

// The six buttons take consecutive ids from first: the quick roster's 1307 gives 新增 1307 through
// 退出 1312. The list and the count have their own ids.
void SetIds(qf::RosterPageTable& p, int first, int list, int count)
{
    p.ids.btnNew = first;
    p.ids.btnOk = first + 1;
    p.ids.btnModify = first + 2;
    p.ids.btnCancel = first + 3;
    p.ids.btnDelete = first + 4;
    p.ids.btnExit = first + 5;
    p.ids.list = list;
    p.ids.rowCount = count;
}

// A field edited by control `id`, at most `limit` long (0: any): characters
// in the account edit, GBK bytes in the others.
Field Column(Kind kind, const QString& label, int id, const QString& heading, int width, bool digits, int limit = 0)
{
    using K = qf::FormFields::Kind;
    // Family later sets the field index and sheet column from the field's position, so only the
    // sheet kind and the entry settings chosen here remain.
    qf::FieldColumn column = qf::FieldColumn(heading, width, -1)
                                 .Sheet(0, digits ? qf::SheetColumn::Digits : qf::SheetColumn::Text)
                                 .Entry(id, digits ? K::Digits : K::Text, limit);
    if (kind != Kind::Account)
        column.LimitInBytes();
    return {kind, label, column};
}

Field Account(const QString& label, int id, const QString& heading, int limit = 0)
{
    // Every account is a 120-wide digits field, counted in characters.
    return Column(Kind::Account, label, id, heading, 120, true, limit);
}

Field Name(const QString& label, int id, const QString& heading, int width = 180, int maxBytes = 0)
{
    // Names are text fields; maxBytes 0 leaves their length free.
    return Column(Kind::Name, label, id, heading, width, false, maxBytes);
}

Field Edit(const QString& label, int id, const QString& heading, int width, bool digits)
{
    Field field = Column(Kind::Edit, label, id, heading, width, digits);
    // A number (a bank's) is kept without the blanks around it, as an account is.
    if (digits)
        field.column.Trim(qf::FieldColumn::Rule::Trim::Spaces);
    return field;
}

// A digit string in a sheet (a number cell may have lost digits) that the
// form takes as any text: nothing tests it beyond its length.
Field AnyTextDigitCell(Field field)
{
    // The sheet kind stays Digits, as Column set it for a digits field, so only the form's test is
    // loosened.
    field.column.formKind = qf::FormFields::Kind::Text;
    return field;
}

Field BankBox(const QString& label, int id, const QString& heading)
{
    return Column(Kind::BankBox, label, id, heading, 180, false);
}

// A field of the roster's own that 确定 and the import require: trimmed and
// kept so, then refused when empty or, with a digits message, not all digits.
Field Required(Field field, const QString& emptyMessage, const QString& notDigitsMessage = QString())
{
    field.column.Trim(qf::FieldColumn::Rule::Trim::Spaces).Required(emptyMessage).DigitsOnly(notDigitsMessage);
    return field;
}

} // namespace

namespace qf {

ChannelRosterTable QuickRosterTable()
{
    // The bank number is field 2 and sits beside 查询 (column 3), so the quick query's results fill
    // fields 2 and 3.
    ChannelRosterTable t = Family(
        "CQuickAccountListDlg", 338, &ProgramFolderFile<kQuickFile>,
        {Account(QStringLiteral("收款账号："), 1301, QStringLiteral("收款账号")),
         Name(QStringLiteral("收款账户名称："), 1302, QStringLiteral("收款账户名称")),
         Required(Edit(QStringLiteral("收款行号："), 1303, QStringLiteral("收款银行号"), 120, true),
                  QStringLiteral("请输入收款银行行号"), QStringLiteral("收款银行行号请输入数字")),
         Edit(QStringLiteral("收款银行名称："), 1304, QStringLiteral("收款银行名称"), 180, false)});
    SetIds(t.page, 1307, 1305, 1306);
    t.page.ids.find = 1315;
    t.importId = 1313;
    t.exportId = 1314;
    t.query = ChannelRosterTable::Query::Quick;
    t.queryBesideColumn = 3;
    t.excelTitle = QStringLiteral("大小额名册");
    t.emptyLoadEnables = false;
    return t;
}

ChannelRosterTable UrgentRosterTable()
{
    ChannelRosterTable t = Family(
        "CUrgentAccountListDlg", 337, &ProgramFolderFile<kUrgentFile>,
        {Account(QStringLiteral("收款账号："), 1286, QStringLiteral("收款账号"), 30),
         Name(QStringLiteral("收款账户名称："), 1287, QStringLiteral("收款账户名称")),
         Required(Edit(QStringLiteral("收款银行行号："), 1290, QStringLiteral("收款银行行号"), 120, true),
                  QStringLiteral("请输入收款银行行号"), QStringLiteral("收款银行行号请输入数字 ")),
         BankBox(QStringLiteral("收款银行名称："), 1288, QStringLiteral("收款银行名称"))});
    SetIds(t.page, 1293, 1292, 1291);
    t.importId = 1299;
    t.exportId = 1300;
    t.excelTitle = QStringLiteral("实时清算名册");
    // Only this roster puts the bank box back on its first bank whenever the form is emptied or a
    // new entry starts.
    t.bankBoxResetsToFirst = true;
    return t;
}

ChannelRosterTable NormalRosterTable()
{
    // Six fields: two exchange numbers, each followed by its name. The query sits beside field 2,
    // the first exchange number.
    ChannelRosterTable t = Family(
        "CNormalAccountListDlg", 334, &ProgramFolderFile<kNormalFile>,
        {Account(QStringLiteral("收款账号："), 1272, QStringLiteral("收款账号")),
         Name(QStringLiteral("收款账户名称："), 1273, QStringLiteral("收款账户名称"), 180, 30),
         Required(Edit(QStringLiteral("交换所号："), 1274, QStringLiteral("交换所号"), 120, true),
                  QStringLiteral("请输入交换所号"), QStringLiteral("交换所号请输入数字 ")),
         Edit(QStringLiteral("交换所名称："), 1275, QStringLiteral("交换所名称"), 180, false),
         Required(Edit(QStringLiteral("交换所行号："), 1014, QStringLiteral("交换所行号"), 120, true),
                  QStringLiteral("请输入银行行号")),
         Edit(QStringLiteral("交换所银行名称："), 1016, QStringLiteral("交换所银行名称"), 120, false)});
    SetIds(t.page, 1276, 1284, 1285);
    t.page.ids.find = 1355;
    t.importId = 1282;
    t.exportId = 1283;
    t.chooseId = 1286;
    t.query = ChannelRosterTable::Query::Normal;
    t.queryBesideColumn = 3;
    t.excelTitle = QStringLiteral("同城票交名册");
    return t;
}

ChannelRosterTable OutsideCollectionRosterTable()
{
    ChannelRosterTable t = Family(
        "COutsideCollectionAccountListDlg", 335, &ProgramFolderFile<kCollectionFile>,
        {Account(QStringLiteral("付款账号："), 1316, QStringLiteral("付款账号")),
         Name(QStringLiteral("付款账户名称："), 1317, QStringLiteral("付款账户名称"), 180, 30),
         Edit(QStringLiteral("付款方行号："), 1012, QStringLiteral("付款银行号"), 120, true),
         Required(BankBox(QStringLiteral("付款方行名："), 1357, QStringLiteral("付款银行名称")),
                  QStringLiteral("请输入收款银行名称")),
         Edit(QStringLiteral("协议号："), 1330, QStringLiteral("协议号"), 120, false)});
    SetIds(t.page, 1320, 1319, 1329);
    t.importId = 1326;
    t.exportId = 1327;
    t.chooseId = 1328;
    t.excelTitle = QStringLiteral("跨行收款名册");
    return t;
}

ChannelRosterTable InsideRosterTable()
{
    ChannelRosterTable t = Family(
        "CInsideAccountListDlg", 333, &ProgramFolderFile<kInsideFile>,
        {Account(QStringLiteral("账号："), 1059, QStringLiteral("账号")),
         AnyTextDigitCell(Edit(QStringLiteral("虚拟账号："), 1061, QStringLiteral("虚拟账号"), 180, true)),
         Name(QStringLiteral("账户名称："), 1060, QStringLiteral("账户名称"), 120),
         Edit(QStringLiteral("虚拟账户名称："), 1062, QStringLiteral("虚拟账户名称"), 180, false)});
    // This roster's button ids are not consecutive, so they are set one by one instead of through
    // SetIds.
    t.page.ids.btnNew = 1069;
    t.page.ids.btnOk = 1070;
    t.page.ids.btnModify = 1067;
    t.page.ids.btnCancel = 1068;
    t.page.ids.btnDelete = 1065;
    t.page.ids.btnExit = 1066;
    t.page.ids.list = 1058;
    t.page.ids.rowCount = 1072;
    t.page.selectNewRow = false;
    t.importId = 1063;
    t.exportId = 1064;
    t.excelTitle = QStringLiteral("行内往来名册");
    // Only this roster enables 修改 and 导出Excel in the listed state as well.
    t.resetEnablesMore = true;
    return t;
}

} // namespace qf

// ---- the roster page ----

CChannelRosterDlg::CChannelRosterDlg(const qf::ChannelRosterTable& table, QWidget* parent)
    : CRosterPageDlg(table.page, parent), m_channel(table)
{
    m_staticBreadcrumb->hide();
    m_list->SetCheckBoxes(true);
    m_btnFind->setText(QStringLiteral("查询"));
    // The base form holds account and name in rows 0 and 1; the other
    // fields follow in column order.
    QGridLayout* grid = FormGrid();
    // Account and name get a null entry, so m_fieldControls keeps the same index as the fields;
    // OnBankChosen relies on this to find the number field.
    for (int c = 0; c < m_channel.fields.size(); ++c) {
        const qf::ChannelRosterField& f = m_channel.fields.at(c);
        QWidget* control = nullptr;
        if (f.kind == Kind::Edit) {
            auto* edit = new CMyEdit(m_groupForm);
            qf::LimitTyping(edit, f.column);
            control = edit;
        } else if (f.kind == Kind::BankBox) {
            m_comboBank = new QComboBox(m_groupForm);
            m_comboBank->setEditable(true);
            m_comboBank->setInsertPolicy(QComboBox::NoInsert);
            // The box's bank list is filled again each time it takes focus, from TorgentBankNames.
            qf::RefillOnFocus(m_comboBank, &qf::PaymentPageParts::TorgentBankNames);
            connect(m_comboBank, &QComboBox::activated, this, &CChannelRosterDlg::OnBankChosen);
            control = m_comboBank;
        }
        m_fieldControls.append(control);
        if (!control)
            continue;
        // A field whose rule trims it is kept trimmed, as the check leaves it.
        Fields().Shown(f.column, control);
        if (f.column.rule.trim == qf::FieldColumn::Rule::Trim::Spaces)
            Fields().Stored(&qf::TrimBlanks);
        control->setObjectName(QString::number(f.column.control));
        const int row = NextFormRow();
        auto* label = new CMyTransparentStatic(f.label, m_groupForm);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        // 查询 goes on the row of field queryBesideColumn − 1, for example field 2 in the quick and
        // normal rosters.
        if (m_channel.query != qf::ChannelRosterTable::Query::None && c + 1 == m_channel.queryBesideColumn)
            grid->addWidget(m_btnFind, row, 2);
    }
    if (m_channel.query == qf::ChannelRosterTable::Query::None)
        m_btnFind->hide();
    // Account and name carry the roster's labels.
    for (QLayoutItem* item : {grid->itemAtPosition(0, 0), grid->itemAtPosition(1, 0)}) {
        // A grid cell may be empty or may hold no label; either is skipped.
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
            label->setText(m_channel.fields.at(item == grid->itemAtPosition(0, 0) ? 0 : NameColumnIndex()).label);
    }

    m_btnImportExcel = qf::MakeChooserButton(QStringLiteral("导入Excel"), m_channel.importId, m_groupForm);
    m_btnExportExcel = qf::MakeChooserButton(QStringLiteral("导出Excel"), m_channel.exportId, m_groupForm);
    m_btnChoose = qf::MakeChooserButton(QStringLiteral("选择/返回"), m_channel.chooseId, m_groupForm);
    auto* more = new QHBoxLayout;
    for (QPushButton* b : {m_btnImportExcel, m_btnExportExcel, m_btnChoose})
        more->addWidget(b);
    more->addStretch();
    // The Excel and choose buttons share one row below the fields, spanning all three grid
    // columns.
    grid->addLayout(more, NextFormRow(), 0, 1, 3);
    connect(m_btnImportExcel, &QPushButton::clicked, this, &CChannelRosterDlg::OnImportExcel);
    connect(m_btnExportExcel, &QPushButton::clicked, this, &CChannelRosterDlg::OnExportExcel);
    connect(m_btnChoose, &QPushButton::clicked, this, &CChannelRosterDlg::OnChoose);

    m_labelCount = new QLabel(QStringLiteral("账户总数："), this);
    m_staticRowCount->show();
    // InitPage runs last, once every control it may use exists.
    InitPage();
}

int CChannelRosterDlg::NameColumnIndex() const
{
    for (int c = 0; c < m_channel.fields.size(); ++c) {
        if (m_channel.fields.at(c).kind == Kind::Name)
            return c;
    }
    // Used only when no field is a name; each of the five rosters has one.
    return 1;
}

void CChannelRosterDlg::ResetBankBox()
{
    // Does nothing without a box, with an empty box, or when the roster does not ask for the
    // reset.
    if (m_comboBank && m_comboBank->count() > 0 && m_channel.bankBoxResetsToFirst)
        m_comboBank->setCurrentIndex(0);
}

QList<QWidget*> CChannelRosterDlg::EntryControls() const
{
    // These controls are live while an entry is open; 查询 joins them only when the roster has a
    // query.
    QList<QWidget*> entry{m_btnOk, m_btnCancel, m_editAccount, m_editName};
    if (m_channel.query != qf::ChannelRosterTable::Query::None)
        entry << m_btnFind;
    for (QWidget* w : m_fieldControls) {
        if (w)
            entry << w;
    }
    return entry;
}

QList<QWidget*> CChannelRosterDlg::AllControls() const
{
    // 退出, 选择/返回 and the list are never disabled by the page itself.
    return EntryControls() + QList<QWidget*>{m_btnNew, m_btnModify, m_btnDelete, m_btnImportExcel, m_btnExportExcel};
}

QList<QWidget*> CChannelRosterDlg::BrowseControls() const
{
    return {m_btnNew, m_btnModify, m_btnDelete, m_btnExit, m_btnImportExcel, m_btnExportExcel};
}

qf::EntryControls CChannelRosterDlg::SlotControls() const
{
    using S = qf::EntrySlot;
    // The Exit and List slots are emptied so those controls are never disabled. The Excel buttons
    // leave Off for their own slots, which EntryStates then enables state by state.
    qf::EntryControls map = CRosterPageDlg::SlotControls();
    // 退出, 选择/返回 and the list are never disabled by the page itself.
    map[size_t(S::Exit)].clear();
    map[size_t(S::List)].clear();
    map[size_t(S::Off)].removeAll(m_btnImportExcel);
    map[size_t(S::Off)].removeAll(m_btnExportExcel);
    map[size_t(S::Workbook)] = {m_btnImportExcel};
    map[size_t(S::Export)] = {m_btnExportExcel};
    return map;
}

qf::EntryTable CChannelRosterDlg::EntryStates() const
{
    using S = qf::EntrySlot;
    // In the idle state only 新增 and 导入Excel work.
    const qf::EntrySlots idle = qf::Slots({S::New, S::Workbook});
    const qf::EntrySlots listed = idle | qf::SlotBit(S::Delete)
        | (m_channel.resetEnablesMore ? qf::Slots({S::Modify, S::Export}) : 0);
    const qf::EntrySlots chosen = idle | qf::Slots({S::Delete, S::Modify, S::Export});
    const qf::EntrySlots entry = qf::Slots({S::Ok, S::Cancel, S::Form});
    // The two entry states enable the same set: 确定, 取消 and the form.
    return qf::EntryTable::Of(idle, listed, chosen, entry, entry);
}

void CChannelRosterDlg::ResetForm(int)
{
    // A pending add is dropped first, so its row does not stay after the reset.
    if (Document().Adding())
        Document().CancelEntry();
    EntryCommands().ShowIdle();
    if (m_list->GetItemCount() > 0) {
        // Focus moves only while the page is shown.
        if (isVisible())
            m_list->setFocus();
    } else {
        Fields().Clear();
        ShowRowCount(0);
        // An empty list leaves nothing to show: the form is cleared, the count shows 0 and the
        // bank box resets.
        ResetBankBox();
    }
}

qf::RecordCheck CChannelRosterDlg::CheckRecordExtra(const QStringList& record)
{
    // The rules of fields of the page's own (neither account nor name),
    // over the texts as the form keeps them.
    for (const qf::ChannelRosterField& f : m_channel.fields) {
        // Account and name are skipped here; every other field's rule is checked against the
        // record's text at its field index.
        if (f.kind == Kind::Account || f.kind == Kind::Name)
            continue;
        // An index past the record's end gives an empty text, which a required rule then refuses.
        QString text = record.value(f.column.field);
        if (const QString message = qf::CheckFieldRule(f.column, text); !message.isEmpty())
            return qf::RecordCheck::Refuse(message, f.column.field);
    }
    return qf::RecordCheck::Accept();
}

// ---- commands ----

void CChannelRosterDlg::OnNew()
{
    if (!MayAddRow())
        return;
    Fields().Clear();
    // Set before New, so the selection notice that inserting the new row raises is ignored instead
    // of resetting the form.
    m_bSkipSelChange = 1;
    EntryCommands().New(false);
    ResetBankBox();
    m_editAccount->setFocus();
}

void CChannelRosterDlg::OnCommit()
{
    CRosterPageDlg::OnCommit();
    // The ignored notice is the one the new row's insertion gives; once the
    // entry is stored or refused the next selection counts again.
    if (!Document().Adding())
        m_bSkipSelChange = 0;
}

void CChannelRosterDlg::OnModify()
{
    // 确定 writes this row, wherever the selection goes while the entry is open.
    EntryCommands().Modify(SelectedRow());
}

void CChannelRosterDlg::OnCancelEntry()
{
    // Cleared first, so a skip left by 新增 cannot swallow the next real selection change.
    m_bSkipSelChange = 0;
    const qf::EntryState was = EntryCommands().Cancel([this] { ResetForm(0); });
    if (was == qf::EntryState::Editing)
        EntryCommands().ShowChosen();
    if (isVisible())
        m_list->setFocus();
}

void CChannelRosterDlg::OnDelete()
{
    if (!MayRewrite())
        return;
    // A rewrite that fails has told why already.
    if (qf::DeleteSelectedRecords(this, File().path(), m_list, qf::RewriteFailure::ToldByHost) >= 0)
        ResetForm(1);
}

void CChannelRosterDlg::OnSelectionChanged()
{
    // The skip applies once: it swallows one notice and clears itself.
    if (m_bSkipSelChange) {
        m_bSkipSelChange = 0;
        return;
    }
    // An open entry keeps its form and its row.
    if (Document().EntryOpen())
        return;
    // In choose mode the buttons stay as AfterLoad set them, but the form still shows the selected
    // row.
    if (!m_bChooseMode) {
        ResetForm(1);
        EntryCommands().ShowChosen();
    }
    if (const int row = SelectedRow(); row >= 0)
        Fields().FromRecord(RowRecord(row));
}

void CChannelRosterDlg::OnFindBank()
{
    // The query's results fill the fields from the one beside 查询 on.
    QStringList results;
    // With no query, results stays empty and no field changes.
    if (m_channel.query == qf::ChannelRosterTable::Query::Quick) {
        if (!qf::PaymentPageParts::RunQuickBankQuery(this, results))
            return;
    } else if (m_channel.query == qf::ChannelRosterTable::Query::Normal) {
        if (!qf::PaymentPageParts::RunClearingHouseQuery(this, results))
            return;
    }
    for (int i = 0; i < results.size(); ++i)
        Fields().Set(m_channel.queryBesideColumn - 1 + i, results.at(i));
}

void CChannelRosterDlg::OnBankChosen(int index)
{
    // The bank number stands in the field before the box.
    const QString name = m_comboBank->itemText(index);
    // The picked name is written into the edit text so the box shows it.
    m_comboBank->setEditText(name);
    if (name.isEmpty())
        return;
    // The number field comes just before the box: the real-time box is field 3, so its number goes
    // to field 2.
    const int numberField = static_cast<int>(m_fieldControls.indexOf(m_comboBank)) - 1;
    QString number = qf::ControlText(Fields().Control(numberField));
    // The number starts as the field's current text, which TorgentBankNo may replace for the
    // picked name.
    qf::PaymentPageParts::TorgentBankNo(name, number);
    Fields().Set(numberField, number);
}

void CChannelRosterDlg::OnImportExcel()
{
    if (!SettleEntry())
        return;
    if (!MayRewrite())
        return;
    ResetForm(1);
    // A row enters the list only where 确定 would take it (CheckListRecord),
    // the roster file's own limits included.
    const QList<int> digitColumns = ListFields()->SheetColumns(qf::SheetColumn::Digits);
    QString sum;
    const int before = m_list->GetItemCount();
    // A workbook that gives no row changes neither the list, nor its file,
    // nor the flag: a row the page took out again may have set it.
    const qf::ListDocument::Snapshot unchanged = Document().TakeSnapshot();
    QString count;
    const int taken = qf::ImportExcelToList(&sum, this, m_list, 0, &count, digitColumns);
    if (!count.isEmpty())
        m_staticRowCount->setText(count);
    // An import that added no rows but changed the modified flag gets the earlier state restored.
    if (m_list->GetItemCount() == before && Document().Modified() != unchanged.modified)
        Document().Restore(unchanged);
    if (taken < 0) {
        // Rows taken before the import stopped are in no file yet.
        if (m_list->GetItemCount() != before)
            Document().RowsChanged();
        return;
    }
    EntryCommands().ShowChosen();
    // Rows the roster file could not take wait unsaved in the list.
    if (m_list->GetItemCount() != before && !ExportTxt(m_list, File().path(), 0))
        Document().RowsChanged();
}

void CChannelRosterDlg::OnExportExcel()
{
    if (!SettleEntry())
        return;
    // A result of 0 means nothing was written, so the page reports a save failure.
    if (ExportExcel(m_list, m_channel.excelTitle) == 0)
        Refuse(qf::SaveFailedText(QStringLiteral("导出Excel文件失败")));
}

void CChannelRosterDlg::OnChoose()
{
    // With no host dialog the button does nothing.
    if (m_pHostDialog)
        m_pHostDialog->OnAccountChosen(m_list);
}

void CChannelRosterDlg::AfterLoad(int)
{
    // With no rows the page either offers the empty state or, as for the quick roster, goes back
    // to idle.
    if (m_list->GetItemCount() > 0)
        EntryCommands().ShowChosen();
    else if (m_channel.emptyLoadEnables)
        EntryCommands().Show(qf::EntryState::Empty);
    else
        ResetForm(1);
    if (m_bChooseMode) {
        // In choose mode only 选择/返回 stays enabled.
        DisableAll();
        m_btnChoose->setEnabled(true);
    }
    if (parentWidget() && !isWindow())
        setGeometry(parentWidget()->rect());
    LayoutPage();
}

void CChannelRosterDlg::LayoutPage()
{
    const int w = width();
    const QSize hint = m_groupForm->sizeHint();
    // The form sits 16 px in from both sides but never narrower than its hint. At width 800 it
    // gets max(768, hint width).
    m_groupForm->setGeometry(16, 10, std::max(w - 32, hint.width()), hint.height());
    const int top = m_groupForm->geometry().bottom() + 10;
    // The list takes the space below the form down to 30 px above the bottom, never less than 60
    // by 60.
    m_list->setGeometry(16, top, std::max(60, w - 32), std::max(60, height() - top - 30));
    // The count label and its value sit along the bottom-right; at width 800 they start at x 600
    // and x 690.
    m_labelCount->setGeometry(std::max(0, w - 200), height() - 25, 90, 20);
    m_staticRowCount->setGeometry(std::max(0, w - 110), height() - 25, 90, 20);
}

// ---- the five rosters ----

CQuickAccountListDlg::CQuickAccountListDlg(QWidget* parent) : CChannelRosterDlg(qf::QuickRosterTable(), parent) {}
CUrgentAccountListDlg::CUrgentAccountListDlg(QWidget* parent) : CChannelRosterDlg(qf::UrgentRosterTable(), parent) {}
CNormalAccountListDlg::CNormalAccountListDlg(QWidget* parent) : CChannelRosterDlg(qf::NormalRosterTable(), parent) {}
COutsideCollectionAccountListDlg::COutsideCollectionAccountListDlg(QWidget* parent)
    : CChannelRosterDlg(qf::OutsideCollectionRosterTable(), parent)
{
}
CInsideAccountListDlg::CInsideAccountListDlg(QWidget* parent) : CChannelRosterDlg(qf::InsideRosterTable(), parent) {}

// ---- the container ----

namespace {
// Choose codes 200 to 204 select m_pages[0] to m_pages[4]: inside, quick, urgent, normal,
// collection.
constexpr int kFirstChooseCode = 200;
}

CAccountListDlg::CAccountListDlg(QWidget* parent) : CBaseDialog(328, parent)
{
    setObjectName(QStringLiteral("CAccountListDlg"));
    m_tab = new QTabBar(this);
    m_tab->setObjectName(QStringLiteral("1002"));
    for (const char* text : {"行内往来", "普通(大小额)", "特快(实时清算)", "同城票交", "跨行收款"})
        m_tab->addTab(QString::fromUtf8(text));
    m_area = new QWidget(this);
    m_inside = new CInsideAccountListDlg(m_area);
    m_urgent = new CUrgentAccountListDlg(m_area);
    m_quick = new CQuickAccountListDlg(m_area);
    m_normal = new CNormalAccountListDlg(m_area);
    m_collection = new COutsideCollectionAccountListDlg(m_area);
    // The pages are created in a different order, but m_pages follows the tab order, so tab index
    // and page index agree.
    m_pages = {m_inside, m_quick, m_urgent, m_normal, m_collection};
    for (CChannelRosterDlg* page : m_pages) {
        page->EmbedIn(m_area);
        page->SetHostDialog(this);
        page->hide();
    }
    m_nCurPage = 0;
    m_pages[0]->show();
    connect(m_tab, &QTabBar::currentChanged, this, &CAccountListDlg::OnTabChanged);
}

CAccountListDlg::~CAccountListDlg() = default;

void CAccountListDlg::SelectTab(int index)
{
    // The blocker keeps this programmatic change from coming back into OnTabChanged.
    const QSignalBlocker block(m_tab);
    m_tab->setCurrentIndex(index);
}

void CAccountListDlg::OnTabChanged(int index)
{
    if (m_bChooseMode) {
        // The tabs stay on the roster the choice was asked of.
        SelectTab(m_nCurPage);
        m_pages[m_nCurPage]->show();
        return;
    }
    // Every change reached the roster's file when it was made: the roster
    // left writes nothing. One that stays (its open entry kept) keeps its tab.
    if (m_pages[m_nCurPage]->ConfirmLeave() < 0) {
        SelectTab(m_nCurPage);
        return;
    }
    m_pages[m_nCurPage]->hide();
    m_nCurPage = index;
    m_pages[m_nCurPage]->show();
}

qf::LeaveAnswer CAccountListDlg::AskLeave()
{
    return m_pages[m_nCurPage]->AnswerLeave();
}

int CAccountListDlg::OnAccountChosen(CListControl* rosterList)
{
    // Without a requester the choice goes nowhere and reports -1.
    if (!m_pRequester)
        return -1;
    m_pRequester->OnAccountChosen(rosterList);
    m_pRequester->show();
    // The requester is cleared so a second choice is not delivered to it again.
    m_pRequester = nullptr;
    m_pages[m_nCurPage]->hide();
    hide();
    return 0;
}

int CAccountListDlg::ChooseMode(CBaseDialog* requester, int code)
{
    // show comes before m_bChooseMode is set, so showEvent ends only a choose mode left from an
    // earlier opening, not this one.
    show();
    for (CChannelRosterDlg* page : m_pages)
        page->hide();
    // A code outside 200 to 204 keeps the current page.
    if (code >= kFirstChooseCode && code < kFirstChooseCode + static_cast<int>(m_pages.size()))
        m_nCurPage = code - kFirstChooseCode;
    m_pRequester = requester;
    SelectTab(m_nCurPage);
    m_pages[m_nCurPage]->m_bChooseMode = 1;
    m_pages[m_nCurPage]->show();
    m_bChooseMode = 1;
    return 0;
}

bool CAccountListDlg::event(QEvent* event)
{
    if (event->type() == WM_CHOOSE_MODE) {
        auto* message = static_cast<PageMessageEvent*>(event);
        // wParam carries the requesting dialog's pointer and lParam the choose code; ChooseMode's
        // result is handed back in the message.
        message->result = ChooseMode(reinterpret_cast<CBaseDialog*>(static_cast<quintptr>(message->wParam())),
                                     static_cast<int>(message->lParam()));
        return true;
    }
    return CBaseDialog::event(event);
}

void CAccountListDlg::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    // A show coming from the window system, such as restoring a minimised window, keeps the
    // current page and mode.
    if (event->spontaneous())
        return;
    if (m_bChooseMode) {
        // A choose mode still set from the last opening ends here, and the dialog returns to the
        // first tab.
        m_pages[m_nCurPage]->hide();
        m_nCurPage = 0;
        SelectTab(0);
        m_bChooseMode = 0;
    }
    ReshowCurrent();
}

void CAccountListDlg::ReshowCurrent()
{
    // Showing the page again makes it read its roster file afresh.
    m_pages[m_nCurPage]->hide();
    m_pages[m_nCurPage]->show();
}

void CAccountListDlg::resizeEvent(QResizeEvent* event)
{
    CBaseDialog::resizeEvent(event);
    // The tab bar runs 7 px in from each side, at its hinted height.
    m_tab->setGeometry(7, 0, width() - 14, m_tab->sizeHint().height());
    // The pages fill the tab area, in from its edges.
    const QRect area(8, m_tab->geometry().bottom() + 1, width() - 16, height() - m_tab->height() - 9);
    m_area->setGeometry(area);
    for (CChannelRosterDlg* page : m_pages)
        page->setGeometry(m_area->rect());
}
