#include "refdata/CRecableAccountChooseDlg.h"

#include "framework/CListControl.h"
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

// The most payees the list takes, and what the load says when it stops there.
constexpr int kRowLimit = 10000;
const QString kRowLimitMessage = QStringLiteral("已超过代发工具上限一万条!导入终止");

// List columns of the eight payee texts (column 0 holds the row number).
enum PayeeColumn {
    kAccount = 1,
    kName,
    kBankName,
    kBankNo,
    kBankKind,
    kPayeeType,
    kClearingBankNo,
    kTransferMode
};

CRosterChooseDlg::Look PayeeChooserLook()
{
    const Qt::Alignment centred = Qt::AlignHCenter;
    CRosterChooseDlg::Look look;
    look.templateId = 365;
    look.size = QSize(622, 312); // 415 x 192 dialog units
    look.accountLabel = QStringLiteral("收款人账号:");
    look.nameLabel = QStringLiteral("收款人名称:");
    look.columns = {
        {QStringLiteral("序号"), 50, Qt::AlignRight},
        {QStringLiteral("收款人账号"), 150, centred},
        {QStringLiteral("收款人名称"), 200, centred},
        {QStringLiteral("收款人开户行"), 200, centred},
        {QStringLiteral("行号"), 200, centred},
        {QStringLiteral("本行/他行"), 200, centred},
        {QStringLiteral("收款人类型"), 200, centred},
        {QStringLiteral("清算行"), 200, centred},
        {QStringLiteral("收款方式"), 200, centred},
    };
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

void CRecableAccountChooseDlg::ClearPayee()
{
    for (QString* text : {&m_strAccount, &m_strAccountName, &m_strBankName, &m_strBankNo, &m_strBankKind,
                          &m_strPayeeType, &m_strClearingBankNo, &m_strTransferMode})
        text->clear();
}

void CRecableAccountChooseDlg::SetImportField(int column, QString value)
{
    switch (column) {
    case kAccount:
        m_strAccount = value;
        break;
    case kName:
        m_strAccountName = value;
        break;
    case kBankName:
        m_strBankName = value;
        break;
    case kBankNo:
        m_strBankNo = value;
        break;
    case kBankKind:
        m_strBankKind = qf::DecodeRosterField(qf::PayeeFieldCodes(), column, value);
        break;
    case kPayeeType:
        m_strPayeeType = qf::DecodeRosterField(qf::PayeeFieldCodes(), column, value);
        break;
    case kClearingBankNo:
        m_strClearingBankNo = value;
        break;
    case kTransferMode:
        m_strTransferMode = qf::DecodeRosterField(qf::PayeeFieldCodes(), column, value);
        break;
    default:
        break;
    }
    RefreshForm();
}

bool CRecableAccountChooseDlg::ValidateForm(int, int)
{
    return m_strBankKind == m_strBankKindFilter && m_strPayeeType == m_strPayeeTypeFilter;
}

void CRecableAccountChooseDlg::FormToRow(int row)
{
    ReadForm();
    StoreRow(row, {m_strAccount, m_strAccountName, m_strBankName, m_strBankNo, m_strBankKind, m_strPayeeType,
                   m_strClearingBankNo, m_strTransferMode});
    ClearPayee();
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
    int result = 0;
    QStringList fields;
    qf::TextImport import;
    import.record = [&](const QString& line, int, int lineNumber) {
        if (accepted >= kRowLimit) {
            prompt.message(this, kRowLimitMessage);
            result = -5;
            return qf::RecordVerdict::Stop;
        }
        if (const qf::RosterLineCodec::Fit fit = codec.Read(line, &fields); fit != qf::RosterLineCodec::Fit::Ok) {
            const QString message = qf::RosterLineCodec::FitMessage(fit, linesRead, lineNumber);
            if (linesRead < 2)
                prompt.message(this, message);
            else
                prompt.message(this, message, QStringLiteral("提示"));
            return qf::RecordVerdict::FormatError;
        }
        ++linesRead;
        ClearPayee();
        for (int i = 0; i < fields.size(); ++i)
            SetImportField(i + 1, fields.at(i));
        if (!ValidateForm(linesRead, 1))
            return qf::RecordVerdict::Refused;
        FormToRow(accepted++);
        return qf::RecordVerdict::Taken;
    };
    const qf::ImportOutcome outcome = qf::ImportTextLines(file, import);
    ShowLoadedRows(list);
    if (outcome.tooLong) {
        prompt.message(this, qf::ImportLineReader::LineErrorMessage(outcome.lineNumber), QStringLiteral("提示"));
        return -4;
    }
    if (outcome.formatError)
        return -4;
    if (result < 0)
        return result;
    if (count)
        *count = QString::number(accepted);
    return accepted;
}

void CRecableAccountChooseDlg::accept()
{
    if (!qf::CopyChosenRow(m_list, {{kAccount, &m_strAccount},
                                    {kName, &m_strAccountName},
                                    {kBankName, &m_strBankName},
                                    {kBankNo, &m_strBankNo},
                                    {kPayeeType, &m_strPayeeType},
                                    {kClearingBankNo, &m_strClearingBankNo},
                                    {kTransferMode, &m_strTransferMode}}))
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
