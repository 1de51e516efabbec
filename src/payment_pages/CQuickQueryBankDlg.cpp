/*
 * Lets the user pick a branch through cascading boxes fed from the reference database: bank and
 * province refill on focus, a province refills the cities, a city together with the chosen bank
 * refills the branches, and a branch fetches its bank number. Each lookup yields -1 when no
 * database is registered. OK puts the branch's name and looked-up number into the public fields
 * the caller reads.
 */
#include "payment_pages/CQuickQueryBankDlg.h"

#include "payment_pages/CReferenceDatabase.h"
#include "payment_pages/FocusFill.h"

#include <QComboBox>
#include <QLineEdit>

CQuickQueryBankDlg::CQuickQueryBankDlg(QWidget* parent) : CBankQueryDialog(QStringLiteral("大小额银行信息查询"), parent)
{
    setObjectName(QStringLiteral("CQuickQueryBankDlg"));
    m_comboBank = AddComboBox(1344, QStringLiteral("银行名称："));
    m_comboProvince = AddComboBox(1345, QStringLiteral("省："));
    m_comboCity = AddComboBox(1346, QStringLiteral("市："));
    m_comboBranch = AddComboBox(1347, QStringLiteral("营业网点名称："));
    m_editBranchNo = AddEdit(1348, QStringLiteral("营业网点行号："));
    FinishLayout();

    // Coming back into the bank or province box empties it: a bank once
    // chosen has to be chosen again.
    qf::RefillOnFocus(m_comboBank, [](QStringList& names) {
        return Database() ? Database()->GetApsBankNames(names) : -1;
    });
    qf::RefillOnFocus(m_comboProvince, [](QStringList& names) {
        return Database() ? Database()->GetProvinceNames(names) : -1;
    });
    connect(m_comboProvince, &QComboBox::activated, this, &CQuickQueryBankDlg::OnProvinceChosen);
    connect(m_comboCity, &QComboBox::activated, this, &CQuickQueryBankDlg::OnCityChosen);
    connect(m_comboBranch, &QComboBox::activated, this, &CQuickQueryBankDlg::OnBranchChosen);
}

void CQuickQueryBankDlg::OnProvinceChosen(int index)
{
    const QString province = m_comboProvince->itemText(index);
    if (province.isEmpty())
        return;
    // The city box is refilled with the chosen province's cities, and the number field shows the
    // stored branch number again.
    qf::RefillComboBox(m_comboCity, [&province](QStringList& names) {
        return Database() ? Database()->GetCityNames(province, names) : -1;
    });
    m_editBranchNo->setText(m_strBranchNo);
}

void CQuickQueryBankDlg::OnCityChosen(int index)
{
    const QString city = m_comboCity->itemText(index);
    const QString bank = m_comboBank->currentText();
    // Branches are looked up by city and bank, so nothing happens until both are chosen.
    if (city.isEmpty() || bank.isEmpty())
        return;
    qf::RefillComboBox(m_comboBranch, [&city, &bank](QStringList& names) {
        return Database() ? Database()->GetBranchNames(city, bank, names) : -1;
    });
    m_editBranchNo->setText(m_strBranchNo);
}

void CQuickQueryBankDlg::OnBranchChosen(int index)
{
    // Stored before the check, so an empty item also clears the name.
    m_strBranchName = m_comboBranch->itemText(index);
    if (m_strBranchName.isEmpty() || !Database())
        return;
    // If several branches share the name, the last row's number is kept; with none, the previous
    // number stays.
    Database()->GetBranchNo(m_strBranchName, m_strBranchNo);
    m_editBranchNo->setText(m_strBranchNo);
}

void CQuickQueryBankDlg::OnOK()
{
    // The number shown is the chosen branch's: digits typed over it are dropped.
    m_editBranchNo->setText(m_strBranchNo);
    m_strBranchName = m_comboBranch->currentText();
    TakeEditsAndAccept();
}

void CQuickQueryBankDlg::TakeEditsAndAccept()
{
    m_strBranchNo = m_editBranchNo->text();
    accept();
}
