#include "rosters/CAccountListOfPaymentDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyMessageBox.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FieldTable.h"
#include "framework/FormBuilder.h"
#include "framework/ImportLoop.h"
#include "framework/ListHelpers.h"
#include "framework/PageTextFile.h"
#include "framework/PageWorkbook.h"
#include "framework/ReadFileLine.h"
#include "framework/ShellLink.h"
#include "framework/TextChecks.h"
#include "framework/UnsavedQuestion.h"
#include "framework/WrapLayout.h"
#include "platform/AnsiCodec.h"
#include "platform/FileSaver.h"
#include "platform/RegularFile.h"
#include "platform/Prompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "refdata/CRosterChooseDlg.h"
#include "rosters/CRosterPageDlg.h"
#include "rosters/CollectionAgreement.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace A = qf::agreement;

namespace {

const QString kCaption = QStringLiteral("提示");
const QString kTextFilter = QStringLiteral("Text Files (*.txt)|*.txt||");
// The file's one limit (agreement::kFileRowLimit), as each road tells it.
const QString kImportLimitText = QStringLiteral("已超过代发工具上限五千条!导入终止!");
const QString kSaveLimitText = QStringLiteral("数据数量已超过协议签约文件保存上限五千条!");
constexpr int kPageCode = 111;

QString ImportSummary(int read, int taken)
{
    return QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息").arg(read).arg(taken);
}

// A line or sheet row that did not decode: a code outside its field's
// choices refuses the record by name; a line of another form stops the import.
// The first seven fields of a line: what a line holds after its seventh '|'
// (a closing '|', a field of another program) is not read.
bool LineToRecord(const QString& line, QStringList& record, qf::FieldTable::Unread* unread)
{
    qsizetype end = -1;
    for (int n = 0; n < A::FieldCount && (end = line.indexOf(QLatin1Char('|'), end + 1)) >= 0; ++n) {
        if (n == A::FieldCount - 1)
            return A::Fields().LineToRecord(QStringView(line).left(end), record, unread);
    }
    return A::Fields().LineToRecord(line, record, unread);
}

qf::RecordResult RefuseUnread(const qf::FieldTable::Unread& unread, int number)
{
    if (unread.column < 0)
        return qf::RecordVerdict::FormatError;
    return qf::RecordResult::Refuse(A::UnknownCode(unread.column, unread.text, number).message, kCaption);
}

} // namespace

