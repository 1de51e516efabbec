#include "bills/CDraftAccountChooseDlg.h"

#include "bills/BillRosters.h"
#include "framework/CListControl.h"
#include "platform/Prompt.h"
#include "rosters/RosterFile.h"

#include <QShowEvent>

#include <array>

namespace {

CRosterChooseDlg::Look DraftChooserLook()
{
    const Qt::Alignment centred = Qt::AlignHCenter;
    CRosterChooseDlg::Look look;
    look.templateId = 406;
    look.size = QSize(622, 312);
    look.accountLabel = QStringLiteral("收款人账号:");
    look.nameLabel = QStringLiteral("收款人名称:");
    look.columns = {
        {QStringLiteral("序号"), 50, Qt::AlignRight},
        {QStringLiteral("出票人账号"), 100, centred},
        {QStringLiteral("出票人名称"), 100, centred},
        {QStringLiteral("出票人开户行"), 300, centred},
        {QStringLiteral("出票人开户行行号"), 150, centred},
    };
    look.searchNumberBase = 1;
    return look;
}

// The chooser reads the bill rosters with their closing '|': five on every
// line, six also accepted on the first two.
qf::RosterFormat ChooserFormat()
{
    qf::RosterFormat format = qf::BillRosterFormat();
    format.headPipeCounts = {5, 6};
    format.closingPipeRequired = true;
    return format;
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

bool CDraftAccountChooseDlg::ValidateForm(int, int)
{
    return true;
}

void CDraftAccountChooseDlg::FormToRow(int row)
{
    StoreRow(row, {m_strAccount, m_strAccountName, m_strBankName, m_strBankNo});
    ClearResults();
}

void CDraftAccountChooseDlg::SetImportField(int column, QString value)
{
    // Fields 1 to 4 of a roster line; others are no result.
    const std::array<QString*, 4> results{&m_strAccount, &m_strAccountName, &m_strBankName, &m_strBankNo};
    if (column >= 1 && column <= static_cast<int>(results.size()))
        *results.at(static_cast<std::size_t>(column - 1)) = value;
}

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
    const qf::RosterLoad load = qf::LoadRosterFile(ChooserFormat(), path);
    if (load.error == qf::RosterLoad::Error::Missing)
        return -2;
    m_rowStore.clear();
    int row = 0;
    for (const QStringList& fields : load.rows) {
        ClearResults();
        for (int i = 0; i < fields.size(); ++i)
            if (!fields.at(i).isEmpty())
                SetImportField(i + 1, fields.at(i));
        FormToRow(row++);
    }
    ShowLoadedRows(list);
    switch (load.error) {
    case qf::RosterLoad::Error::HeadPipes:
    case qf::RosterLoad::Error::RowLimit:
        prompt.message(this, load.Message());
        break;
    case qf::RosterLoad::Error::TooFewPipes:
    case qf::RosterLoad::Error::TooManyPipes:
    case qf::RosterLoad::Error::LineTooLong:
        prompt.message(this, load.Message(), QStringLiteral("提示"));
        break;
    case qf::RosterLoad::Error::None:
    case qf::RosterLoad::Error::Missing:
    case qf::RosterLoad::Error::Unreadable:
        break;
    }
    if (load.error == qf::RosterLoad::Error::None && count)
        *count = QString::number(load.rows.size());
    return load.Result();
}

void CDraftAccountChooseDlg::ClearResults()
{
    for (QString* text : {&m_strAccount, &m_strAccountName, &m_strBankName, &m_strBankNo})
        text->clear();
}

bool CDraftAccountChooseDlg::TakeSelectedRow()
{
    return qf::CopyChosenRow(m_list, {{1, &m_strAccount}, {2, &m_strAccountName}, {3, &m_strBankName},
                                      {4, &m_strBankNo}});
}

void CDraftAccountChooseDlg::accept()
{
    if (!TakeSelectedRow()) {
        qf::Prompt::instance().message(this, QStringLiteral("请先选择一条出票人帐户信息"), QStringLiteral("提示"));
        return;
    }
    CRosterChooseDlg::accept();
}

void CDraftAccountChooseDlg::OnListDoubleClick()
{
    if (TakeSelectedRow())
        CRosterChooseDlg::accept();
}

void CDraftAccountChooseDlg::reject()
{
    ClearResults();
    CRosterChooseDlg::reject();
}

void CDraftAccountChooseDlg::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        qf::LoadChooserList(this, m_list, qf::BillRosterFilePath(DraftRosterMode), &m_strRowCount);
    CRosterChooseDlg::showEvent(event);
}
