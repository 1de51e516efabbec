/*
 * Shared base of the two counter payroll pages. The constructor makes the entry frame, a layout
 * with two pairs a row, and a FormBuilder over the rules' field table. Each subclass then calls
 * MakePayee and AddField once per field in reading order, and finally FinishForm. FinishForm adds
 * the tip, sizes the form from the field count and calls InitPage. SaveEncryptedFile seals the
 * committed rows through m_crypt. m_rules is a reference, so the rules object must outlive the
 * page.
 */
#include "counter/CGMPayrollPageDlg.h"

#include "counter/CounterPayrollRules.h"
#include "counter/EncryptedPayrollFile.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"

#include <QGroupBox>
#include <QHBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowHeight = 28;

} // namespace

CGMPayrollPageDlg::CGMPayrollPageDlg(int templateId, const qf::CounterPayrollRules& rules, const QString& breadcrumb,
                                     QWidget* parent)
    : CBatchPayrollPageDlg(templateId, rules, breadcrumb, parent), m_rules(rules)
{
    // The frame belongs to the form area and not to the page; the builder's controls are
    // reparented into it when placed.
    m_groupEntry = WithId(new QGroupBox(QStringLiteral("柜面代发信息"), FormArea()), 1427);
    // Two fields a row where the window holds them.
    m_pairs = FormPairs(m_groupEntry, 2);
    m_pairs->setContentsMargins(8, 2, 8, 4);
    // Made on the page and moved into the frame in the order they are
    // placed, which is the order the focus takes.
    m_form = std::make_unique<qf::FormBuilder>(rules.Table().fields, Fields(), this);
}

CGMPayrollPageDlg::~CGMPayrollPageDlg() = default;

void CGMPayrollPageDlg::MakePayee(int nameField, CMyEdit** name, int accountField, CAmountEdit** account)
{
    *name = m_form->Make<CMyEdit>(nameField);
    Shown(nameField, *name);
    *account = m_form->Control<CAmountEdit>(accountField);
}

void CGMPayrollPageDlg::AddField(int labelId, int field, int starId, QWidget* button)
{
    AddField(labelId, m_form->LabelText(field), m_form->Make(field), starId, button);
}

QList<QWidget*> CGMPayrollPageDlg::FormControls(const QList<QWidget*>& buttons) const
{
    return m_form->Controls() + buttons;
}

void CGMPayrollPageDlg::AddField(int labelId, const QString& label, QWidget* field, int starId, QWidget* button)
{
    // Counted so that FinishForm can work out how many rows of two the frame needs.
    ++m_fields;
    field->setParent(m_groupEntry);
    // Every field is at least 190 pixels wide, so the columns line up.
    field->setMinimumWidth(std::max(field->minimumWidth(), 190));
    QList<QWidget*> beside;
    if (starId != 0) {
        // A starId of -1 is clamped to 0 here, which gives the star no id.
        auto* star = CMyTransparentStatic::RequiredMark(m_groupEntry, std::max(starId, 0));
        if (starId < 0)
            star->setObjectName(QStringLiteral("m_staticStar"));
        beside << star;
    }
    if (button) {
        button->setParent(m_groupEntry);
        beside << button;
    }
    // The label carries labelId, and the field shares one line with its star and button.
    m_pairs->addPair(WithId(new CMyTransparentStatic(label, m_groupEntry), labelId), qf::FormBuilder::Line(field, beside));
}

void CGMPayrollPageDlg::FinishForm(int tipId, const QString& tip)
{
    m_staticTip = WithId(new CMyInfoStatic(tip, FormArea()), tipId);
    // On a narrow window the tip moves below the frame, whole.
    FormArea()->layout()->addWidget(m_staticTip);
    // The tip's lines stay readable beside the frame.
    SetFormHeight(std::max((m_fields + 1) / 2 * kRowHeight + 30, m_staticTip->sizeHint().height()));
    // This runs only after every field and the tip exist, so the page starts with its whole form.
    InitPage();
}

int CGMPayrollPageDlg::SaveEncryptedFile(CListControl*, QString, int)
{
    // Only committed rows are sealed; the list, path and flag arguments are ignored.
    const QString payload = Core().TxtFileText(Core().CommittedRows());
    return qf::SaveEncryptedPayrollFile(this, m_crypt, payload, m_rules.EncryptedFileName());
}