CAccountListOfPaymentDlg::CAccountListOfPaymentDlg(QWidget* parent) : CRosterWindowDlg(360, parent)
{
    setObjectName(QStringLiteral("CAccountListOfPaymentDlg"));

    m_staticBreadcrumb = new QLabel(QStringLiteral("首页--企业网银相关业务--批量代收--代收协议签约管理"), this);
    m_staticBreadcrumb->setObjectName(QStringLiteral("1426"));
    m_groupForm = new QGroupBox(this);
    m_groupForm->setObjectName(QStringLiteral("1427"));
    auto* grid = new QGridLayout(m_groupForm);

    // The form from the agreement's table: each field's control named,
    // limited and labelled by its column. The page keeps where each stands,
    // its label's id, and the controls no column makes alike: the document
    // type's list (chosen by the start of its name) and the own-bank radios.
    qf::FormBuilder form(A::Fields(), m_fields, m_groupForm);
    const auto edit = [&form, this](int field) {
        QWidget* control = form.Make(field);
        // The payer's texts are kept trimmed, the contact as typed.
        if (field != A::Contact)
            m_fields.Stored(&qf::TrimBlanks);
        return control;
    };
    const auto control = [](int field) { return QString::number(A::FieldOf(field).control); };
    m_editCustomer = qobject_cast<CMyEdit*>(edit(A::Customer));
    m_editName = qobject_cast<CMyEdit*>(edit(A::Name));
    m_editAccount = qobject_cast<CAmountEdit*>(edit(A::Account));
    m_comboDocType = new QComboBox(m_groupForm);
    m_comboDocType->setObjectName(control(A::DocType));
    m_comboDocType->addItems(A::DocTypeNames());
    m_comboDocType->setCurrentIndex(0);
    const auto keep = [] {}; // emptying the form leaves the choices
    m_fields.Custom(
        A::DocType, m_comboDocType,
        [this] { return m_comboDocType->currentIndex() < 0 ? QString() : m_comboDocType->currentText(); },
        [this](const QString& name) { SelectDocTypeName(name); }, keep);
    m_editDocNumber = qobject_cast<CMyEdit*>(edit(A::DocNumber));
    m_editContact = qobject_cast<CAmountEdit*>(edit(A::Contact));
    m_radioOwnBank = new QRadioButton(QStringLiteral(" 是"), m_groupForm);
    m_radioOwnBank->setObjectName(control(A::OwnBank));
    m_radioOtherBank = new QRadioButton(QStringLiteral(" 否"), m_groupForm);
    m_radioOtherBank->setObjectName(QStringLiteral("1024"));
    m_fields.Custom(
        A::OwnBank, m_radioOtherBank,
        [this] {
            return m_radioOwnBank->isChecked() ? A::OwnBankText()
                : m_radioOtherBank->isChecked() ? A::OtherBankText()
                                                : QString();
        },
        [this](const QString& own) { SetOwnBank(own == A::OwnBankText()); }, keep);

    const struct {
        int field;
        int labelId;
        QWidget* control;
        bool star;
    } rows[] = {
        {A::Customer, 1430, m_editCustomer, true}, {A::Name, 1444, m_editName, true},
        {A::Account, 1, m_editAccount, true},      {A::DocType, 1428, m_comboDocType, true},
        {A::DocNumber, 1429, m_editDocNumber, true}, {A::Contact, 1431, m_editContact, false},
    };
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(qf::MakeRosterStatic(form.LabelText(row.field), row.labelId, m_groupForm), r, 0);
        grid->addWidget(row.control, r, 1);
        if (row.star)
            grid->addWidget(new QLabel(QStringLiteral("*"), m_groupForm), r, 2);
        ++r;
    }
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_radioOwnBank);
    radios->addWidget(m_radioOtherBank);
    radios->addWidget(new QLabel(QStringLiteral("*"), m_groupForm));
    radios->addStretch();
    grid->addWidget(qf::MakeRosterStatic(form.LabelText(A::OwnBank), 2, m_groupForm), r, 0);
    grid->addLayout(radios, r, 1);
    ++r;
    grid->setColumnStretch(1, 1);

    m_btnNew = qf::MakeChooserButton(QStringLiteral("新增"), 1333, m_groupForm);
    m_btnOk = qf::MakeChooserButton(QStringLiteral("确定"), 1334, m_groupForm);
    m_btnModify = qf::MakeChooserButton(QStringLiteral("修改"), 1335, m_groupForm);
    m_btnCancel = qf::MakeChooserButton(QStringLiteral("取消"), 1336, m_groupForm);
    m_btnDelete = qf::MakeChooserButton(QStringLiteral("删除"), 1337, m_groupForm);
    m_btnExit = qf::MakeChooserButton(QStringLiteral("退出"), 1338, m_groupForm);
    m_btnImportTxt = qf::MakeChooserButton(QStringLiteral("导入TXT"), 1552, m_groupForm);
    m_btnExportTxt = qf::MakeChooserButton(QStringLiteral("导出TXT"), 1553, m_groupForm);
    m_btnImportExcel = qf::MakeChooserButton(QStringLiteral("导入Excel"), 1339, m_groupForm);
    m_btnExportExcel = qf::MakeChooserButton(QStringLiteral("导出Excel"), 1340, m_groupForm);
    // The buttons go on to another row where the window is narrow.
    auto* buttons = qf::WrapLayout::ButtonRow({m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit,
                                               m_btnImportTxt, m_btnExportTxt, m_btnImportExcel, m_btnExportExcel});
    grid->addLayout(buttons, r, 0, 1, 3);

    m_list = new CListControl(this);
    Document().SetLists(m_list->Model());
    m_list->setObjectName(QStringLiteral("1392"));
    m_list->SetSingleSelection(false);
    QList<qf::ChooserColumn> columns{{QStringLiteral("序号"), 60, Qt::AlignRight}};
    for (const qf::FieldColumn& column : A::Fields().Columns())
        columns.append({column.heading, column.width, Qt::AlignHCenter});
    qf::SetUpChooserList(m_list, columns);
    // Clicks on the list do nothing while an entry or an edit is open.
    m_list->viewport()->installEventFilter(this);

    auto* countLabel = new QLabel(QStringLiteral("账户总数："), this);
    countLabel->hide();
    m_staticRowCount = new QLabel(this);
    m_staticRowCount->setObjectName(QStringLiteral("1330"));
    m_staticRowCount->hide();

    connect(m_btnNew, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnNew);
    connect(m_btnOk, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnCommit);
    connect(m_btnModify, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnModify);
    connect(m_btnCancel, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnCancelEntry);
    connect(m_btnDelete, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnDelete);
    connect(m_btnExit, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnExit);
    connect(m_btnImportTxt, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnImportTxt);
    connect(m_btnExportTxt, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnExportTxt);
    connect(m_btnImportExcel, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnImportExcel);
    connect(m_btnExportExcel, &QPushButton::clicked, this, &CAccountListOfPaymentDlg::OnExportExcel);
    connect(m_list, &CListControl::SelectionChanged, this, &CAccountListOfPaymentDlg::OnSelectionChanged);

    using S = qf::EntrySlot;
    Document().SetRowLimit(A::kFileRowLimit, QStringLiteral("已超过代发工具上限五千条!新增失败"));
    EntryCommands().SetTable(RosterEntryStates());
    // The list and the file buttons are never locked: no slot holds them.
    EntryCommands().SetControls([this] {
        qf::EntryControls map = qf::EntryButtons(m_btnNew, m_btnOk, m_btnModify, m_btnCancel, m_btnDelete, m_btnExit);
        map[size_t(S::Form)] = EntryControls();
        return map;
    });
    EntryCommands().SetShowRow([this](int row) {
        m_fields.FromRecord(A::Fields().RowToRecord(Document().RowTexts(row), A::FieldCount));
    });
    LockForm();
    ResetForm(0);
    SetOwnBank(true);
}

