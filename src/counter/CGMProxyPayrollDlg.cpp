/*
 * Builds the intra-bank payroll page from the shared counter base. It has four fields (name,
 * account, amount and identity number) and no buttons. The identity number is put in IdNumberMode.
 * FinishForm is called last, after the fields, to add the tip and start the page.
 */
#include "counter/CGMProxyPayrollDlg.h"

#include "counter/CounterPayrollRules.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/FormBuilder.h"

using R = qf::GMProxyPayrollRules;

namespace {

constexpr int kTemplateId = 415;

} // namespace

CGMProxyPayrollDlg::CGMProxyPayrollDlg(QWidget* parent)
    : CGMPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--柜面相关业务--本行代发工资"), parent)
{
    setObjectName(QStringLiteral("CGMProxyPayrollDlg"));
    MakePayee(R::Name, &m_editName, R::Account, &m_editAccount);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    m_editIdNumber = Form().Control<CAmountEdit>(R::IdNumber);
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);

    // The first three fields get required stars 65532 to 65534; the identity number gets 0, so no
    // star.
    AddField(1428, R::Name, 65532);
    AddField(1430, R::Account, 65533);
    AddField(1429, R::Amount, 65534);
    AddField(1431, R::IdNumber, 0);

    FinishForm(1567, QStringLiteral("温馨提示：\r\n1、每次最多支持1万笔数据的文件上传。\r\n2、如需要加密，则先插入柜面配发的加密密楔，\r\n"
                                    "      点击“保存为加密文件”按钮，然后输入密楔密码。\r\n3、柜面加密密楔非企业网银操作员密楔，只能使\r\n"
                                    "      用柜面配发的加密密楔对文件进行加密。\r\n4、保留2位小数。"));
}

QList<QWidget*> CGMProxyPayrollDlg::EntryControls() const
{
    // With no buttons on the page, the entry controls are just the builder's controls.
    return FormControls();
}
