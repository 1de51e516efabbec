#pragma once

#include "counter/CGMPayrollPageDlg.h"

class CAmountEdit;
class CMyEdit;
class QLineEdit;
class QPushButton;

// The counter inter-bank payroll page (dialog 418, page code 125): the
// intra-bank page with the payee bank's two numbers and a remark, at most
// 2000 records. The bank numbers come only from the payee chooser, the bank
// chooser, a selected row or an import.
class CGMKuaHangProxyPayrollDlg : public CGMPayrollPageDlg {
    Q_OBJECT
public:
    explicit CGMKuaHangProxyPayrollDlg(QWidget* parent = nullptr);

    // The bank numbers of the record in the form: no control shows them.
    QString m_strReceivingBankNo;
    QString m_strPayeeBankNo;

    CMyEdit* m_editName = nullptr;        // 1403
    CAmountEdit* m_editAccount = nullptr; // 1404
    QLineEdit* m_editBankName = nullptr;  // 1034, always disabled
    CAmountEdit* m_editAmount = nullptr;  // 1405
    CAmountEdit* m_editRemark = nullptr;  // 1559
    QPushButton* m_btnBrowse = nullptr;   // 1061 浏览...
    QPushButton* m_btnFindBank = nullptr; // 1063 查找

public slots:
    void OnBrowsePayee(); // 浏览... 1061
    void OnFindBank();    // 查找 1063

protected:
    QList<QWidget*> EntryControls() const override;
};
