#include "rosters/CAccountListOfReceivablesDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "refdata/BankTableLookups.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/RosterCodes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kOwnBank = QStringLiteral("本行");
const QString kOtherBank = QStringLiteral("他行");
const QString kOrdinary = QStringLiteral("普通");

// The fields of a payee, in the list and in the roster line in this order.
using enum qf::PayeeRoster::Field;

// The items of each choice box.
constexpr int kChoices = 2;

// The form: the roster's edits, the own-bank radios (是 1027 names the
// field), the two choice boxes; the bank numbers have no control, the page
// keeps them.
qf::FieldTable PayeeFields()
{
    using K = qf::FormFields::Kind;
    QList<qf::FieldColumn> columns = qf::PayeeRoster::Columns();
    qf::RosterAccountRule(columns[Account].Entry(1399, K::Digits, 30), QStringLiteral("收款账号不能空"));
    columns[Name].Entry(1400, K::Text).Trim(qf::FieldColumn::Rule::Trim::Spaces).Required(QStringLiteral("请输入账户名称"));
    // An other bank's name comes from 查找, up to 60 characters, and the
    // file holds it whole; the clerk types an own bank's up to 60 bytes.
    columns[BankName].Entry(1401, K::Text, 60).TypedBytes(60);
    columns[BankNo].Entry(0, K::Digits);
    columns[OwnBank].Entry(1027, K::Choice);
    columns[PayeeType].Entry(1453, K::Choice);
    columns[ClearingBankNo].Entry(0, K::Digits);
    columns[TransferMode].Entry(1460, K::Choice);
    return qf::FieldTable(std::move(columns), qf::LineLayout::Roster());
}

// A payee is of a bank kind (本行 or 他行) and of a type; the page cannot
// classify one without them.
bool Classified(const QStringList& fields)
{
    const QString own = fields.value(OwnBank);
    return (own == kOwnBank || own == kOtherBank) && !fields.value(PayeeType).isEmpty();
}

// What keeps a row written anew out of the file, named as it is wrong.
QString WriteRefusal(const QStringList& fields, int number)
{
    if (fields.value(PayeeType).isEmpty())
        return QString::asprintf("第%d条记录,收款人类型不能为空,请选择收款人类型", number);
    const QString own = fields.value(OwnBank);
    if (own != kOwnBank && own != kOtherBank)
        return QString::asprintf("第%d条记录,不能判断此账户信息是否为本行或他行,请选择是否为本行账号", number);
    if (own == kOtherBank && fields.value(TransferMode).isEmpty())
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
    t.fields = PayeeFields();
    t.format.headPipeCounts = qf::PayeeRosterLine().PipeCounts();
    t.format.writeRefusal = &WriteRefusal;
    t.breadcrumb = QStringLiteral("首页--企业网银相关业务--收付款账号维护--收款账号维护");
    t.labels = {QStringLiteral("收款人账号："), QStringLiteral("收款人名称："), QStringLiteral("收款人开户行：")};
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

// A code no choice knows shows as itself, so an edit that leaves the box keeps it.
void SelectText(QComboBox* combo, const QString& text)
{
    qf::ShowChoiceText(combo, text, kChoices);
}

void SelectFirst(QComboBox* combo)
{
    SelectText(combo, combo->itemText(0));
}

} // namespace

