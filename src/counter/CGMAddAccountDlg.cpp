#include "counter/CGMAddAccountDlg.h"

#include "counter/AddAccountRules.h"
#include "counter/CounterOpeningForm.h"
#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>

using R = qf::AddAccountRules;

namespace {

constexpr int kTemplateId = 419;

} // namespace

CGMAddAccountDlg::CGMAddAccountDlg(QWidget* parent)
    : CBatchPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--柜面相关业务--批量开户录入（四要素）"),
                           parent)
{
    setObjectName(QStringLiteral("CGMAddAccountDlg"));
    QWidget* form = FormArea();

    m_groupForm = WithId(new QGroupBox(QStringLiteral("柜面开户信息"), form), 1427);
    m_editName = WithId(new CMyEdit(m_groupForm), Entry(R::Name).control);
    qf::LimitTyping(m_editName, Entry(R::Name));
    m_comboIdType = WithId(new QComboBox(m_groupForm), Entry(R::IdType).control);
    m_comboIdType->addItem(R::IdTypeText());
    m_comboIdType->setCurrentIndex(0);
    m_comboIdType->setEnabled(false);
    m_editIdNumber = WithId(new CAmountEdit(m_groupForm), Entry(R::IdNumber).control);
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);
    m_editMobile = WithId(new CAmountEdit(m_groupForm), Entry(R::Mobile).control);
    m_editMobile->SetInputMode(CAmountEdit::Digits11Mode);
    m_editAmount = WithId(new CAmountEdit(m_groupForm), 1405);
    m_editAmount->SetInputMode(CAmountEdit::AmountMode);
    m_editAmount->hide();
    m_editAmount->setEnabled(false);

    m_staticTip = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n"
                                                          "2、手机号必须为开户员工本人的手机号。"),
                                           form),
                         1567);
    LayOutCounterForm(form, m_groupForm,
                      {{1428, QStringLiteral("姓名："), m_editName},
                       {1429, QStringLiteral("证件类型："), m_comboIdType},
                       {1430, QStringLiteral("身份证号："), m_editIdNumber},
                       {1431, QStringLiteral("手机号："), m_editMobile}},
                      4, m_staticTip);
    // Eighteen characters of an identity number stay readable.
    m_editIdNumber->setMinimumWidth(m_editIdNumber->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(19)) + 12);

    // Controls of the dialog that no user reaches.
    m_listUnused = WithId(new CListControl(this), 1228);
    m_dateHidden = WithId(new QDateTimeEdit(this), 1462);
    for (QWidget* hidden : {static_cast<QWidget*>(m_listUnused), static_cast<QWidget*>(m_dateHidden)}) {
        hidden->hide();
        hidden->setEnabled(false);
    }

    // The combo holds the one type there is, and shows a row's code of no
    // type as it is, so that an edit keeps it; a new record is of that type.
    Shown(R::Name, m_editName)
        .Custom(
            R::IdType, m_comboIdType, [this] { return m_comboIdType->currentText(); },
            [this](const QString& type) { qf::ShowChoiceText(m_comboIdType, type, 1); },
            [this] { qf::ShowChoiceText(m_comboIdType, R::IdTypeText(), 1); });
    Shown(R::IdNumber, m_editIdNumber);
    Shown(R::Mobile, m_editMobile);
    InitPage();
    // The last column fills the list.
    m_listMain->horizontalHeader()->setStretchLastSection(true);
}

QList<QWidget*> CGMAddAccountDlg::EntryControls() const
{
    return {m_editName, m_editIdNumber, m_editMobile};
}
