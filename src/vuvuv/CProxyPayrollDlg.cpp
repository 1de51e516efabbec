#include "vuvuv/CProxyPayrollDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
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

    m_staticNote = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n1、每次最多支持1万笔数据的文件上传。"), form), 1567);

    auto* grid = new QGridLayout(m_groupEntry);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    // Label, field and its mark, side by side.
    const struct {
        int field;
        int label;
        int star;
    } fields[] = {{R::Name, 1428, 65532}, {R::Account, 1430, 65533}, {R::Amount, 1429, 65534}};
    int column = 0;
    for (const auto& f : fields) {
        Form().Place(grid, 0, column, f.field, nullptr, f.label);
        grid->addWidget(WithId(new CMyTransparentStatic(QStringLiteral("*"), m_groupEntry), f.star), 0, column + 2);
        grid->setColumnMinimumWidth(column + 1, 170);
        column += 3;
    }
    m_editName = Form().Control<CMyEdit>(R::Name);
    m_editAccount = Form().Control<CAmountEdit>(R::Account);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_groupEntry);
    row->addWidget(m_staticNote, 1);

    InitPage();
}

QList<QWidget*> CProxyPayrollDlg::EntryControls() const
{
    return {m_editName, m_editAccount, m_editAmount};
}
