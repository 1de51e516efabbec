/*
 * Builds the intra-bank batch transfer entry page on top of CBatchSearchPageDlg, driven by the
 * BatchTransferRules singleton. The constructor creates the visible controls: the payee type
 * radios, the account field with its 浏览... chooser, the name, a read-only bank name, the amount
 * and the purpose list. It also creates hidden, disabled controls that the slots still read and
 * write. Fields() binds each rules field to its control, with custom getters and setters for the
 * purpose and its code, and Form() lays the fields out in a PairsLayout. Choosing a payee fills
 * the account, name, bank name and type, and switches the hidden bank radios by the account's
 * format. InitPage runs last, once every control exists and is bound.
 */
#include "vuvuv/CBatchTransforDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "framework/CardBin.h"
#include "framework/PurposeLists.h"
#include "platform/Prompt.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CPaymentAccountChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/BatchTransferRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using R = qf::BatchTransferRules;

namespace {

// Handed to CBatchSearchPageDlg together with the rules singleton and the page's breadcrumb text.
constexpr int kTemplateId = 371;

// Each text serves as a radio label and as an option value of R::PayeeType. In OnChoosePayee its
// position gives the chooser's type: 0 for 企业, 1 for 个人.
const QString kCompany = QStringLiteral("企业");
const QString kPerson = QStringLiteral("个人");

} // namespace

