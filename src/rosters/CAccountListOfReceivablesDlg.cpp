#include "rosters/CAccountListOfReceivablesDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "platform/Prompt.h"
#include "refdata/BankTableLookups.h"
#include "refdata/CRecableAccountChooseDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kOwnBank = QStringLiteral("本行");
const QString kOtherBank = QStringLiteral("他行");
const QString kOrdinary = QStringLiteral("普通");

// List columns of the payee texts.
enum Column { kAccount = 1, kName, kBankName, kBankNo, kOwnBankText, kPayeeType, kClearingBankNo, kTransferMode };

QString WriteRefusal(const QStringList& fields, int number)
{
    if (fields.value(kPayeeType - 1).isEmpty())
        return QString::asprintf("第%d条记录,收款人类型不能为空,请选择收款人类型", number);
    if (fields.value(kOwnBankText - 1) != kOwnBank && fields.value(kTransferMode - 1).isEmpty())
        return QString::asprintf("第%d条记录,当收款账户为他行时，转账方式不能为空,请选择转账方式", number);
    return QString();
}

qf::RosterPageTable PayeeTable()
{
    qf::RosterPageTable t;
    t.className = QStringLiteral("CAccountListOfReceivablesDlg");
    t.templateId = 359;
    t.pageCode = 112;
    t.filePath = &CRecableAccountChooseDlg::PayeeFilePath;
    t.format.fieldCount = qf::PayeeRosterLine().FieldCount();
    t.format.headPipeCounts = qf::PayeeRosterLine().PipeCounts();
    t.format.codes = qf::PayeeFieldCodes();
    t.format.writeRefusal = &WriteRefusal;
    t.breadcrumb = QStringLiteral("首页--企业网银相关业务--收付款账号维护--收款账号维护");
    t.labels = {QStringLiteral("收款人账号："), QStringLiteral("收款人名称："), QStringLiteral("收款人开户行：")};
    t.columns = {{QStringLiteral("序号"), 60},         {QStringLiteral("收款人账号"), 150},
                 {QStringLiteral("收款人名称"), 200},   {QStringLiteral("收款人开户行"), 200},
                 {QStringLiteral("行号"), 200},         {QStringLiteral("本行/他行"), 200},
                 {QStringLiteral("收款人类型"), 200},   {QStringLiteral("清算行"), 200},
                 {QStringLiteral("转账方式"), 200}};
    t.emptyAccountMessage = QStringLiteral("收款账号不能空");
    t.emptyNameMessage = QStringLiteral("请输入账户名称");
    return t;
}

QComboBox* MakeCombo(int id, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    combo->setEnabled(false);
    return combo;
}

