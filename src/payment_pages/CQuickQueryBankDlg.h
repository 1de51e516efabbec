#pragma once

#include "payment_pages/CBankQueryDialog.h"

#include <QString>

// The large/small-value bank query: bank and province, then city, then
// branch, which gives the branch's name and bank number.
class CQuickQueryBankDlg : public CBankQueryDialog {
    Q_OBJECT
public:
    explicit CQuickQueryBankDlg(QWidget* parent = nullptr);

    QString m_strBranchNo;
    QString m_strBranchName;

protected:
    void OnOK() override;
    void TakeEditsAndAccept() override;

private:
    void OnProvinceChosen(int index);
    void OnCityChosen(int index);
    void OnBranchChosen(int index);

    QComboBox* m_comboBank;
    QComboBox* m_comboProvince;
    QComboBox* m_comboCity;
    QComboBox* m_comboBranch;
    QLineEdit* m_editBranchNo;
};