// ---- states ----

QList<QWidget*> CAccountListOfPaymentDlg::EntryControls() const
{
    return {m_editCustomer,  m_editName,    m_editAccount,  m_comboDocType,
            m_editDocNumber, m_editContact, m_radioOwnBank, m_radioOtherBank};
}

void CAccountListOfPaymentDlg::LockForm()
{
    EntryCommands().DisableAll();
    m_groupForm->update();
}

void CAccountListOfPaymentDlg::ResetForm(int)
{
    EntryCommands().ShowIdle();
    m_groupForm->update();
    // An edit the form no longer shows is given up as 取消 gives it up.
    if (Document().Editing())
        Document().CancelEntry();
    if (m_list->GetItemCount() == 0) {
        ClearPayerTexts();
        m_staticRowCount->setText(QStringLiteral("0"));
    } else if (isVisible()) {
        m_list->setFocus();
    }
}

void CAccountListOfPaymentDlg::UpdateRowCount()
{
    m_staticRowCount->setText(QString::number(m_list->GetItemCount()));
}

void CAccountListOfPaymentDlg::SelectOnly(int row)
{
    qf::SelectOnlyRow(m_list, row, isVisible());
}

QList<QStringList> CAccountListOfPaymentDlg::CommittedRows() const
{
    QList<QStringList> rows;
    const int count = Document().CommittedCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r)
        rows << m_list->Model()->RowTexts(r);
    return rows;
}

// ---- the form ----

void CAccountListOfPaymentDlg::SelectDocTypeName(const QString& name)
{
    // The item that begins with the name, searched from the second round to
    // the first; an empty name selects nothing.
    int found = -1;
    const int count = m_comboDocType->count();
    for (int i = 1; i <= count && !name.isEmpty(); ++i) {
        if (m_comboDocType->itemText(i % count).startsWith(name)) {
            found = i % count;
            break;
        }
    }
    m_comboDocType->setCurrentIndex(found);
}

