#include "vuvuv/CBatchTansforKuahangDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "platform/Prompt.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CPaymentAccountChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/BatchKuahangTransferRules.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using R = qf::BatchKuahangTransferRules;

namespace {

constexpr int kTemplateId = 398;

const QString kCompany = QStringLiteral("企业");
const QString kPerson = QStringLiteral("个人");

} // namespace

CBatchTansforKuahangDlg::CBatchTansforKuahangDlg(QWidget* parent)
    : CBatchSearchPageDlg(kTemplateId, R::instance(),
                          QStringLiteral("首页--企业网银相关业务--批量转账--跨行批量转账录入"), parent)
{
    setObjectName(QStringLiteral("CBatchTansforKuahangDlg"));
    QWidget* form = FormArea();
    m_framePayee = WithId(new QGroupBox(QStringLiteral("收款账户信息"), form), 40015);
    QWidget* box = m_framePayee;

    m_radioCompany = WithId(new QRadioButton(kCompany, box), 1456);
    m_radioPerson = WithId(new QRadioButton(kPerson, box), 1029);
    m_btnChoosePayee = MakeButton(QStringLiteral("浏览..."), 1061, box);
    m_btnFindBank = MakeButton(QStringLiteral("查找"), 1063, box);

    // The form's fields in the order the form reads them.
    Fields()
        .Options(R::PayeeType, {m_radioCompany, m_radioPerson}, {kCompany, kPerson})
        .EditOnly();
    m_editAccount = Form().Control<CAmountEdit>(R::Account);
    m_editName = Form().Control<CMyEdit>(R::Name);
    m_comboMode = Form().Make<QComboBox>(R::Mode);
    Fields()
        // The transfer mode outlives the record: a new one keeps it.
        .Shown(R::Mode, m_comboMode, [] {});
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    // The bank is never typed: 查找 is where the user fills it. Its name is
    // filled only by the choosers and imports: the record check measures it
    // and names it, so an over-long name never blocks the form unnamed.
    m_editBankName = Form().Make<CMyEdit>(R::BankName);
    m_editBankName->setEnabled(false);
    m_comboRemark = Form().Make<QComboBox>(R::Remark);
    Fields()
        .Text(R::BankNo, &m_strPayeeBankNo, m_btnFindBank)
        .Custom(
            R::BankName, m_btnFindBank, [this] { return m_editBankName->text(); },
            [this](const QString& name) { qf::SetControlText(m_editBankName, name); })
        .Text(R::ClearingNo, &m_strPayeeClearingNo, m_btnFindBank)
        .Custom(
            R::Remark, m_comboRemark, [this] { return m_comboRemark->currentText(); },
            [this](const QString& remark) {
                OfferRemark(remark);
                qf::SetControlText(m_comboRemark, remark);
            });
    m_staticAmountWords->setParent(box);
    m_staticAmountWords->setObjectName(QStringLiteral("1089"));

    // Three pairs a row where the window holds them; the name (32 Chinese
    // characters) has the room of two, and so has the amount with its
    // capital words beside it.
    qf::PairsLayout* pairs = FormPairs(box, 3);
    pairs->setSpacings(6, 2);
    pairs->addPair(Form().MakeLabel(R::PayeeType), qf::FormBuilder::Choice({m_radioCompany, m_radioPerson}));
    Form().Place(pairs, R::Mode);
    Form().Place(pairs, R::Account, {m_btnChoosePayee});
    Form().Place(pairs, R::Name, {}, 0, 2);
    Form().Place(pairs, R::BankName, {m_btnFindBank});
    Form().Place(pairs, R::Amount, {m_staticAmountWords}, 0, 2);
    Form().Place(pairs, R::Remark);

    // Controls of the dialog that no user reaches.
    m_framePayer = WithId(new QGroupBox(QStringLiteral("付款账户信息"), form), 40014);
    // A payer's account takes what a payee's does.
    auto* payerAccount = new CAmountEdit(m_framePayer);
    payerAccount->SetInputMode(CAmountEdit::DigitsMode);
    qf::LimitTyping(payerAccount, Entry(R::Account));
    m_editPayerAccount = WithId(payerAccount, 1388);
    m_editPayerName = WithId(new CMyEdit(m_framePayer), 1389);
    // A payer's name holds what a payee's does.
    qf::LimitTyping(m_editPayerName, Entry(R::Name));
    m_editPayerBank = WithId(new QLineEdit(m_framePayer), 1017);
    m_btnChoosePayer = MakeButton(QStringLiteral("浏览..."), 1062, m_framePayer);
    auto* payerGrid = new QGridLayout(m_framePayer);
    payerGrid->addWidget(new CMyTransparentStatic(QStringLiteral("付款人账号"), m_framePayer), 0, 0);
    payerGrid->addWidget(m_editPayerAccount, 0, 1);
    payerGrid->addWidget(m_btnChoosePayer, 0, 2);
    payerGrid->addWidget(new CMyTransparentStatic(QStringLiteral("付款人名称"), m_framePayer), 1, 0);
    payerGrid->addWidget(m_editPayerName, 1, 1);
    payerGrid->addWidget(new CMyTransparentStatic(QStringLiteral("付款人账户开户行"), m_framePayer), 2, 0);
    payerGrid->addWidget(m_editPayerBank, 2, 1);
    auto* currencyLabel = new CMyTransparentStatic(QStringLiteral("币种"), form);
    m_comboCurrency = WithId(new QComboBox(form), 1021);
    m_comboCurrency->addItem(QStringLiteral("人民币"));
    m_comboCurrency->setCurrentIndex(0);
    m_radioOwnBank = WithId(new QRadioButton(QStringLiteral("本行"), form), 1023);
    m_radioOtherBank = WithId(new QRadioButton(QStringLiteral("他行"), form), 1024);
    m_comboHidden = WithId(new QComboBox(form), 1028);
    for (QWidget* hidden :
         {static_cast<QWidget*>(m_framePayer), static_cast<QWidget*>(currencyLabel),
          static_cast<QWidget*>(m_comboCurrency), static_cast<QWidget*>(m_radioOwnBank),
          static_cast<QWidget*>(m_radioOtherBank), static_cast<QWidget*>(m_comboHidden)})
        hidden->hide();
    m_btnChoosePayer->setEnabled(false);

    connect(m_btnChoosePayee, &QPushButton::clicked, this, &CBatchTansforKuahangDlg::OnChoosePayee);
    connect(m_btnFindBank, &QPushButton::clicked, this, &CBatchTansforKuahangDlg::OnFindBank);
    connect(m_btnChoosePayer, &QPushButton::clicked, this, &CBatchTansforKuahangDlg::OnChoosePayer);
    connect(m_radioOwnBank, &QRadioButton::clicked, this, &CBatchTansforKuahangDlg::OnOwnBank);
    connect(m_radioOtherBank, &QRadioButton::clicked, this, &CBatchTansforKuahangDlg::OnOtherBank);
    connect(m_editAmount, &QLineEdit::textChanged, this, [this] { UpdateAmountWords(); });
    connect(m_editAmount, &QLineEdit::editingFinished, this, [this] { UpdateAmountWords(); });
    m_comboRemark->installEventFilter(this);

    // The modes in a fixed order, so a fresh page starts with 普通 whatever
    // the sort order of the system.
    m_comboMode->addItems(R::Modes());
    m_comboMode->setCurrentIndex(0);

    InitPage();
    Fields().Set(R::PayeeType, QString());
}