// The order matters: the controls are created, placed and bound first, then the purpose list is
// filled, and InitPage is called last.
CBatchTransforDlg::CBatchTransforDlg(QWidget* parent)
    : CBatchSearchPageDlg(kTemplateId, R::instance(),
                          QStringLiteral("首页--企业网银相关业务--批量转账--本行批量转账录入"), parent)
{
    setObjectName(QStringLiteral("CBatchTransforDlg"));
    QWidget* form = FormArea();

    // WithId tags each control with its numeric control id, and the later calls find it by that
    // id.
    m_radioCompany = WithId(new QRadioButton(kCompany, form), 1456);
    m_radioPerson = WithId(new QRadioButton(kPerson, form), 1029);
    // Binds R::PayeeType to the two radios, pairing each radio with the text at the same position
    // in the second list.
    Fields()
        .Options(R::PayeeType, {m_radioCompany, m_radioPerson}, {kCompany, kPerson})
        .EditOnly();
    m_btnChoosePayee = MakeButton(QStringLiteral("浏览..."), 1061, form);
    m_editBankName = WithId(new QLineEdit(form), 1034);
    // The bank name is never typed by the user. OnChoosePayee and OnFindBank fill it, and
    // OnOwnBank clears it.
    m_editBankName->setEnabled(false);

    // Three pairs a row where the window holds them.
    qf::PairsLayout* pairs = FormPairs(form, 3);
    // Sets a 2-pixel top and bottom margin and no side margins.
    pairs->setContentsMargins(0, 2, 0, 2);
    // The payee type row is added by hand because its control is a pair of radios, not one field
    // control.
    pairs->addPair(Form().MakeLabel(R::PayeeType), qf::FormBuilder::Choice({m_radioCompany, m_radioPerson}));
    // The account row carries the payee chooser button beside its field.
    Form().Place(pairs, R::Account, {m_btnChoosePayee});
    Form().Place(pairs, R::Name);
    // The bank name gets a plain label because the bank name is not a rules field placed by
    // Form().
    pairs->addPair(new CMyTransparentStatic(QStringLiteral("收款人账户开户行:"), form), m_editBankName);
    Form().Place(pairs, R::Amount);
    // The purpose list picks by the start of a text: bound below.
    m_comboPurpose = Form().Make<QComboBox>(R::Purpose);
    Form().Place(pairs, R::Purpose);
    // These pointers are fetched only after Place, from the controls the builder made for each
    // rules field.
    m_editAccount = Form().Control<CAmountEdit>(R::Account);
    m_editName = Form().Control<CMyEdit>(R::Name);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    // Raises each minimum width to at least 190 pixels and keeps any larger minimum already set.
    for (QWidget* field : {static_cast<QWidget*>(m_editBankName), static_cast<QWidget*>(m_editAmount),
                           static_cast<QWidget*>(m_comboPurpose)})
        field->setMinimumWidth(std::max(field->minimumWidth(), 190));

    // Controls of the dialog that no user reaches.
    m_editPurposeCode = WithId(new QLineEdit(form), Entry(R::PurposeCode).control);
    m_radioOwnBank = WithId(new QRadioButton(QStringLiteral("本行"), form), 1023);
    m_radioOtherBank = WithId(new QRadioButton(QStringLiteral("他行"), form), 1024);
    m_btnFindBank = MakeButton(QStringLiteral("查找..."), 1063, form);
    m_btnChoosePayer = MakeButton(QStringLiteral("浏览..."), 1062, form);
    m_comboRemitMode = WithId(new QComboBox(form), 1395);
    m_editPayerAccount = WithId(new QLineEdit(form), 1388);
    m_editPayerName = WithId(new QLineEdit(form), 1389);
    m_editPayerBank = WithId(new QLineEdit(form), 1017);
    for (QWidget* hidden : {static_cast<QWidget*>(m_editPurposeCode), static_cast<QWidget*>(m_radioOwnBank),
                            static_cast<QWidget*>(m_radioOtherBank), static_cast<QWidget*>(m_btnFindBank),
                            static_cast<QWidget*>(m_btnChoosePayer), static_cast<QWidget*>(m_comboRemitMode),
                            static_cast<QWidget*>(m_editPayerAccount), static_cast<QWidget*>(m_editPayerName),
                            static_cast<QWidget*>(m_editPayerBank)}) {
        // Hiding a control keeps it out of view, and disabling it keeps it from taking input. The
        // slots can still change its state.
        hidden->hide();
        hidden->setEnabled(false);
    }

    // Only the payee chooser button is visible, so the other four connections act only when code
    // triggers those controls.
    connect(m_btnChoosePayee, &QPushButton::clicked, this, &CBatchTransforDlg::OnChoosePayee);
    connect(m_btnChoosePayer, &QPushButton::clicked, this, &CBatchTransforDlg::OnChoosePayer);
    connect(m_btnFindBank, &QPushButton::clicked, this, &CBatchTransforDlg::OnFindBank);
    connect(m_radioOwnBank, &QRadioButton::clicked, this, &CBatchTransforDlg::OnOwnBank);
    connect(m_radioOtherBank, &QRadioButton::clicked, this, &CBatchTransforDlg::OnOtherBank);
    // The amount in words is refreshed on every keystroke and again when editing finishes.
    connect(m_editAmount, &QLineEdit::textChanged, this, [this] { UpdateAmountWords(); });
    connect(m_editAmount, &QLineEdit::editingFinished, this, [this] { UpdateAmountWords(); });

    // Example for the setter: with items 工资 and 工程款, the text 工 selects 工资, and 差旅 leaves the
    // current choice unchanged. The clearer picks the first item, or no item when the list is
    // empty. Because PurposeCode is bound to the combo box, the page stores the code in the hidden
    // edit while focus goes to the purpose list.
    Fields()
        .Custom(
            R::Purpose, m_comboPurpose, [this] { return m_comboPurpose->currentText(); },
            [this](const QString& purpose) {
                // The list selects the first purpose that begins with the
                // text and keeps its choice when none does.
                for (int i = 0; i < m_comboPurpose->count(); ++i) {
                    // An empty text starts every item, so it selects item 0 whenever the list has
                    // items.
                    if (m_comboPurpose->itemText(i).startsWith(purpose, Qt::CaseInsensitive)) {
                        m_comboPurpose->setCurrentIndex(i);
                        break;
                    }
                }
            },
            [this] { m_comboPurpose->setCurrentIndex(m_comboPurpose->count() > 0 ? 0 : -1); })
        // Kept in the hidden 1461; a check names the purpose list.
        .Custom(
            R::PurposeCode, m_comboPurpose, [this] { return m_editPurposeCode->text(); },
            [this](const QString& code) { qf::SetControlText(m_editPurposeCode, code); })
        // Filled by the payee chooser with the account.
        .Display(m_editBankName);

    // The purposes, in the order a Chinese list box sorts them; the codes
    // for the record checks.
    qf::FillPurposeCodeMap();
    // The list is sorted as it is filled, and index 0 is then selected so that a new form starts
    // with the first purpose.
    FillSortedComboBox(m_comboPurpose, R::Purposes());
    m_comboPurpose->setCurrentIndex(0);

    // InitPage is called last, after every control is created and bound.
    InitPage();
}