void CAccountListOfPaymentDlg::SetOwnBank(bool own)
{
    m_radioOwnBank->setChecked(own);
    m_radioOtherBank->setChecked(!own);
}

void CAccountListOfPaymentDlg::ClearPayerTexts()
{
    m_fields.Clear([](int field) { return field == A::Customer || field == A::Name || field == A::DocNumber; });
}

void CAccountListOfPaymentDlg::SetHostDialog(CBaseDialog* host)
{
    m_pHostDialog = host;
}

const qf::FieldTable* CAccountListOfPaymentDlg::ListFields() const
{
    return &A::Fields();
}

qf::RecordCheck CAccountListOfPaymentDlg::CheckListRecord(QStringList& record, int number, bool imported)
{
    return A::CheckRecord(record, number, imported);
}

bool CAccountListOfPaymentDlg::ValidateForm(int, int)
{
    QStringList record = FormRecord(QString());
    const qf::RecordCheck check = CheckListRecord(record, 0, false);
    // The form shows the payer's texts as checked; the account and the
    // contact stay as typed.
    for (int field : {A::Customer, A::Name, A::DocNumber})
        m_fields.Set(field, record.at(field));
    if (check.accepted())
        return true;
    Refuse(check.message, m_fields.Control(check.field));
    return false;
}

QStringList CAccountListOfPaymentDlg::FormRecord(const QString& oldOwnBank) const
{
    QStringList record(A::FieldCount);
    m_fields.ToRecord(record);
    if (record.at(A::OwnBank).isEmpty())
        record[A::OwnBank] = oldOwnBank;
    return record;
}

void CAccountListOfPaymentDlg::FormIntoRow(int row)
{
    const qf::FieldTable& table = A::Fields();
    QStringList texts;
    table.RecordToRow(FormRecord(m_list->GetItemText(row, table.ColumnOf(A::OwnBank))), texts);
    // The user's entry: the row is written anew from its texts.
    Document().SetRow(row, texts.mid(1), 1);
    ClearPayerTexts();
}

void CAccountListOfPaymentDlg::OnSelectionChanged()
{
    // An open entry keeps its form and the row it writes, wherever the
    // keyboard moves the selection.
    if (Document().EntryOpen())
        return;
    ResetForm(0);
    EntryCommands().ShowChosen();
    m_btnExportExcel->setEnabled(true);
    if (const int row = m_list->GetFirstSelected(); row >= 0)
        m_fields.FromRecord(A::Fields().RowToRecord(m_list->Model()->RowTexts(row), A::FieldCount));
    m_groupForm->update();
}

// ---- buttons ----

void CAccountListOfPaymentDlg::OnNew()
{
    if (!MayAddRow())
        return;
    // Adding from here on: the selection changes below do not reset the form.
    const int row = EntryCommands().New();
    m_fields.Clear();
    m_groupForm->update();
    m_list->ClearSelection();
    SelectOnly(row);
    m_list->setFocus();
}

void CAccountListOfPaymentDlg::OnCommit()
{
    qf::EntryController::Commit commit;
    commit.check = [this](int) { return ValidateForm(0, 0); };
    // An edit writes the row it opened on, not the row now selected.
    commit.write = [this](int row) {
        if (Document().Adding())
            m_list->ClearSelection();
        FormIntoRow(row);
    };
    commit.done = [this](int row, bool adding) {
        if (adding)
            SelectOnly(row);
    };
    // The list now holds a row that no file has.
    if (!EntryCommands().CommitEntry(commit))
        return;
    UpdateRowCount();
    m_groupForm->update();
}