// ---- form and records ----

void CBatchTansforKuahangDlg::SetTypeFromRecord(const qf::BatchRecord& record)
{
    CBatchSearchPageDlg::SetTypeFromRecord(record);
    // The edited row keeps the bank it was given unless another is chosen.
    m_strPayeeBankNo = record[R::BankNo];
    m_strPayeeClearingNo = record[R::ClearingNo];
}

void CBatchTansforKuahangDlg::ClearOptionButtons()
{
    Fields().Set(R::PayeeType, QString());
    SetOptionChecked(m_radioOwnBank, true);
    SetOptionChecked(m_radioOtherBank, false);
}

QList<QWidget*> CBatchTansforKuahangDlg::EntryControls() const
{
    return {m_radioCompany,     m_radioPerson,   m_comboMode,     m_editAccount,    m_editName,
            m_editAmount,       m_comboRemark,   m_btnChoosePayee, m_btnFindBank,   m_editPayerAccount,
            m_editPayerName,    m_editPayerBank, m_comboHidden};
}

QString CBatchTansforKuahangDlg::FormAmountText() const
{
    return m_editAmount->text();
}

// ---- hooks ----

void CBatchTansforKuahangDlg::AfterDelete()
{
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
}

void CBatchTansforKuahangDlg::AfterResetForm(int clearModified)
{
    CBatchSearchPageDlg::AfterResetForm(clearModified);
    m_btnFindBank->show();
    m_btnFindBank->setEnabled(false);
}