// ---- form and records ----

void CBatchTransforDlg::ClearOptionButtons()
{
    // Resets the payee type to an empty value and puts the hidden bank radios back to 本行.
    Fields().Set(R::PayeeType, QString());
    SetOptionChecked(m_radioOwnBank, true);
    SetOptionChecked(m_radioOtherBank, false);
}

QList<QWidget*> CBatchTransforDlg::EntryControls() const
{
    // The controls the user edits. The read-only bank name and all hidden controls are left out.
    return {m_radioCompany, m_radioPerson, m_editAccount, m_editName, m_editAmount, m_comboPurpose, m_btnChoosePayee};
}

QString CBatchTransforDlg::FormAmountText() const
{
    // Returns the amount exactly as typed, with no trimming or formatting.
    return m_editAmount->text();
}

// ---- choosers and hidden buttons ----

void CBatchTransforDlg::OnChoosePayee()
{
    CRecableAccountChooseDlg chooser;
    // When no payee type is chosen, indexOf gives -1.
    const int type = int(QStringList{kCompany, kPerson}.indexOf(FormRecord()[R::PayeeType]));
    // If the chooser is cancelled or fails, the form keeps its values unchanged.
    if (!RunPayeeChooser(chooser, QStringLiteral("本行"), &type))
        return;
    qf::SetControlText(m_editAccount, chooser.m_strAccount);
    qf::SetControlText(m_editName, chooser.m_strAccountName);
    qf::SetControlText(m_editBankName, chooser.m_strBankName);
    // The payee type is set only when the chooser returns one of the two known texts, so any other
    // text leaves the radios as they were.
    if (chooser.m_strPayeeType == kCompany || chooser.m_strPayeeType == kPerson)
        Fields().Set(R::PayeeType, chooser.m_strPayeeType);
    const QString& account = chooser.m_strAccount;
    // An account that matches none of the three account formats checks the hidden 他行 radio. An
    // account that matches any of them leaves the radios as they were.
    if (!qf::IsCardAccount19(account) && !qf::IsAccount15(account) && !qf::IsPassbookAccount19(account)) {
        SetOptionChecked(m_radioOwnBank, false);
        SetOptionChecked(m_radioOtherBank, true);
    }
}

void CBatchTransforDlg::OnChoosePayer()
{
    // The bank search is enabled only after a payer was chosen.
    if (RunPayerChooser(m_editPayerAccount, m_editPayerName, m_editPayerBank))
        m_btnFindBank->setEnabled(true);
}

void CBatchTransforDlg::OnFindBank()
{
    // If no chooser comes back, the bank name keeps its value.
    if (CBankChooseDlg* chooser = RunBankChooser())
        qf::SetControlText(m_editBankName, chooser->m_strResultName);
}

void CBatchTransforDlg::OnOwnBank()
{
    // Choosing 本行 hides and disables the bank search, disables the remit mode and clears the bank
    // name.
    m_btnFindBank->hide();
    m_btnFindBank->setEnabled(false);
    m_comboRemitMode->setEnabled(false);
    m_editBankName->clear();
}

void CBatchTransforDlg::OnOtherBank()
{
    // This reverses OnOwnBank, except that it does not restore the bank name it cleared.
    m_btnFindBank->show();
    m_btnFindBank->setEnabled(true);
    m_comboRemitMode->setEnabled(true);
}