void CAccountListOfPaymentDlg::OnModify()
{
    const int row = m_list->GetFirstSelected();
    if (row < 0) {
        Refuse(QStringLiteral("您未选择要修改的记录,请选择记录"));
        return;
    }
    SelectOnly(row);
    // A row that fails the checks cannot be opened for editing.
    if (!ValidateForm(0, 0))
        return;
    EntryCommands().Modify(row);
    m_groupForm->update();
    m_list->setFocus();
}

void CAccountListOfPaymentDlg::OnCancelEntry()
{
    const bool placeholder = Document().PlaceholderPending();
    const qf::EntryState was = EntryCommands().Cancel([this] { ResetForm(0); });
    if (was == qf::EntryState::Editing) {
        EntryCommands().ShowChosen();
        // The form stays open on the row 取消 gave back.
        SetEnabled(EntryControls(), true);
    }
    if (const int row = m_list->GetFirstSelected(); row >= 0)
        SelectOnly(row);
    if (placeholder && m_list->GetItemCount() > 0)
        SelectOnly(m_list->GetItemCount() - 1);
    m_groupForm->update();
}

void CAccountListOfPaymentDlg::OnDelete()
{
    if (m_list->GetSelectedCount() == 0) {
        Refuse(QStringLiteral("请选择需要删除的记录"));
        return;
    }
    if (qf::DeleteSelectedRecords(this, QString(), m_list) <= 0)
        return;
    ResetForm(0);
    UpdateRowCount();
    m_groupForm->update();
}

void CAccountListOfPaymentDlg::OnExit()
{
    AskExitToWelcome(kCaption, 106);
    m_groupForm->update();
}

// ---- leaving ----

qf::LeaveAnswer CAccountListOfPaymentDlg::AskLeave()
{
    return AnswerLeaving(kPageCode, [this] {
        m_list->show();
        // Leaving the page forgets its rows and the file it worked on.
        Document().Clear();
        ResetForm(0);
    });
}

// ---- text file ----

