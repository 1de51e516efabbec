/*
 * A chooser over a bill roster: each time the program shows it, it fills its list from the roster
 * file named by DraftRosterMode, and ImportTxt can load a text file the same way. One four-column
 * table describes the rows, so loading, listing and picking read the same columns. Accept or a
 * double-click copies the chosen row into four result strings, which GetChosenAccount hands out;
 * reject clears them.
 */
#include "bills/CDraftAccountChooseDlg.h"

#include "bills/BillRosters.h"
#include "framework/CListControl.h"
#include "framework/FieldTable.h"
#include "platform/Prompt.h"
#include "rosters/RosterFile.h"

#include <QShowEvent>

namespace {

// The fields of a chooser row: the first four of a bill roster line, the
// account first and the name second, as the chooser's search reads them.
enum Field { Account, AccountName, BankName, BankNo };

// Built once and shared by ListFields, ImportTxt and TakeSelectedRow, so a column number means the
// same field in each.
const qf::FieldTable& ChooserFields()
{
    using qf::FieldColumn;
    static const qf::FieldTable table{
        FieldColumn(QStringLiteral("出票人账号"), 100, Account).Txt(Account),
        FieldColumn(QStringLiteral("出票人名称"), 100, AccountName).Txt(AccountName),
        FieldColumn(QStringLiteral("出票人开户行"), 300, BankName).Txt(BankName),
        FieldColumn(QStringLiteral("出票人开户行行号"), 150, BankNo).Txt(BankNo),
    };
    return table;
}

CRosterChooseDlg::Look DraftChooserLook()
{
    CRosterChooseDlg::Look look;
    look.templateId = 406;
    look.size = QSize(622, 312);
    look.accountLabel = QStringLiteral("收款人账号:");
    look.nameLabel = QStringLiteral("收款人名称:");
    look.columns = qf::ChooserColumns(ChooserFields());
    look.searchNumberBase = 1;
    return look;
}

} // namespace

CDraftAccountChooseDlg::CDraftAccountChooseDlg() : CRosterChooseDlg(DraftChooserLook())
{
    setObjectName(QStringLiteral("CDraftAccountChooseDlg"));
}

void CDraftAccountChooseDlg::GetChosenAccount(QString* account, QString* accountName, QString* bankName,
                                              QString* bankNo) const
{
    *account = m_strAccount;
    *accountName = m_strAccountName;
    *bankName = m_strBankName;
    *bankNo = m_strBankNo;
}

const qf::FieldTable* CDraftAccountChooseDlg::ListFields() const
{
    return &ChooserFields();
}

// Returns -2 for no list or a missing file and -1 when the file prompt is cancelled; otherwise the
// row count or the load's own result.
int CDraftAccountChooseDlg::ImportTxt(CListControl* list, QString path, int, QString* count, QString*)
{
    if (!list)
        return -2;
    qf::Prompt& prompt = qf::Prompt::instance();
    if (path.isEmpty()) {
        path = prompt.openFile(this, QStringLiteral("Text Files (*.txt)|*.txt||"));
        if (path.isEmpty())
            return -1;
    }
    // The roster read as its page reads it, so the chooser offers what the
    // page shows, and the rows the page keeps unread past its limit after
    // them: a choice writes nothing, and the account may be one of them.
    const qf::RosterPageTable table = qf::BillRosterTable();
    // The callback keeps every record, so no line is dropped here for its content.
    const qf::RosterRows read = qf::ReadRosterRows(
        table, path,
        [&table](QStringList& record, int) {
            qf::KeepRosterTexts(table, record);
            return true;
        },
        true);
    const qf::RosterLoad& load = read.load;
    if (load.error == qf::RosterLoad::Error::Missing)
        return -2;
    // The store is emptied before the refill, so rows from an earlier load never linger.
    m_rowStore.clear();
    int row = 0;
    // Read rows come first, then rows kept unread past the page's limit, numbered on from one
    // counter: 3 read and 2 unread rows, one of them blank, give rows 0 to 3.
    for (const QVector<QStringList>* records : {&read.records, &read.unreadRecords}) {
        for (const QStringList& record : *records) {
            // A line kept past the limit that reads as no row offers nothing.
            if (record.join(QString()).isEmpty())
                continue;
            QStringList texts;
            ChooserFields().RecordToRow(record, texts);
            // The row's first text is dropped before storing.
            StoreRow(row++, texts.mid(1));
        }
    }
    ShowLoadedRows(list);
    // Every row offered: nothing to tell of the page's limit.
    const bool offeredAll = load.WholeButUnread();
    // A row-limit message is shown only when some rows were not offered; pipe and line errors
    // always prompt, those of line shape under the 提示 title.
    switch (load.error) {
    case qf::RosterLoad::Error::RowLimit:
        if (offeredAll)
            break;
        [[fallthrough]];
    case qf::RosterLoad::Error::HeadPipes:
        prompt.message(this, load.Message());
        break;
    case qf::RosterLoad::Error::TooFewPipes:
    case qf::RosterLoad::Error::TooManyPipes:
    case qf::RosterLoad::Error::BadLine:
        prompt.message(this, load.Message(), QStringLiteral("提示"));
        break;
    case qf::RosterLoad::Error::None:
    case qf::RosterLoad::Error::Missing:
    case qf::RosterLoad::Error::Unreadable:
        break;
    }
    // The count is written only on a clean load or when every row was offered; in the example
    // above it reads "4".
    if (count && (load.error == qf::RosterLoad::Error::None || offeredAll))
        *count = QString::number(row);
    return offeredAll ? row : load.Result();
}

void CDraftAccountChooseDlg::ClearResults()
{
    for (QString* text : {&m_strAccount, &m_strAccountName, &m_strBankName, &m_strBankNo})
        text->clear();
}

bool CDraftAccountChooseDlg::TakeSelectedRow()
{
    const qf::FieldTable& table = ChooserFields();
    return qf::CopyChosenRow(m_list, {{table.ColumnOf(Account), &m_strAccount},
                                      {table.ColumnOf(AccountName), &m_strAccountName},
                                      {table.ColumnOf(BankName), &m_strBankName},
                                      {table.ColumnOf(BankNo), &m_strBankNo}});
}

void CDraftAccountChooseDlg::accept()
{
    // Without a chosen row the dialog stays open and says so.
    if (!TakeSelectedRow()) {
        qf::Prompt::instance().message(this, QStringLiteral("请先选择一条出票人帐户信息"), QStringLiteral("提示"));
        return;
    }
    CRosterChooseDlg::accept();
}

void CDraftAccountChooseDlg::OnListDoubleClick()
{
    // A double-click on no row does nothing and prompts nothing.
    if (TakeSelectedRow())
        CRosterChooseDlg::accept();
}

void CDraftAccountChooseDlg::reject()
{
    // Cleared so a caller reading the results after a cancel finds them empty.
    ClearResults();
    CRosterChooseDlg::reject();
}

void CDraftAccountChooseDlg::showEvent(QShowEvent* event)
{
    // Only a show the program asks for reloads the list; one raised by the window system leaves it
    // as it is.
    if (!event->spontaneous())
        qf::LoadChooserList(this, m_list, qf::BillRosterFilePath(DraftRosterMode), &m_strRowCount);
    CRosterChooseDlg::showEvent(event);
}
