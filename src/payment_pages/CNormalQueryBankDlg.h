#pragma once

#include "payment_pages/CBankQueryDialog.h"

#include <QString>

// The same-town exchange query: a bank kind, then a clearing-house bank,
// which gives the clearing house's number and name and the clearing-house
// bank's number.
class CNormalQueryBankDlg : public CBankQueryDialog {
    Q_OBJECT
public:
    explicit CNormalQueryBankDlg(QWidget* parent = nullptr);

    QString m_strClearingHouseNo;
    QString m_strClearingHouseName;
    QString m_strClearingBankNo;
    QString m_strClearingBankName;

protected:
    void TakeEditsAndAccept() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnKindChosen(int index);
    void ShowClearingHouseOf(const QString& bankName);
    void ShowResults();

    QComboBox* m_comboKind;
    QComboBox* m_comboBank;
    QLineEdit* m_editBankNo;
    QLineEdit* m_editHouseNo;
    QLineEdit* m_editHouseName;
    bool m_opened = false;
};
