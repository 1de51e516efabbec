/*
 * Builds the inter-bank payroll page on the shared counter payroll base. The page makes its
 * controls first, registers the two hidden bank numbers, places five rows with AddField in reading
 * order, and calls FinishForm last, which adds the tip and starts the page. Both the payee chooser
 * and the bank chooser use the same round trip: FormRecord reads the current form into a record,
 * the rules write the choice into that record, and RecordToForm shows it again. Because of this,
 * fields the clerk typed earlier survive a choice.
 */
#include "counter/CGMKuaHangProxyPayrollDlg.h"

#include "counter/CounterPayrollRules.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/FormBuilder.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CRecableAccountChooseDlg.h"

#include <QLineEdit>
#include <QPushButton>

using R = qf::GMKuaHangProxyPayrollRules;

namespace {

constexpr int kTemplateId = 418;

} // namespace

CGMKuaHangProxyPayrollDlg::CGMKuaHangProxyPayrollDlg(QWidget* parent)
    : CGMPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--柜面相关业务--跨行代发工资"), parent)
{
    setObjectName(QStringLiteral("CGMKuaHangProxyPayrollDlg"));
    // The name is made with Make and bound by Shown, and the account is taken with Control, the
    // same way on both counter pages.
    MakePayee(R::Name, &m_editName, R::Account, &m_editAccount);
    // The payee bank's name is a field of the form only: no column holds it.
    m_editBankName = WithId(new QLineEdit(this), 1034);
    m_editBankName->setEnabled(false);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    m_editRemark = Form().Control<CAmountEdit>(R::Remark);
    m_btnBrowse = MakeButton(QStringLiteral("浏览..."), 1061, this);
    m_btnFindBank = MakeButton(QStringLiteral("查找"), 1063, this);
    // The bank numbers are cleared with the rest: a record keyed without a
    // new choice is refused, never sent to the bank of the payee shown
    // before. A check of either number focuses 查找.
    Fields()
        .Text(R::ReceivingBankNo, &m_strReceivingBankNo, m_btnFindBank)
        .Text(R::PayeeBankNo, &m_strPayeeBankNo, m_btnFindBank)
        .Shown(R::PayeeBankName, m_editBankName);

    // Star ids 65532 to 65534 go to RequiredMark as given. The amount's -1 makes an unnumbered
    // star named m_staticStar, and the remark's 0 makes no star at all. Each button is placed
    // after its field on the same line.
    AddField(1428, R::Name, 65532, m_btnBrowse);
    AddField(1430, R::Account, 65533);
    // The bank name has no table field, so it uses the overload that takes its label as text.
    AddField(40005, QStringLiteral("收方账户开户行："), m_editBankName, 65534, m_btnFindBank);
    AddField(1429, R::Amount, -1);
    AddField(1431, R::Remark, 0);

    connect(m_btnBrowse, &QPushButton::clicked, this, &CGMKuaHangProxyPayrollDlg::OnBrowsePayee);
    connect(m_btnFindBank, &QPushButton::clicked, this, &CGMKuaHangProxyPayrollDlg::OnFindBank);

    FinishForm(1566, QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n2、我行将在2小时内发送至人行二代清算系统，具体\r\n"
                                    "      到账时间以收款行入账时间为准。\r\n3、如需要加密，则先插入柜面配发的加密密楔，点击\r\n"
                                    "      “保存为加密文件”按钮，然后输入密楔密码。\r\n4、柜面加密密楔非企业网银操作员密楔，只能使用柜\r\n"
                                    "      面配发的加密密楔对文件进行加密。\r\n5、保留2位小数。"));
}

QList<QWidget*> CGMKuaHangProxyPayrollDlg::EntryControls() const
{
    // The two buttons are appended to the builder's controls, so they count as entry controls
    // alongside the fields.
    return FormControls({m_btnBrowse, m_btnFindBank});
}

void CGMKuaHangProxyPayrollDlg::OnBrowsePayee()
{
    // An over-long text is told before the chooser opens.
    if (!ReadForm())
        return;
    CRecableAccountChooseDlg chooser;
    chooser.SetFilters(QStringLiteral("他行"), QStringLiteral("个人"));
    if (chooser.exec() != QDialog::Accepted)
        return;
    // The chooser's account, account name, bank name, bank number and clearing bank number are
    // handed to the rules together with the whole form record.
    qf::BatchRecord record = FormRecord();
    R::ApplyPayeeChoice(record, {chooser.m_strAccount, chooser.m_strAccountName, chooser.m_strBankName,
                                 chooser.m_strBankNo, chooser.m_strClearingBankNo});
    RecordToForm(record);
}

void CGMKuaHangProxyPayrollDlg::OnFindBank()
{
    // The same global is passed on to ApplyBankChoice once the chooser returns.
    g_bankKindFilter = QStringLiteral("0");
    // The record is changed only when RunBankChooser gives back a chooser.
    if (CBankChooseDlg* chooser = RunBankChooser()) {
        qf::BatchRecord record = FormRecord();
        R::ApplyBankChoice(record, chooser->m_strResultNo, chooser->m_strResultName, g_bankKindFilter);
        RecordToForm(record);
    }
    // The frames are repainted whether or not a bank was chosen.
    RepaintFrames();
}
