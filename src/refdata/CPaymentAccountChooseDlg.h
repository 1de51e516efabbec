#pragma once

#include "framework/CBaseDialog.h"

#include <QString>

class CListControl;
class QPushButton;

// The payer chooser: lists the payer accounts of system/payacc.txt and hands
// back the account, name and bank of the picked row. Run it modally; after
// Accepted read the results.
class CPaymentAccountChooseDlg : public CBaseDialog {
    Q_OBJECT
public:
    CPaymentAccountChooseDlg();

    // The payer file the chooser reads (read with the default list import).
    static QString PayerFilePath();

    // A copy of the three results.
    void GetChosenPayer(QString* account, QString* accountName, QString* bankName) const;

    // The page interface.
    // The payer file's fields: the list's columns and each line's fields.
    const qf::FieldTable* ListFields() const override;

    CListControl* m_list = nullptr; // 1406
    QString m_strRowCount;
    // Results, valid after Accepted.
    QString m_strAccount;
    QString m_strAccountName;
    QString m_strBankName;

    QPushButton* m_btnOk = nullptr;     // 1
    QPushButton* m_btnCancel = nullptr; // 2

public slots:
    void accept() override; // 确定 and a double click on the list

protected:
    void showEvent(QShowEvent* event) override;
};
