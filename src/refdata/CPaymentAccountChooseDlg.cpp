/*
 * Lets the user pick one payer from the payer file and hands back its account, name and bank. The
 * constructor builds the list and buttons and binds the dialog's document to the list's model.
 * Each showing the program asks for reloads the file through qf::LoadChooserList, which calls the
 * dialog's ImportTxt. accept copies the selected row into the three result fields that
 * GetChosenPayer hands out. PayerFields supplies both the list's columns and the column lookups,
 * so the two agree.
 */
#include "refdata/CPaymentAccountChooseDlg.h"

#include "framework/CListControl.h"
#include "framework/FieldTable.h"
#include "platform/AppDirectory.h"
#include "refdata/CRecableAccountChooseDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kTemplateId = 364;

// The fields of a payer: the payer file's line, in its order, and the
// list's columns after 序号.
enum Field { Account, AccountName, BankName };

const qf::FieldTable& PayerFields()
{
    using qf::FieldColumn;
    // Built once, on the first call, and shared by the constructor, ListFields and accept, so the
    // column order never differs between them.
    static const qf::FieldTable table{
        FieldColumn(QStringLiteral("付款人账号"), 150, Account).Txt(Account),
        FieldColumn(QStringLiteral("付款人名称"), 200, AccountName).Txt(AccountName),
        FieldColumn(QStringLiteral("付款人开户行"), 200, BankName).Txt(BankName),
    };
    return table;
}

} // namespace

CPaymentAccountChooseDlg::CPaymentAccountChooseDlg() : CBaseDialog(kTemplateId, nullptr)
{
    setObjectName(QStringLiteral("CPaymentAccountChooseDlg"));
    resize(518, 315); // 345 x 194 dialog units
    qf::SetChooserBackground(this);

    auto* title = new QLabel(QStringLiteral("欢迎使用澜屿银行汇笺"), this);
    m_list = new CListControl(this);
    m_list->setObjectName(QStringLiteral("1406"));
    // ChooserColumns puts 序号 first, so the list has four columns: 序号 at 50 pixels, then 150, 200
    // and 200.
    qf::SetUpChooserList(m_list, qf::ChooserColumns(PayerFields()));
    m_btnOk = qf::MakeChooserButton(QStringLiteral("确定"), 1, this);
    // MakeChooserButton turns auto-default off, which leaves 确定 as the button Enter presses.
    m_btnOk->setDefault(true);
    m_btnCancel = qf::MakeChooserButton(QStringLiteral("取消"), 2, this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // The list shows the payer file: its rows come through the default
    // import into the chooser's own document.
    Document().SetLists(m_list->Model());
    connect(m_btnOk, &QPushButton::clicked, this, &CPaymentAccountChooseDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CPaymentAccountChooseDlg::reject);
    // A double click goes through the same accept as 确定, so it too leaves the dialog open when no
    // row is selected.
    connect(m_list, &QTableView::doubleClicked, this, [this] { accept(); });
}

QString CPaymentAccountChooseDlg::PayerFilePath()
{
    return qf::AppFilePath(QStringLiteral(".\\system\\payacc.txt"));
}

void CPaymentAccountChooseDlg::GetChosenPayer(QString* account, QString* accountName, QString* bankName) const
{
    *account = m_strAccount;
    *accountName = m_strAccountName;
    *bankName = m_strBankName;
}

const qf::FieldTable* CPaymentAccountChooseDlg::ListFields() const
{
    return &PayerFields();
}

void CPaymentAccountChooseDlg::accept()
{
    const qf::FieldTable& table = PayerFields();
    // With no row selected CopyChosenRow leaves all three results empty and the dialog stays open.
    if (!qf::CopyChosenRow(m_list, {{table.ColumnOf(Account), &m_strAccount},
                                    {table.ColumnOf(AccountName), &m_strAccountName},
                                    {table.ColumnOf(BankName), &m_strBankName}}))
        return;
    CBaseDialog::accept();
}

void CPaymentAccountChooseDlg::showEvent(QShowEvent* event)
{
    // Each showing reads the file afresh; a window restored from the taskbar
    // keeps its list.
    if (!event->spontaneous())
        qf::LoadChooserList(this, m_list, PayerFilePath(), &m_strRowCount);
    CBaseDialog::showEvent(event);
}
