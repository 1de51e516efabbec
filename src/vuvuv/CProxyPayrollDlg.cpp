/*
 * Builds the intra-bank payroll entry page on CBatchPayrollPageDlg, using the ProxyPayrollRules
 * singleton. Inside a group box, the name, account and amount fields are each placed with a label
 * and a required mark, three to a row. The note is added below the group box, and InitPage is
 * called last, once every control exists.
 */
#include "vuvuv/CProxyPayrollDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "vuvuv/ProxyPayrollRules.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include <algorithm>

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

    // Label, field and its mark, three side by side where the window holds them.
    qf::PairsLayout* pairs = FormPairs(m_groupEntry, 3);
    pairs->setContentsMargins(6, 4, 6, 4);
    // Each entry lists the rules field, the id of its label and the id of its required mark.
    const struct {
        int field;
        int label;
        int star;
    } fields[] = {{R::Name, 1428, 65532}, {R::Account, 1430, 65533}, {R::Amount, 1429, 65534}};
    for (const auto& f : fields) {
        QWidget* control = Form().Place(
            pairs, f.field, {CMyTransparentStatic::RequiredMark(m_groupEntry, f.star)}, f.label);
        // Each field is made at least 170 pixels wide, and any larger minimum is kept.
        control->setMinimumWidth(std::max(control->minimumWidth(), 170));
    }
    m_editName = Form().Control<CMyEdit>(R::Name);
    m_editAccount = Form().Control<CAmountEdit>(R::Account);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    // The note is added after the group box, so it sits below the entry fields.
    FormArea()->layout()->addWidget(m_staticNote);

    InitPage();
}

QList<QWidget*> CProxyPayrollDlg::EntryControls() const
{
    // Only these three edits take the user's input.
    return {m_editName, m_editAccount, m_editAmount};
}
