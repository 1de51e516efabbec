#include "vuvuv/CBatchTansforAddAccountDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "vuvuv/BatchAddAccountRules.h"

#include <QPushButton>

#include <algorithm>

using R = qf::BatchAddAccountRules;

namespace {

constexpr int kFormHeight = 96;
constexpr int kTemplateId = 414;

} // namespace

CBatchTansforAddAccountDlg::CBatchTansforAddAccountDlg(QWidget* parent)
    : CBatchSearchPageDlg(kTemplateId, R::instance(),
                          QStringLiteral("首页--企业网银相关业务--员工开卡信息管理--批量上传员工信息"), parent)
{
    setObjectName(QStringLiteral("CBatchTansforAddAccountDlg"));
    QWidget* form = FormArea();

    m_staticTip = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n"
                                                          "1、每次最多支持2000笔数据的文件上传。\r\n"
                                                          "2、手机号必须为开户员工本人的手机号。"),
                                           form),
                         1567);

    auto star = [form](int id) { return CMyTransparentStatic::RequiredMark(form, id); };
    // The group box and the four lines of the tip need more than the default.
    SetFormHeight(kFormHeight);
    qf::PairsLayout* pairs = FormGroup(40015, QStringLiteral("开户信息"), 2);
    const struct {
        int field;
        int star;
    } rows[] = {{R::Name, 65534}, {R::IdNumber, 40020}, {R::Mobile, 40021}};
    // Label, edit and mark; two side by side in the first line.
    for (const auto& row : rows) {
        QWidget* control = Form().Place(pairs, row.field, {star(row.star)});
        control->setMinimumWidth(std::max(control->minimumWidth(), 220));
    }
    m_editName = Form().Control<CAmountEdit>(R::Name);
    m_editIdNumber = Form().Control<CAmountEdit>(R::IdNumber);
    // Digits, and an 'x' or 'X' as the last of 18.
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);
    m_editMobile = Form().Control<CAmountEdit>(R::Mobile);
    form->layout()->addWidget(m_staticTip);

    InitPage();
}

QList<QWidget*> CBatchTansforAddAccountDlg::EntryControls() const
{
    return {m_editName, m_editIdNumber, m_editMobile};
}

void CBatchTansforAddAccountDlg::AfterNew()
{
    // 退出 stays usable while a new record is entered.
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Exit));
}

void CBatchTansforAddAccountDlg::AfterDelete()
{
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
}