int CAccountListOfPaymentDlg::ExportTxt(CListControl* list, QString name, int ask)
{
    if (!list)
        return 0;
    QString path;
    if (ask) {
        path = qf::AskTextSavePath(this, name);
        if (path.isEmpty())
            return -1; // stopped by the clerk: nothing failed
        Document().Chosen(path);
    } else {
        // A name the caller gives is written; it becomes no file of this page.
        if (name.isEmpty())
            return 0;
        path = name;
    }

    const QVector<qf::ListDocument::FileRow> rows =
        list == m_list ? Document().FileRows() : QVector<qf::ListDocument::FileRow>();
    QByteArray bytes = qf::AnsiCodec::encode(A::FileHeader() + QLatin1String("\r\n"));
    bytes.reserve((rows.size() + 1) * 96);
    m_run.Begin(QStringLiteral("正在导出协议签约信息请耐心等待"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Cancelled: nothing is written, an earlier file stays as it was.
        if (!m_run.Step(i, rows.size())) {
            m_run.Finish();
            return 0;
        }
        // A row the user did not change goes back as it was read.
        const qf::ListDocument::FileRow& row = rows.at(i);
        if (row.line.isNull()) {
            QString line;
            A::Fields().AppendLine(row.texts, line);
            bytes += qf::AnsiCodec::encode(line);
        } else {
            bytes += row.line;
        }
        bytes += "\r\n";
    }
    m_run.Finish();
    if (!qf::FileSaver::save(path, bytes).ok)
        return 0;
    // The file holds every row of the page's list now.
    if (list == m_list)
        Document().Written(path);
    qf::TellSaved(this, QStringLiteral("导出文本成功"));
    return 1;
}

bool CAccountListOfPaymentDlg::ImportTaken(const QString& path, qf::RememberedFile::Origin origin,
                                           QVector<QStringList>& rows, const qf::ImportOutcome& outcome)
{
    qf::ListDocument& document = Document();
    document.ImportBegins(path, origin);
    for (int i = 0; i < rows.size(); ++i)
        rows[i][0] = QString::number(i + 1);
    document.AppendRead(rows);
    rows.clear();
    return document.ImportEnds(outcome);
}

void CAccountListOfPaymentDlg::ShowNoticeBox(const QString& text)
{
    ShowNotice(text);
    if (g_pNoticeBox)
        g_pNoticeBox->show();
}

void CAccountListOfPaymentDlg::ImportOpened()
{
    m_importOpened = true;
    m_lastRead.clear();
    m_fields.Clear();
}

qf::RecordResult CAccountListOfPaymentDlg::ImportRecord(QStringList& record, int number, QVector<QStringList>& rows)
{
    m_lastRead = record;
    if (const qf::RecordCheck check = CheckListRecord(record, number, true); !check.accepted())
        return qf::RecordResult::Refuse(check.message, kCaption);
    QStringList row;
    A::Fields().RecordToRow(record, row);
    rows.append(row);
    return qf::RecordVerdict::Taken;
}

void CAccountListOfPaymentDlg::ShowLastRead(bool texts)
{
    if (m_lastRead.isEmpty())
        return;
    if (texts) {
        m_fields.FromRecord(m_lastRead);
        return;
    }
    for (int field : {A::DocType, A::OwnBank})
        m_fields.Set(field, m_lastRead.at(field));
}

int CAccountListOfPaymentDlg::ImportTxt(CListControl* list, QString path, int amountColumn, QString* count,
                                        QString* sum)
{
    // The page reads into its own list only.
    if (!list || list != m_list)
        return kNotOpened;
    if (path.isEmpty())
        path = qf::Prompt::instance().openFile(this, kTextFilter);
    if (path.isEmpty())
        return kNoFileChosen;
    QFile file(path);
    if (!qf::OpenRegularFile(file)) {
        // The list, its file and the flag stay as they were.
        qf::Prompt::instance().message(this, qf::FileNotReadMessage(path), kCaption, qf::Prompt::Buttons::Ok,
                                       qf::Prompt::Icon::Warning);
        return kNotOpened;
    }
    m_btnExportTxt->setEnabled(true);
    ImportOpened();

    // The rows replace the list once the file was read.
    QVector<QStringList> rows;
    qf::TextImport import;
    import.heading = &A::Fields();
    import.boxParent = this;
    import.record = [&](const QString& line, int number, int) -> qf::RecordResult {
        if (rows.size() == A::kFileRowLimit)
            return qf::RecordVerdict::Stop;
        if (line.count(QLatin1Char('|')) < A::FieldCount - 1)
            return qf::RecordVerdict::FormatError;
        QStringList record(A::FieldCount);
        if (qf::FieldTable::Unread unread; !LineToRecord(line, record, &unread))
            return RefuseUnread(unread, number);
        return ImportRecord(record, number, rows);
    };
    import.progress = [this](qint64 done, qint64 total) { return m_run.Step(done, total); };
    m_run.Begin(QStringLiteral("正在导入协议签约信息请耐心等待"));
    const qf::ImportOutcome outcome = qf::ImportTextLines(file, import);
    m_run.Finish();
    file.close();
    if (outcome.readFailed) {
        // A file read in part is no file: the list, its file and the flag stay.
        qf::Prompt::instance().message(this, qf::ReadFailureMessage(path, outcome), kCaption,
                                       qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
        return kNotOpened;
    }
    const int taken = int(rows.size());
    // Only a list that holds every line of its file counts as saved; a line
    // of another form leaves the list as it was.
    // The form shows the record read last only where the list kept the file.
    if (ImportTaken(path, qf::RememberedFile::Origin::TextImport, rows, outcome))
        ShowLastRead(false);

    if (outcome.formatError || outcome.badLine) {
        ShowNoticeBox(qf::BadLineMessage(outcome));
        return kFormatError;
    }
    if (outcome.stopped) {
        ShowNoticeBox(kImportLimitText);
        return kRowLimit;
    }
    if (amountColumn != 0) {
        qf::SumListColumn(sum, list, amountColumn, count);
        qf::Prompt::instance().message(this, ImportSummary(outcome.read, taken) + qf::HeadingPassedNote(outcome),
                                       kCaption);
    } else if (count) {
        *count = QString::number(taken);
    }
    return taken;
}

bool CAccountListOfPaymentDlg::AskBeforeImport()
{
    qf::UnsavedQuestion question;
    question.pageCode = kPageCode;
    // 否: the flag goes only once the chosen file is open (the import sets it).
    return qf::MayGoOn(qf::AskAboutUnsaved(this, Document(), question, [this] {
        // Back to the remembered file when it may be written unasked.
        const QString unasked = Document().UnaskedSavePath();
        return ExportTxt(m_list, unasked.isEmpty() ? A::DefaultFileName() : unasked, unasked.isEmpty() ? 1 : 0);
    }));
}

int CAccountListOfPaymentDlg::RunImport(const std::function<int()>& import)
{
    m_importOpened = false;
    if (!AskBeforeImport())
        return kNoFileChosen;
    return import();
}

void CAccountListOfPaymentDlg::OnImportTxt()
{
    if (!SettleEntry())
        return;
    QString count;
    QString sum;
    RunImport([&] { return ImportTxt(m_list, QString(), A::Fields().ColumnOf(A::Account), &count, &sum); });
    if (!m_importOpened)
        return;
    LockForm();
    ResetForm(0);
    m_groupForm->update();
}

void CAccountListOfPaymentDlg::OnExportTxt()
{
    if (!SettleEntry())
        return;
    if (CommittedRows().isEmpty()) {
        Refuse(QStringLiteral("协议签约为空,请先添加协议签约信息后再保存"));
        return;
    }
    if (CommittedRows().size() > A::kFileRowLimit) {
        Refuse(kSaveLimitText);
        return;
    }
    // A written file holds every row: ExportTxt marked the list saved.
    if (ExportTxt(m_list, A::DefaultFileName(), 1) == 0)
        Refuse(qf::SaveFailedText(QStringLiteral("导出文本文件失败")));
}

// ---- workbook ----

int CAccountListOfPaymentDlg::ExportWorkbook(const QString& path)
{
    const QList<QStringList> rows = CommittedRows();
    if (rows.isEmpty()) {
        Refuse(QStringLiteral("代收协议签约管理信息为空,请先添加签约管理信息后再保存"));
        return 0;
    }
    qf::WorkbookWriter writer(A::SheetName());
    const QStringList headers = A::Fields().SheetHeaders();
    for (int c = 0; c < headers.size(); ++c)
        writer.setText(1, c + 1, headers.at(c));
    // The box keeps the caption it was last given.
    m_run.Begin(m_progressDlg.m_strCaption);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Cancelled: nothing is saved, an earlier file stays as it was.
        if (!m_run.Step(i, rows.size())) {
            m_run.Finish();
            Refuse(QStringLiteral("导出Excel文件失败"));
            return 0;
        }
        const QStringList cells = A::Fields().SheetRow(rows.at(i));
        for (int c = 0; c < cells.size(); ++c) {
            if (!cells.at(c).isEmpty())
                writer.setText(int(i) + 2, c + 1, cells.at(c));
        }
    }
    m_run.Finish();
    return qf::SaveWorkbookTold(this, writer, path);
}

void CAccountListOfPaymentDlg::OnExportExcel()
{
    if (!SettleEntry())
        return;
    const int rows = int(CommittedRows().size());
    if (rows == 0) {
        Refuse(QStringLiteral("协议签约信息为空,请先添加协议签约信息后再保存"));
        return;
    }
    if (rows > A::kFileRowLimit) {
        Refuse(kSaveLimitText);
        return;
    }
    const QString path = qf::AskWorkbookSavePath(this, A::DefaultFileName() + QStringLiteral(".xlsx"));
    if (path.isEmpty() || !qf::ConfirmWorkbookReplace(this, path))
        return;
    if (ExportWorkbook(path))
        Document().Written(path);
}

int CAccountListOfPaymentDlg::ImportWorkbook(CBaseDialog* page, CListControl* list, QString* count, QString* sum)
{
    // The page reads into its own list only.
    if (!page || !list || list != m_list)
        return -1;
    qf::Prompt& prompt = qf::Prompt::instance();
    const QString path = qf::AskWorkbookOpenPath(page);
    // The list takes at most as many records as a workbook of it may hold:
    // the heading, those records and one more to tell the sheet goes on are
    // all that is read, however large the file.
    qf::WorkbookReader reader;
    if (path.isEmpty() || !qf::OpenWorkbookTold(page, reader, path, A::kFileRowLimit + 2))
        return -1;
    const qf::WorkbookRange range = reader.usedRange();
    if (range.columnCount > list->GetColumnCount()) {
        prompt.message(page, QStringLiteral("excel文件格式与列表格式不匹配"));
        return -1;
    }
    ImportOpened();

    // The first used row may be the heading; sheet column c is field c.
    QVector<QStringList> rows;
    qf::SheetImport import;
    import.firstRow = range.firstRow;
    import.heading = &A::Fields();
    import.lastColumn = range.lastColumn();
    import.columnKind = [](int column) { return A::Fields().SheetKind(column); };
    import.fixedLength = [](int column) { return A::Fields().SheetFixedLength(column); };
    import.boxParent = page;
    import.record = [&](const QStringList& cells, const QString& cellRefusal, int number, int) -> qf::RecordResult {
        if (number > A::kFileRowLimit)
            return qf::RecordVerdict::Stop;
        if (!cellRefusal.isEmpty())
            return qf::RecordResult::Refuse(cellRefusal, QString());
        QStringList record(A::FieldCount);
        if (qf::FieldTable::Unread unread; !A::Fields().SheetRowToRecord(cells, record, &unread))
            return RefuseUnread(unread, number);
        return ImportRecord(record, number, rows);
    };
    const qf::ImportOutcome outcome = qf::ImportSheetRows(reader, import);
    const int taken = int(rows.size());
    // A workbook is no text file: a later save without a dialog asks for one.
    if (ImportTaken(path, qf::RememberedFile::Origin::WorkbookImport, rows, outcome))
        ShowLastRead(true);
    if (outcome.badCell) {
        // The cell failed the import: the list is as it was.
        prompt.message(page, qf::SheetRowCellMessage(outcome.lineNumber));
        return -1;
    }
    if (outcome.stopped) {
        // As the text import at its limit: the rows taken stay.
        ShowNoticeBox(kImportLimitText);
        return kRowLimit;
    }
    if (list->GetItemCount() > 0)
        list->SetItemSelected(0, true);
    list->setFocus();
    qf::SumListColumn(sum, list, A::Fields().ColumnOf(A::Account), count);
    prompt.message(page, ImportSummary(outcome.read, taken) + qf::HeadingPassedNote(outcome), kCaption);
    return taken;
}

void CAccountListOfPaymentDlg::OnImportExcel()
{
    if (!SettleEntry())
        return;
    QString count;
    QString sum;
    RunImport([&] { return ImportWorkbook(this, m_list, &count, &sum); });
    if (!m_importOpened)
        return;
    EntryCommands().ShowChosen();
    SetEnabled({m_btnImportTxt, m_btnImportExcel}, true);
    m_groupForm->update();
}

// ---- look ----

void CAccountListOfPaymentDlg::showEvent(QShowEvent* event)
{
    CBaseDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The list lives only while the page is shown: it starts empty.
    // No file of an earlier showing is written over without a dialog.
    Document().Clear();
    EntryCommands().Show(qf::EntryState::Empty);
    m_groupForm->update();
    UpdateRowCount();
    if (parentWidget() && !isWindow())
        setGeometry(parentWidget()->rect());
    LayoutPage();
}

void CAccountListOfPaymentDlg::hideEvent(QHideEvent* event)
{
    LockForm();
    CRosterWindowDlg::hideEvent(event);
}

void CAccountListOfPaymentDlg::LayoutPage()
{
    qf::LayoutRosterPage(this, m_staticBreadcrumb, m_groupForm, m_list);
}

bool CAccountListOfPaymentDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && Document().EntryOpen()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        return true;
    return CBaseDialog::eventFilter(watched, event);
}
