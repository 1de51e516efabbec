#include "counter/CGMProxyPayrollDlg.h"

#include "counter/CounterPayrollRules.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"

using R = qf::GMProxyPayrollRules;

namespace {

constexpr int kTemplateId = 415;

} // namespace

CGMProxyPayrollDlg::CGMProxyPayrollDlg(QWidget* parent)
    : CGMPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--柜面相关业务--本行代发工资"), parent)
{
    setObjectName(QStringLiteral("CGMProxyPayrollDlg"));
    m_editName = WithId(new CMyEdit(this), Entry(R::Name).control);
    m_editName->setMaxLength(kNameMaxChars);
    m_editAccount = WithId(new CAmountEdit(this), Entry(R::Account).control);
    m_editAccount->SetInputMode(CAmountEdit::Digits30Mode);
    m_editAmount = WithId(new CAmountEdit(this), Entry(R::Amount).control);
    m_editAmount->SetInputMode(CAmountEdit::AmountMode);
    m_editIdNumber = WithId(new CAmountEdit(this), Entry(R::IdNumber).control);
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);

    AddField(1428, QStringLiteral("收方账户户名："), m_editName, 65532);
    AddField(1430, QStringLiteral("收方账号："), m_editAccount, 65533);
    AddField(1429, QStringLiteral("金额："), m_editAmount, 65534);
    AddField(1431, QStringLiteral("身份证号："), m_editIdNumber, 0);

    DescribePayee(R::Name, m_editName, R::Account, m_editAccount, R::Amount, m_editAmount);
    Shown(R::IdNumber, m_editIdNumber);

    FinishForm(1567, QStringLiteral("温馨提示：\r\n1、每次最多支持1万笔数据的文件上传。\r\n2、如需要加密，则先插入柜面配发的加密密楔，\r\n"
                                    "      点击“保存为加密文件”按钮，然后输入密楔密码。\r\n3、柜面加密密楔非企业网银操作员密楔，只能使\r\n"
                                    "      用柜面配发的加密密楔对文件进行加密。\r\n4、保留2位小数。"));
}

QList<QWidget*> CGMProxyPayrollDlg::EntryControls() const
{
    return {m_editName, m_editAccount, m_editAmount, m_editIdNumber};
}
