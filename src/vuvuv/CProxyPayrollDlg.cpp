#include "vuvuv/CProxyPayrollDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "vuvuv/ProxyPayrollRules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

using R = qf::ProxyPayrollRules;

namespace {

constexpr int kTemplateId = 361;

} // namespace

CProxyPayrollDlg::CProxyPayrollDlg(QWidget* parent)
    : CBatchPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--企业网银相关业务--工资发放--本行工资发放录入"),
                           parent)
{
    setObjectName(QStringLiteral("CProxyPayrollDlg"));
    QWidget* form = FormArea();
    m_groupEntry = WithId(new QGroupBox(form), 1427);

    m_editName = WithId(new CMyEdit(m_groupEntry), Entry(R::Name).control);
    qf::LimitTyping(m_editName, Entry(R::Name));
    m_editAccount = WithId(new CAmountEdit(m_groupEntry), Entry(R::Account).control);
    m_editAccount->SetInputMode(CAmountEdit::Digits30Mode);
    m_editAmount = WithId(new CAmountEdit(m_groupEntry), Entry(R::Amount).control);
    m_editAmount->SetInputMode(CAmountEdit::AmountMode);
    m_staticNote = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n1、每次最多支持1万笔数据的文件上传。"), form), 1567);

    auto* grid = new QGridLayout(m_groupEntry);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    const QList<std::tuple<int, QString, QWidget*, int>> fields = {
        {1428, QStringLiteral("姓名："), m_editName, 65532},
        {1430, QStringLiteral("账号："), m_editAccount, 65533},
        {1429, QStringLiteral("工资金额："), m_editAmount, 65534},
    };
    int column = 0;
    for (const auto& [labelId, text, edit, starId] : fields) {
        grid->addWidget(WithId(new CMyTransparentStatic(text, m_groupEntry), labelId), 0, column++);
        grid->addWidget(edit, 0, column++);
        grid->addWidget(WithId(new CMyTransparentStatic(QStringLiteral("*"), m_groupEntry), starId), 0, column++);
        grid->setColumnMinimumWidth(column - 2, 170);
    }
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_groupEntry);
    row->addWidget(m_staticNote, 1);

    Shown(R::Name, m_editName);
    Shown(R::Account, m_editAccount);
    Shown(R::Amount, m_editAmount);

    InitPage();
}

QList<QWidget*> CProxyPayrollDlg::EntryControls() const
{
    return {m_editName, m_editAccount, m_editAmount};
}