CAccountListOfReceivablesDlg::CAccountListOfReceivablesDlg(QWidget* parent) : CRosterPageDlg(PayeeTable(), parent)
{
    QWidget* form = m_editAccount->parentWidget();
    const qf::FieldTable& fields = Table().fields;
    const auto control = [&fields](int field) { return fields.ColumnShowing(field).control; };
    auto* ownBankLabel = new CMyTransparentStatic(QStringLiteral("是否为本行账号："), form);
    ownBankLabel->setObjectName(QStringLiteral("1451"));
    m_radioOwnBank = new QRadioButton(form);
    m_radioOwnBank->setObjectName(QString::number(control(OwnBank)));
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

    m_comboPayeeType = MakeCombo(control(PayeeType), {QStringLiteral("企业"), QStringLiteral("个人")}, form);
    m_comboTransferMode = MakeCombo(control(TransferMode), {kOrdinary, QStringLiteral("超级网银")}, form);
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

    // Beside the roster's three edits: the bank number the page keeps, the
    // own-bank text the radios choose, the payee type and, for other banks
    // only, the clearing bank and the transfer mode. A row's own-bank text
    // and its two choices show in the radios and combos, which emptying the
    // form leaves as they are; the clearing bank is the page's own.
    const auto keep = [] {};
    Fields()
        .Text(BankNo, &m_strBankNo, nullptr)
        .Custom(
            OwnBank, m_radioOwnBank,
            [this] {
                // Neither chosen (a row the page could not classify): none.
                if (m_radioOwnBank->isChecked())
                    return kOwnBank;
                return m_radioOtherBank->isChecked() ? kOtherBank : QString();
            },
            [this](const QString& own) {
                if (own == kOwnBank || own == kOtherBank)
                    SetOwnBankChoice(own == kOwnBank);
            },
            keep)
        .Custom(
            PayeeType, m_comboPayeeType, [this] { return m_comboPayeeType->currentText(); },
            [this](const QString& type) { SelectText(m_comboPayeeType, type); }, keep)
        .Custom(
            ClearingBankNo, nullptr,
            [this] { return OtherBankChosen() ? m_strClearingBankNo : QString(); }, {},
            [this] { m_strClearingBankNo.clear(); })
        .Custom(
            TransferMode, m_comboTransferMode,
            [this] { return OtherBankChosen() ? m_comboTransferMode->currentText() : QString(); },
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
    return qf::PayeeRoster::TransferKind(m_comboTransferMode->currentText());
}

bool CAccountListOfReceivablesDlg::OtherBankChosen() const
{
    return m_radioOtherBank->isChecked() && !m_radioOwnBank->isChecked();
}

void CAccountListOfReceivablesDlg::ForgetBank()
{
    // An own-bank payee has no bank number and no clearing bank, and a new
    // entry starts without the numbers of an earlier search.
    m_strBankNo.clear();
    m_strClearingBankNo.clear();
    m_bankRecord.reset();
    m_bankChosen = false;
}

void CAccountListOfReceivablesDlg::SetOwnBankChoice(bool own)
{
    m_radioOwnBank->setChecked(own);
    m_radioOtherBank->setChecked(!own);
}

void CAccountListOfReceivablesDlg::ClearOwnBankChoice()
{
    // Radios of one group keep one checked unless let go of each other.
    for (QRadioButton* radio : {m_radioOwnBank, m_radioOtherBank}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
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
    SelectFirst(m_comboPayeeType);
    SelectFirst(m_comboTransferMode);
    ForgetBank();
}

bool CAccountListOfReceivablesDlg::AfterModify(int row)
{
    SetEnabled(EntryControls(), false);
    SetEnabled({m_btnOk, m_btnCancel, m_editAccount, m_editName}, true);
    const QStringList record = RowRecord(row);
    const QString own = record.value(OwnBank);
    if (!Classified(record)) {
        // A row of an older tool or a hand-edited file: the clerk chooses
        // 是 or 否, which opens what that kind of payee needs.
        ForgetBank();
        ClearOwnBankChoice();
    } else if (own == kOwnBank) {
        // The row keeps the bank number it has; an own-bank payee has no
        // clearing bank.
        m_strBankNo = record.value(BankNo);
        m_strClearingBankNo.clear();
        m_bankRecord.reset();
        SetEnabled({m_editBankName, m_comboPayeeType}, true);
    } else {
        ForgetBank();
        SetEnabled({m_btnFind, m_comboPayeeType, m_comboTransferMode}, true);
        // The row keeps the numbers it shows unless another bank is chosen;
        // the record of its number must still be of the transfer mode's kind.
        m_strBankNo = record.value(BankNo);
        m_strClearingBankNo = record.value(ClearingBankNo);
        m_bankRecord = qf::BankTableLookups::FindBankRecord(record.value(BankNo), 0);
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
    SetOwnBankChoice(true);
    m_btnFind->setEnabled(false);
    m_comboPayeeType->setEnabled(true);
    SelectFirst(m_comboPayeeType);
    m_comboTransferMode->setEnabled(false);
    SelectFirst(m_comboTransferMode);
    m_editBankName->setEnabled(true);
    m_editBankName->clear();
    ForgetBank();
}

void CAccountListOfReceivablesDlg::OnOtherBank()
{
    SetOwnBankChoice(false);
    m_btnFind->setEnabled(true);
    m_comboPayeeType->setEnabled(true);
    SelectFirst(m_comboPayeeType);
    m_comboTransferMode->setEnabled(true);
    SelectFirst(m_comboTransferMode);
    m_editBankName->setEnabled(false);
    if (const int row = SelectedRow(); row >= 0) {
        const QString bankNo = RowRecord(row).value(BankNo);
        ForgetBank();
        m_bankRecord = qf::BankTableLookups::FindBankRecord(bankNo, 0);
        m_bankChosen = true;
        if (m_bankRecord) {
            m_editBankName->setText(m_bankRecord->bankName);
            m_strBankNo = m_bankRecord->bankNo;
            m_strClearingBankNo = m_bankRecord->clearingBankNo;
        } else {
            m_editBankName->setText(bankNo);
        }
    }
}

void CAccountListOfReceivablesDlg::OnFindPayeeBank()
{
    const QString kind = TransferKind();
    if (!RunBankChooser(kind))
        return;
    // The clearing bank is that of the very record chosen.
    m_bankRecord = qf::BankTableLookups::FindBankRecordOfKind(m_strBankNo, kind, 0);
    m_strClearingBankNo = m_bankRecord ? m_bankRecord->clearingBankNo : QString();
    m_bankChosen = true;
}

qf::RecordCheck CAccountListOfReceivablesDlg::CheckRecordExtra(const QStringList& record)
{
    if (record.value(OwnBank).isEmpty())
        return qf::RecordCheck::Refuse(QStringLiteral("请选择是否为本行账号"), OwnBank);
    if (record.value(OwnBank) == kOtherBank && record.value(BankName).isEmpty())
        return qf::RecordCheck::Refuse(QStringLiteral("请选择收款账号开户行"), BankName);
    return qf::RecordCheck::Accept();
}

QWidget* CAccountListOfReceivablesDlg::RefusalFocus(int field) const
{
    return field == BankName ? m_btnFind : CRosterPageDlg::RefusalFocus(field);
}

qf::RecordCheck CAccountListOfReceivablesDlg::CompleteRecord(QStringList& record, bool imported)
{
    if (imported) {
        // As the payee chooser shows it too.
        qf::PayeeRoster::ShowRead(record);
        return qf::RecordCheck::Accept();
    }
    if (record.value(OwnBank) != kOtherBank) {
        // Only other banks have a clearing bank. The bank number stays as
        // the row or the search gave it (是 and 新增 empty it).
        record[ClearingBankNo].clear();
        return qf::RecordCheck::Accept();
    }
    // The numbers of an other bank come from one record: the one chosen, or
    // that of its name, of the transfer mode's kind. An edit that chose no
    // other bank keeps the numbers the row shows, whose record must only be
    // of that kind.
    const QString kind = qf::PayeeRoster::TransferKind(record.value(TransferMode));
    std::optional<BankRecord> bank = m_bankRecord;
    if (!bank)
        bank = qf::BankTableLookups::FindBankRecordOfKind(record.value(BankName), kind, 1);
    if (!bank || bank->kind != kind)
        return {QStringLiteral("转账方式与收款人开户行不匹配，请检查相关信息是否正确"), -1, true};
    if (Document().Editing() && !m_bankChosen)
        return qf::RecordCheck::Accept();
    record[BankNo] = bank->bankNo;
    record[ClearingBankNo] = bank->clearingBankNo;
    return qf::RecordCheck::Accept();
}
