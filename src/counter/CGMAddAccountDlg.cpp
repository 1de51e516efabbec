/*
 * Builds the counter page for batch account entry with four elements, on the shared batch payroll
 * page. A group holds name, identity type, identity number and mobile fields made and laid out by
 * the form builder, with a tip below and a few hidden controls. InitPage runs once every control
 * exists, and EntryControls hands the three editable fields to the base page.
 */
#include "counter/CGMAddAccountDlg.h"

#include "counter/AddAccountRules.h"
#include "counter/CounterOpeningForm.h"
#include "framework/CAmountEdit.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/FormBuilder.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>

using R = qf::AddAccountRules;

namespace {

constexpr int kTemplateId = 419;

} // namespace

CGMAddAccountDlg::~CGMAddAccountDlg() = default;

// The base receives the template id, the rules and the page's breadcrumb title.
CGMAddAccountDlg::CGMAddAccountDlg(QWidget* parent)
    : CBatchPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--柜面相关业务--批量开户录入（四要素）"),
                           parent)
{
    setObjectName(QStringLiteral("CGMAddAccountDlg"));
    QWidget* form = FormArea();

    m_groupForm = WithId(new QGroupBox(QStringLiteral("柜面开户信息"), form), 1427);
    m_form = std::make_unique<qf::FormBuilder>(R::instance().Table().fields, Fields(), m_groupForm);
    m_editName = m_form->Control<CMyEdit>(R::Name);
    // The combo holds the one type there is, and shows a row's code of no
    // type as it is, so that an edit keeps it; a new record is of that type.
    m_comboIdType = m_form->Make<QComboBox>(R::IdType);
    m_comboIdType->addItem(R::IdTypeText());
    m_comboIdType->setCurrentIndex(0);
    m_comboIdType->setEnabled(false);
    // Registers a getter, a setter and a reset for the type field, so the base page reads, fills
    // and clears the combo like any other field.
    Fields().Custom(
        R::IdType, m_comboIdType, [this] { return m_comboIdType->currentText(); },
        [this](const QString& type) { qf::ShowChoiceText(m_comboIdType, type, 1); },
        [this] { qf::ShowChoiceText(m_comboIdType, R::IdTypeText(), 1); });
    m_editIdNumber = m_form->Control<CAmountEdit>(R::IdNumber);
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);
    m_editMobile = m_form->Control<CAmountEdit>(R::Mobile);
    // Made but hidden and disabled, since this page takes no amount.
    m_editAmount = WithId(new CAmountEdit(m_groupForm), 1405);
    m_editAmount->SetInputMode(CAmountEdit::AmountMode);
    m_editAmount->hide();
    m_editAmount->setEnabled(false);

    m_staticTip = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n"
                                                          "2、手机号必须为开户员工本人的手机号。"),
                                           form),
                         1567);
    LayOutCounterForm(form, m_groupForm, *m_form,
                      {{1428, R::Name}, {1429, R::IdType}, {1430, R::IdNumber}, {1431, R::Mobile}}, 4, m_staticTip);
    // Eighteen characters of an identity number stay readable.
    m_editIdNumber->setMinimumWidth(m_editIdNumber->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(19)) + 12);

    // Controls of the dialog that no user reaches.
    m_listUnused = WithId(new CListControl(this), 1228);
    m_dateHidden = WithId(new QDateTimeEdit(this), 1462);
    for (QWidget* hidden : {static_cast<QWidget*>(m_listUnused), static_cast<QWidget*>(m_dateHidden)}) {
        hidden->hide();
        hidden->setEnabled(false);
    }

    // Runs only after every control above exists.
    InitPage();
    // The last column fills the list.
    m_listMain->horizontalHeader()->setStretchLastSection(true);
}

// Only these three take user entry; the disabled type combo and the hidden amount are left out.
QList<QWidget*> CGMAddAccountDlg::EntryControls() const
{
    return {m_editName, m_editIdNumber, m_editMobile};
}
