#pragma once

#include "counter/CGMPayrollPageDlg.h"

class CAmountEdit;
class CMyEdit;

// The counter intra-bank payroll page (dialog 415, page code 124): the
// salaries of one batch for payees who hold accounts at the bank, at most
// 10000, saved as a counter "~|~" text file, a workbook or a sealed file.
class CGMProxyPayrollDlg : public CGMPayrollPageDlg {
    Q_OBJECT
public:
    explicit CGMProxyPayrollDlg(QWidget* parent = nullptr);

    CMyEdit* m_editName = nullptr;         // 1403
    CAmountEdit* m_editAccount = nullptr;  // 1404
    CAmountEdit* m_editAmount = nullptr;   // 1405
    CAmountEdit* m_editIdNumber = nullptr; // 1406

protected:
    QList<QWidget*> EntryControls() const override;
};
