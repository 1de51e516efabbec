#include "refdata/CRecableAccountChooseDlg.h"

#include "framework/CListControl.h"
#include "framework/FieldTable.h"
#include "framework/ListHelpers.h"
#include "framework/ImportLoop.h"
#include "framework/ReadFileLine.h"
#include "framework/TextChecks.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"
#include "refdata/RosterCodes.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QHideEvent>
#include <QShowEvent>

namespace {

// The eight fields of a payee: the roster line's, in its order, and the
// list's columns after 序号.
using enum qf::PayeeRoster::Field;

const qf::FieldTable& PayeeFields()
{
    static const qf::FieldTable table = [] {
        QList<qf::FieldColumn> columns = qf::PayeeRoster::Columns();
        columns[TransferMode].heading = QStringLiteral("收款方式");
        return qf::FieldTable(std::move(columns));
    }();
    return table;
}

CRosterChooseDlg::Look PayeeChooserLook()
{
    CRosterChooseDlg::Look look;
    look.templateId = 365;
    look.size = QSize(622, 312); // 415 x 192 dialog units
    look.accountLabel = QStringLiteral("收款人账号:");
    look.nameLabel = QStringLiteral("收款人名称:");
    look.columns = qf::ChooserColumns(PayeeFields());
    // The lists that 查找 and 返回 build count from 0.
    look.searchNumberBase = 0;
    return look;
}

} // namespace

CRecableAccountChooseDlg::CRecableAccountChooseDlg() : CRosterChooseDlg(PayeeChooserLook())
{
    setObjectName(QStringLiteral("CRecableAccountChooseDlg"));
}

QString CRecableAccountChooseDlg::PayeeFilePath()
{
    return qf::AppFilePath(QStringLiteral(".\\system\\recacc.txt"));
}

void CRecableAccountChooseDlg::SetFilters(const QString& bankKind, const QString& payeeType)
{
    m_strBankKindFilter = bankKind;
    m_strPayeeTypeFilter = payeeType;
}

void CRecableAccountChooseDlg::GetChosenPayee(QString* account, QString* accountName, QString* bankName,
                                              QString* payeeType, QString* clearingBankNo,
                                              QString* transferMode) const
{
    GetChosenPayee(account, accountName, bankName, payeeType);
    *clearingBankNo = m_strClearingBankNo;
    *transferMode = m_strTransferMode;
}

void CRecableAccountChooseDlg::GetChosenPayee(QString* account, QString* accountName, QString* bankName,
                                              QString* payeeType) const
{
    *account = m_strAccount;
    *accountName = m_strAccountName;
    *bankName = m_strBankName;
    *payeeType = m_strPayeeType;
}

void CRecableAccountChooseDlg::GetChosenPayee(QString* account, QString* accountName, QString* bankName,
                                              QString* bankNo, QString* clearingBankNo) const
{
    *account = m_strAccount;
    *accountName = m_strAccountName;
    *bankName = m_strBankName;
    *bankNo = m_strBankNo;
    *clearingBankNo = m_strClearingBankNo;
}

const qf::FieldTable* CRecableAccountChooseDlg::ListFields() const
{
    return &PayeeFields();
}

bool CRecableAccountChooseDlg::Offered(const QStringList& record) const
{
    return record.at(OwnBank) == m_strBankKindFilter && record.at(PayeeType) == m_strPayeeTypeFilter;
}

int CRecableAccountChooseDlg::ImportTxt(CListControl* list, QString path, int, QString* count, QString*)
{
    if (!list)
        return -2;
    QFile file(path);
    if (!qf::OpenRegularFile(file))
        return -2;

    // The payees of an earlier load would otherwise come back with 返回.
    m_rowStore.clear();
    qf::Prompt& prompt = qf::Prompt::instance();
    // The roster page's own reading of the file, so both take the same lines.
    const qf::RosterLineCodec codec = qf::PayeeRosterLine();
    int linesRead = 0;
    int accepted = 0;
    QStringList fields;
    const qf::FieldTable& table = PayeeFields();
    qf::TextImport import;
    import.boxParent = this;
    // The payee roster is the program's own file.
    import.source = qf::TextSource::Own;
    // Every payee of the roster is offered, those its page keeps unread past
    // its limit too: a choice writes nothing, and the payee may be one of them.
    import.record = [&](const QString& line, int, int lineNumber) -> qf::RecordResult {
        if (const qf::RosterLineCodec::Fit fit = codec.Read(line, &fields); fit != qf::RosterLineCodec::Fit::Ok) {
            // The first two lines' fault is told under the application's title.
            return {qf::RecordVerdict::FormatError, qf::RosterLineCodec::FitMessage(fit, linesRead, lineNumber),
                    linesRead < 2 ? QString() : QStringLiteral("提示")};
        }
        ++linesRead;
        QStringList record(table.FieldCount());
        table.TxtFieldsToRecord(fields, record);
        // What the roster page shows of the payee, so both hand on the same values.
        qf::PayeeRoster::ShowRead(record);
        // A payee of another kind or type is not offered: passed over without a word.
        if (!Offered(record))
            return qf::RecordVerdict::Refused;
        QStringList texts;
        table.RecordToRow(record, texts);
        StoreRow(accepted++, texts.mid(1));
        return qf::RecordVerdict::Taken;
    };
    const qf::ImportOutcome outcome = qf::ImportTextLines(file, import);
    if (outcome.readFailed) {
        // A roster read in part offers none of its payees.
        m_rowStore.clear();
        ShowLoadedRows(list);
        prompt.message(this, qf::ReadFailureMessage(file.fileName(), outcome), QStringLiteral("提示"));
        return -2;
    }
    ShowLoadedRows(list);
    if (outcome.badLine) {
        prompt.message(this, qf::BadLineMessage(outcome), QStringLiteral("提示"));
        return -4;
    }
    if (outcome.formatError)
        return -4;
    if (count)
        *count = QString::number(accepted);
    return accepted;
}

void CRecableAccountChooseDlg::accept()
{
    const qf::FieldTable& table = PayeeFields();
    if (!qf::CopyChosenRow(m_list, {{table.ColumnOf(Account), &m_strAccount},
                                    {table.ColumnOf(Name), &m_strAccountName},
                                    {table.ColumnOf(BankName), &m_strBankName},
                                    {table.ColumnOf(BankNo), &m_strBankNo},
                                    {table.ColumnOf(PayeeType), &m_strPayeeType},
                                    {table.ColumnOf(ClearingBankNo), &m_strClearingBankNo},
                                    {table.ColumnOf(TransferMode), &m_strTransferMode}}))
        return;
    if (!ReadForm())
        return;
    CBaseDialog::accept();
}

void CRecableAccountChooseDlg::showEvent(QShowEvent* event)
{
    // Each showing reads the roster afresh; a window restored from the
    // taskbar keeps its list.
    if (!event->spontaneous())
        qf::LoadChooserList(this, m_list, PayeeFilePath(), &m_strRowCount);
    CBaseDialog::showEvent(event);
}

void CRecableAccountChooseDlg::hideEvent(QHideEvent* event)
{
    m_bChooseMode = 0;
    CBaseDialog::hideEvent(event);
}