bool CBatchTansforKuahangDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The focus that the message box or the combo's own drop-down hands back
    // is no new visit: refilling then would ask again or drop the choice.
    if (watched == m_comboRemark && event->type() == QEvent::FocusIn && !m_bAskingPayeeType) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            RefillRemarks();
    }
    return CBatchSearchPageDlg::eventFilter(watched, event);
}

void CBatchTansforKuahangDlg::RefillRemarks()
{
    // The focus passing through (Enter moves it like Tab) is no choice: the
    // remark the record holds stays chosen, so an edit that changes nothing
    // keeps it. A record without one still has its remark chosen after the
    // payee type.
    const QString shown = m_comboRemark->currentText();
    m_comboRemark->clear();
    const QString type = m_radioCompany->isChecked() && !m_radioPerson->isChecked()   ? kCompany
                         : m_radioPerson->isChecked() && !m_radioCompany->isChecked() ? kPerson
                                                                                       : QString();
    const QStringList& remarks = R::RemarksFor(type);
    if (remarks.isEmpty()) {
        m_bAskingPayeeType = true;
        qf::Prompt::instance().message(this, QStringLiteral("请先选择收款人类型"), QString());
        m_bAskingPayeeType = false;
    } else {
        FillSortedComboBox(m_comboRemark, remarks);
    }
    OfferRemark(shown);
    m_comboRemark->setCurrentIndex(shown.isEmpty() ? -1 : m_comboRemark->findText(shown, Qt::MatchExactly));
}

void CBatchTansforKuahangDlg::OfferRemark(const QString& remark)
{
    // A remark the list does not offer (another payee type's, or a file's own
    // text) is shown as it is, so the row keeps it; only a whole match counts.
    if (!remark.isEmpty() && m_comboRemark->findText(remark, Qt::MatchExactly) < 0)
        m_comboRemark->addItem(remark);
}

// ---- choosers ----

void CBatchTansforKuahangDlg::OnChoosePayee()
{
    CRecableAccountChooseDlg chooser;
    const int type = int(QStringList{kCompany, kPerson}.indexOf(FormRecord()[R::PayeeType]));
    if (!RunPayeeChooser(chooser, QStringLiteral("他行"), &type))
        return;
    qf::KuahangPayeeChoice payee;
    chooser.GetChosenPayee(&payee.account, &payee.accountName, &payee.bankName, &payee.payeeType,
                           &payee.clearingBankNo, &payee.transferMode);
    chooser.GetChosenPayee(&payee.account, &payee.accountName, &payee.bankName, &payee.bankNo,
                           &payee.clearingBankNo);
    qf::BatchRecord record = FormRecord();
    R::instance().ApplyPayeeChoice(record, payee);
    RecordToForm(record);
    Fields().Set(R::PayeeType, record[R::PayeeType]);
}

void CBatchTansforKuahangDlg::OnFindBank()
{
    g_bankKindFilter = R::BankKindOfMode(m_comboMode->currentText());
    if (CBankChooseDlg* chooser = RunBankChooser()) {
        qf::BatchRecord record = FormRecord();
        R::instance().ApplyBankChoice(record, chooser->m_strResultNo, chooser->m_strResultName);
        RecordToForm(record);
    }
    RepaintFrames();
}

void CBatchTansforKuahangDlg::OnChoosePayer()
{
    if (RunPayerChooser(m_editPayerAccount, m_editPayerName, m_editPayerBank))
        m_btnFindBank->setEnabled(true);
}

void CBatchTansforKuahangDlg::OnOwnBank()
{
    m_btnFindBank->setEnabled(false);
    m_comboMode->setEnabled(false);
    m_editBankName->clear();
    RepaintFrames();
}

void CBatchTansforKuahangDlg::OnOtherBank()
{
    m_btnFindBank->show();
    m_btnFindBank->setEnabled(true);
    m_comboMode->setEnabled(true);
    const int row = m_listMain->GetFirstSelected();
    if (row >= 0) {
        const QString number = m_listMain->GetItemText(row, Core().Table().fields.ColumnOf(R::PayeeType));
        if (!number.isEmpty()) {
            const std::optional<BankRecord> found = CBankChooseDlg::FindBankRecord(number, 0);
            qf::SetControlText(m_editBankName, found ? found->bankName : number);
        }
    }
}
