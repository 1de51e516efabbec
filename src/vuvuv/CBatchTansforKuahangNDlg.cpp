#include "vuvuv/CBatchTansforKuahangNDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/BatchKuahangPayrollRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using R = qf::BatchKuahangPayrollRules;

namespace {

constexpr int kFormHeight = 96;
constexpr int kTemplateId = 413;

} // namespace

CBatchTansforKuahangNDlg::CBatchTansforKuahangNDlg(QWidget* parent)
    : CBatchSearchPageDlg(kTemplateId, R::instance(),
                          QStringLiteral("首页--企业网银相关业务--工资发放--跨行工资发放录入"), parent)
{
    setObjectName(QStringLiteral("CBatchTansforKuahangNDlg"));
    QWidget* form = FormArea();

    // The form's fields in the order the form reads them. The bank is never
    // typed: 查找 is where the user fills it. Its name, filled from the bank
    // table, has its length judged by the record check.
    m_editAccount = Form().Control<CAmountEdit>(R::Account);
    m_btnChoosePayee = MakeButton(QStringLiteral("浏览..."), 1061, form);
    m_editName = Form().Control<CMyEdit>(R::Name);
    m_btnFindBank = MakeButton(QStringLiteral("查找"), 1063, form);
    m_editBankName = Form().Make<CMyEdit>(R::BankName);
    m_editBankName->setEnabled(false);
    Fields()
        .Text(R::BankNo, &m_strPayeeBankNo, m_btnFindBank)
        .Shown(R::BankName, m_editBankName)
        .FocusOn(m_btnFindBank)
        .Text(R::ClearingNo, &m_strPayeeClearingNo, m_btnFindBank);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    m_staticAmountWords->setObjectName(QStringLiteral("1089"));
    m_staticTip = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n"
                                                          "1、每次最多支持2000笔数据的文件上传。\r\n"
                                                          "2、我行将在2小时内发送至人行二代清算系统，\r\n"
                                                          "      具体到账时间以收款行入账时间为准。"),
                                           form),
                         1567);

    auto star = [form](int id) { return CMyTransparentStatic::RequiredMark(form, id); };

    // The group box and the four lines of the tip need more than the default.
    SetFormHeight(kFormHeight);
    qf::PairsLayout* pairs = FormGroup(40015, QStringLiteral("收款账户信息"), 2);
    // Each mark beside its field, the chooser's button after it.
    Form().Place(pairs, R::Account, {star(65534), m_btnChoosePayee});
    Form().Place(pairs, R::Name, {star(40020)});
    // The bank's name, as long as a chosen bank's, has a line of its own.
    Form().Place(pairs, R::BankName, {star(40021), m_btnFindBank}, 0, 2);
    // The words beside the amount, on room kept for them while empty, the
    // two with the room of two pairs.
    Form().Place(pairs, R::Amount, {m_staticAmountWords}, 0, 2);
    form->layout()->addWidget(m_staticTip);
    for (QWidget* field : {static_cast<QWidget*>(m_editAccount), static_cast<QWidget*>(m_editName)})
        field->setMinimumWidth(std::max(field->minimumWidth(), 220));

    // The dialog's hidden transfer modes; the first of the sorted list stays
    // selected.
    m_comboRemitMode = WithId(new QComboBox(form), 1395);
    m_comboRemitMode->hide();
    FillSortedComboBox(m_comboRemitMode, {QStringLiteral("普通"), QStringLiteral("加急"), QStringLiteral("实时")});
    m_comboRemitMode->setCurrentIndex(0);

    connect(m_btnFindBank, &QPushButton::clicked, this, &CBatchTansforKuahangNDlg::OnFindBank);
    connect(m_editAmount, &QLineEdit::textChanged, this, [this] { UpdateAmountWords(); });
    connect(m_editAmount, &QLineEdit::editingFinished, this, [this] { UpdateAmountWords(); });

    InitPage();
}

// ---- form and records ----

void CBatchTansforKuahangNDlg::SetTypeFromRecord(const qf::BatchRecord& record)
{
    // The edited row keeps the bank it was given unless another is chosen:
    // a look-up by name would hand it the numbers of the first bank of that
    // name, another bank's where two share it.
    m_strPayeeBankNo = record[R::BankNo];
    m_strPayeeClearingNo = record[R::ClearingNo];
}

QList<QWidget*> CBatchTansforKuahangNDlg::EntryControls() const
{
    return {m_editAccount, m_editName, m_editAmount, m_btnFindBank};
}

QString CBatchTansforKuahangNDlg::FormAmountText() const
{
    return m_editAmount->text();
}

// ---- hooks ----

void CBatchTansforKuahangNDlg::AfterDelete()
{
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
}

void CBatchTansforKuahangNDlg::AfterResetForm(int clearModified)
{
    CBatchSearchPageDlg::AfterResetForm(clearModified);
    // The payee roster is out of reach here: the bank comes from 查找 only.
    m_btnChoosePayee->hide();
    m_btnFindBank->show();
    m_btnFindBank->setEnabled(false);
    // A bank chosen for the row just written goes with it.
    m_strPayeeBankNo.clear();
    m_strPayeeClearingNo.clear();
}

void CBatchTansforKuahangNDlg::SelectMatchOnReset()
{
    // A fuzzy search choice stays.
    if (!m_radioFuzzy->isChecked())
        OnExactOption();
}

// ---- the bank ----

void CBatchTansforKuahangNDlg::OnFindBank()
{
    const QString mode = m_comboRemitMode->currentText();
    g_bankKindFilter = mode == u"加急" || mode == u"普通" ? QStringLiteral("0") : QStringLiteral("1");
    // The chooser searches the table only once its load has ended.
    if (g_bankTableLoading)
        qf::WaitForTableLoad(qf::RefTable::Banks);
    CBankChooseDlg* chooser = qf::TopViewBankChooser();
    if (chooser && chooser->exec() == QDialog::Accepted) {
        qf::BatchRecord record = FormRecord();
        R::instance().ApplyBankChoice(record, chooser->m_strResultNo, chooser->m_strResultName);
        RecordToForm(record);
    }
    RepaintFrames();
}
