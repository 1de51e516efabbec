#include "vuvuv/CBatchTansforAddAccountDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "vuvuv/BatchAddAccountRules.h"

#include <QGridLayout>
#include <QPushButton>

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

    // The name takes what its table entry takes.
    m_editName = CAmountEdit::ForColumn(Entry(R::Name), form);
    m_editIdNumber = WithId(new CAmountEdit(form), Entry(R::IdNumber).control);
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);
    m_editMobile = WithId(new CAmountEdit(form), Entry(R::Mobile).control);
    m_editMobile->SetInputMode(CAmountEdit::Digits11Mode);
    m_staticTip = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n"
                                                          "1、每次最多支持2000笔数据的文件上传。\r\n"
                                                          "2、手机号必须为开户员工本人的手机号。"),
                                           form),
                         1567);

    auto label = [form](const QString& text) { return new CMyTransparentStatic(text, form); };
    auto star = [form](int id) { return WithId(new CMyTransparentStatic(QStringLiteral("*"), form), id); };
    // The group box and the four lines of the tip need more than the default.
    SetFormHeight(kFormHeight);
    QGridLayout* grid = FormGroup(40015, QStringLiteral("开户信息"));
    const struct {
        const char16_t* text;
        CAmountEdit* edit;
        int star;
    } rows[] = {{u"姓名", m_editName, 65534}, {u"身份证件号码", m_editIdNumber, 40020}, {u"手机号", m_editMobile, 40021}};
    // Three rows of label, edit and mark; two side by side in the first line.
    int i = 0;
    for (const auto& row : rows) {
        const int line = i / 2;
        const int column = (i % 2) * 3;
        grid->addWidget(label(QString::fromUtf16(row.text)), line, column);
        grid->addWidget(row.edit, line, column + 1);
        grid->addWidget(star(row.star), line, column + 2);
        ++i;
    }
    form->layout()->addWidget(m_staticTip);
    for (int c : {1, 4})
        grid->setColumnMinimumWidth(c, 220);
    grid->setColumnStretch(6, 1);

    Shown(R::Name, m_editName);
    Shown(R::IdNumber, m_editIdNumber);
    Shown(R::Mobile, m_editMobile);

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
