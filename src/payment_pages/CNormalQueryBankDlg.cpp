/*
 * Drives the same-town exchange bank query. Choosing a bank kind fills the bank combo from the
 * reference database. Choosing or leaving a bank name looks up that bank's clearing house number
 * and name and the clearing bank's number, stores them in the public strings and shows them in
 * three edits. TakeEditsAndAccept copies the edits back into those strings before accepting, so a
 * hand-edited value wins over the looked-up one. The kind list is loaded only on the dialog's
 * first show.
 */
#include "payment_pages/CNormalQueryBankDlg.h"

#include "payment_pages/CReferenceDatabase.h"
#include "payment_pages/FocusFill.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>

CNormalQueryBankDlg::CNormalQueryBankDlg(QWidget* parent) : CBankQueryDialog(QStringLiteral("同城票交银行信息"), parent)
{
    setObjectName(QStringLiteral("CNormalQueryBankDlg"));
    m_comboKind = AddComboBox(1351, QStringLiteral("行别："));
    m_comboBank = AddComboBox(1352, QStringLiteral("银行名称："));
    m_editBankNo = AddEdit(1350, QStringLiteral("银行行号："));
    m_editHouseNo = AddEdit(1353, QStringLiteral("交换所号："));
    m_editHouseName = AddEdit(1349, QStringLiteral("交换所名称："));
    FinishLayout();
    // activated fires only when the user picks an item, so a programmatic refill does not trigger
    // a look-up.
    connect(m_comboKind, &QComboBox::activated, this, &CNormalQueryBankDlg::OnKindChosen);
    connect(m_comboBank, &QComboBox::activated, this,
            [this](int index) { ShowClearingHouseOf(m_comboBank->itemText(index)); });
}

void CNormalQueryBankDlg::showEvent(QShowEvent* event)
{
    CBankQueryDialog::showEvent(event);
    // Loads the kinds only on the first show; reopening the dialog keeps the list and the current
    // choice.
    if (m_opened)
        return;
    m_opened = true;
    qf::RefillComboBox(m_comboKind, [](QStringList& names) {
        // Without a database the filler answers -1 and asks nothing.
        return Database() ? Database()->GetSameCityBankNames(names) : -1;
    });
}

void CNormalQueryBankDlg::OnKindChosen(int index)
{
    const QString kind = m_comboKind->itemText(index);
    // An empty kind leaves the bank list as it was.
    if (kind.isEmpty())
        return;
    qf::RefillComboBox(m_comboBank, [&kind](QStringList& names) {
        return Database() ? Database()->GetClearingHouseBankNames(kind, names) : -1;
    });
    // The stored strings still hold the previous bank's look-up, so the edits keep showing it
    // until a new bank is chosen.
    ShowResults();
}

void CNormalQueryBankDlg::ShowClearingHouseOf(const QString& bankName)
{
    // The name is stored even when empty, but an empty name or a missing database leaves the
    // numbers and the edits unchanged.
    m_strClearingBankName = bankName;
    if (m_strClearingBankName.isEmpty() || !Database())
        return;
    Database()->GetClearingHouseInfo(m_strClearingBankName, m_strClearingHouseName, m_strClearingHouseNo,
                                     m_strClearingBankNo);
    ShowResults();
}

void CNormalQueryBankDlg::ShowResults()
{
    m_editHouseNo->setText(m_strClearingHouseNo);
    m_editHouseName->setText(m_strClearingHouseName);
    m_editBankNo->setText(m_strClearingBankNo);
}

bool CNormalQueryBankDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The bank box losing the focus to another control takes its text (a
    // typed name too); its own drop-down or a message box do not count, so a
    // failing look-up is not asked again when its message closes.
    if (watched == m_comboBank && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            ShowClearingHouseOf(m_comboBank->currentText());
    }
    return CBankQueryDialog::eventFilter(watched, event);
}

void CNormalQueryBankDlg::TakeEditsAndAccept()
{
    // Whatever the clerk typed over the looked-up values is what the caller reads.
    m_strClearingHouseNo = m_editHouseNo->text();
    m_strClearingHouseName = m_editHouseName->text();
    m_strClearingBankNo = m_editBankNo->text();
    accept();
}