void SelectText(QComboBox* combo, const QString& text)
{
    if (const int index = combo->findText(text); index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

CAccountListOfReceivablesDlg::CAccountListOfReceivablesDlg(QWidget* parent) : CRosterPageDlg(PayeeTable(), parent)
{
    QWidget* form = m_editAccount->parentWidget();
    auto* ownBankLabel = new CMyTransparentStatic(QStringLiteral("是否为本行账号："), form);
    ownBankLabel->setObjectName(QStringLiteral("1451"));
    m_radioOwnBank = new QRadioButton(form);
    m_radioOwnBank->setObjectName(QStringLiteral("1027"));
    m_radioOtherBank = new QRadioButton(form);
    m_radioOtherBank->setObjectName(QStringLiteral("1028"));
    auto* yes = new CMyTransparentStatic(QStringLiteral("是"), form);
    yes->setObjectName(QStringLiteral("1445"));
    auto* no = new CMyTransparentStatic(QStringLiteral("否"), form);
    no->setObjectName(QStringLiteral("1446"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_radioOwnBank);
    radios->addWidget(yes);
    radios->addWidget(m_radioOtherBank);
    radios->addWidget(no);
    radios->addStretch();

    m_comboPayeeType = MakeCombo(1453, {QStringLiteral("企业"), QStringLiteral("个人")}, form);
    m_comboTransferMode = MakeCombo(1460, {kOrdinary, QStringLiteral("超级网银")}, form);
    auto* typeLabel = new CMyTransparentStatic(QStringLiteral("收款人类型："), form);
    typeLabel->setObjectName(QStringLiteral("m_staticPayeeType"));
    auto* modeLabel = new CMyTransparentStatic(QStringLiteral("收款方式："), form);
    modeLabel->setObjectName(QStringLiteral("m_staticTransferMode"));

    const int row = NextFormRow();
    FormGrid()->addWidget(ownBankLabel, row, 0);
    FormGrid()->addLayout(radios, row, 1);
    FormGrid()->addWidget(typeLabel, row + 1, 0);
    FormGrid()->addWidget(m_comboPayeeType, row + 1, 1);
    FormGrid()->addWidget(modeLabel, row + 2, 0);
    FormGrid()->addWidget(m_comboTransferMode, row + 2, 1);

    // Beside the roster's four fields: the own-bank text (set by 确定 from
    // the radios), the payee type and, for other banks only, the clearing
    // bank and the transfer mode. A row's own-bank text and its two choices
    // show in the radios and combos; the clearing bank is the page's own.
    const auto otherBank = [this] { return m_strOwnBank == kOtherBank; };
    const auto keep = [] {};
    using Kind = qf::FormFields::Kind;
    Fields()
        .Custom(
            kOwnBankText - 1, m_radioOwnBank, Kind::Choice, [this] { return m_strOwnBank; },
            [this](const QString& own) {
                if (own == kOwnBank || own == kOtherBank)
                    SetOwnBankChoice(own == kOwnBank);
            },
            [this] { m_strOwnBank.clear(); })
        .Custom(
            kPayeeType - 1, m_comboPayeeType, Kind::Choice, [this] { return m_comboPayeeType->currentText(); },
            [this](const QString& type) { SelectText(m_comboPayeeType, type); }, keep)
        .Custom(
            kClearingBankNo - 1, nullptr, Kind::Digits,
            [this, otherBank] { return otherBank() ? m_strClearingBankNo : QString(); }, {},
            [this] { m_strClearingBankNo.clear(); })
        .Custom(
            kTransferMode - 1, m_comboTransferMode, Kind::Choice,
            [this, otherBank] { return otherBank() ? m_comboTransferMode->currentText() : QString(); },
            [this](const QString& mode) { SelectText(m_comboTransferMode, mode); }, keep);

    // The bank search of this page asks for the transfer mode's kind.
    disconnect(m_btnFind, &QPushButton::clicked, this, nullptr);
    connect(m_btnFind, &QPushButton::clicked, this, &CAccountListOfReceivablesDlg::OnFindPayeeBank);
    connect(m_radioOwnBank, &QRadioButton::clicked, this, &CAccountListOfReceivablesDlg::OnOwnBank);
    connect(m_radioOtherBank, &QRadioButton::clicked, this, &CAccountListOfReceivablesDlg::OnOtherBank);
    InitPage();
}

QString CAccountListOfReceivablesDlg::TransferKind() const
{
    return m_comboTransferMode->currentText() == kOrdinary ? QStringLiteral("0") : QStringLiteral("1");
}

void CAccountListOfReceivablesDlg::ForgetBank()
{
    // An own-bank payee has no bank number and no clearing bank, and a new
    // entry starts without the numbers of an earlier search.
    m_strBankNo.clear();
    m_strClearingBankNo.clear();
    m_bankRecord.reset();
}

void CAccountListOfReceivablesDlg::SetOwnBankChoice(bool own)
{
    m_radioOwnBank->setChecked(own);
    m_radioOtherBank->setChecked(!own);
}

QList<QWidget*> CAccountListOfReceivablesDlg::AllControls() const
{
    return CRosterPageDlg::AllControls()
        << m_radioOwnBank << m_radioOtherBank << m_comboPayeeType << m_comboTransferMode;
}

QList<QWidget*> CAccountListOfReceivablesDlg::EntryControls() const
{
    return {m_btnOk,        m_btnCancel,      m_editAccount,   m_editName,
            m_editBankName, m_radioOwnBank,   m_radioOtherBank, m_comboPayeeType};
}

void CAccountListOfReceivablesDlg::AfterNew()
{
    SetOwnBankChoice(true);
    m_comboPayeeType->setCurrentIndex(0);
    m_comboTransferMode->setCurrentIndex(0);
    ForgetBank();
}

bool CAccountListOfReceivablesDlg::AfterModify(int row)
{
    SetEnabled(EntryControls(), false);
    SetEnabled({m_btnOk, m_btnCancel, m_editAccount, m_editName}, true);
    const QString own = m_list->GetItemText(row, kOwnBankText);
    if (own == kOwnBank) {
        // The row keeps the bank number it has; an own-bank payee has no
        // clearing bank.
        m_strBankNo = m_list->GetItemText(row, kBankNo);
        m_strClearingBankNo.clear();
        m_bankRecord.reset();
        SetEnabled({m_editBankName, m_comboPayeeType}, true);
    } else if (own == kOtherBank) {
        ForgetBank();
        SetEnabled({m_btnFind, m_comboPayeeType, m_comboTransferMode}, true);
        // The row's numbers stay together unless 查找 chooses another bank.
        m_bankRecord = qf::BankTableLookups::FindBankRecord(m_list->GetItemText(row, kBankNo), 0);
        if (m_bankRecord) {
            m_strBankNo = m_bankRecord->bankNo;
            m_strClearingBankNo = m_bankRecord->clearingBankNo;
        }
    } else {
        qf::Prompt::instance().message(this, QStringLiteral("不能判断此账户信息是否为本行或他行"));
        return false;
    }
    SetEnabled({m_radioOwnBank, m_radioOtherBank}, true);
    return true;
}

void CAccountListOfReceivablesDlg::AfterCancel()
{
    ForgetBank();
}

void CAccountListOfReceivablesDlg::OnOwnBank()
{
    ReadForm();
    SetOwnBankChoice(true);
    m_btnFind->setEnabled(false);
    m_comboPayeeType->setEnabled(true);
    m_comboPayeeType->setCurrentIndex(0);
    m_comboTransferMode->setEnabled(false);
    m_comboTransferMode->setCurrentIndex(0);
    m_editBankName->setEnabled(true);
    m_strBankName.clear();
    ForgetBank();
    RefreshForm();
}

void CAccountListOfReceivablesDlg::OnOtherBank()
{
    ReadForm();
    SetOwnBankChoice(false);
    m_btnFind->setEnabled(true);
    m_comboPayeeType->setEnabled(true);
    m_comboPayeeType->setCurrentIndex(0);
    m_comboTransferMode->setEnabled(true);
    m_comboTransferMode->setCurrentIndex(0);
    m_editBankName->setEnabled(false);
    if (const int row = SelectedRow(); row >= 0) {
        const QString bankNo = m_list->GetItemText(row, kBankNo);
        ForgetBank();
        m_bankRecord = qf::BankTableLookups::FindBankRecord(bankNo, 0);
        if (m_bankRecord) {
            m_strBankName = m_bankRecord->bankName;
            m_strBankNo = m_bankRecord->bankNo;
            m_strClearingBankNo = m_bankRecord->clearingBankNo;
        } else {
            m_strBankName = bankNo;
        }
    }
    RefreshForm();
}

void CAccountListOfReceivablesDlg::OnFindPayeeBank()
{
    const QString kind = TransferKind();
    if (!RunBankChooser(kind))
        return;
    // The clearing bank is that of the very record chosen.
    m_bankRecord = qf::BankTableLookups::FindBankRecordOfKind(m_strBankNo, kind, 0);
    m_strClearingBankNo = m_bankRecord ? m_bankRecord->clearingBankNo : QString();
    RefreshForm();
}

bool CAccountListOfReceivablesDlg::CheckFormExtra()
{
    if (m_radioOtherBank->isChecked() && m_strBankName.isEmpty()) {
        Refuse(QStringLiteral("请选择收款账号开户行"), m_btnFind);
        return false;
    }
    return true;
}

bool CAccountListOfReceivablesDlg::BeforeCommit()
{
    const bool other = m_radioOtherBank->isChecked() && !m_radioOwnBank->isChecked();
    if (!other) {
        // The bank number stays as the row or the search gave it (是 and 新增
        // empty it); only other banks have a clearing bank.
        m_strOwnBank = kOwnBank;
        m_strClearingBankNo.clear();
        m_bankRecord.reset();
        return true;
    }
    const QString kind = TransferKind();
    std::optional<BankRecord> record = m_bankRecord;
    if (!record)
        record = qf::BankTableLookups::FindBankRecordOfKind(m_strBankName, kind, 1);
    if (!record || record->kind != kind) {
        qf::Prompt::instance().message(this, QStringLiteral("转账方式与收款人开户行不匹配，请检查相关信息是否正确"));
        return false;
    }
    m_strOwnBank = kOtherBank;
    m_strBankNo = record->bankNo;
    m_strClearingBankNo = record->clearingBankNo;
    return true;
}

QStringList CAccountListOfReceivablesDlg::LoadedRow(const QStringList& fields)
{
    QStringList row = CRosterPageDlg::LoadedRow(fields);
    if (row.value(kOwnBankText - 1) != kOtherBank) {
        // Only other banks have a clearing bank and a transfer mode.
        row[kClearingBankNo - 1].clear();
        row[kTransferMode - 1].clear();
        return row;
    }
    std::optional<BankRecord> record = qf::BankTableLookups::FindBankRecord(row.value(kBankNo - 1), 0);
    if (!record) {
        const QString mode = row.value(kTransferMode - 1);
        record = mode.isEmpty()
            ? qf::BankTableLookups::FindBankRecord(row.value(kBankName - 1), 1)
            : qf::BankTableLookups::FindBankRecordOfKind(row.value(kBankName - 1),
                                                         mode == kOrdinary ? QStringLiteral("0") : QStringLiteral("1"), 1);
    }
    if (record)
        row[kClearingBankNo - 1] = record->clearingBankNo;
    return row;
}
