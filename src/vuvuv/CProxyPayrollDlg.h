#pragma once

#include "vuvuv/CBatchPayrollPageDlg.h"

class CAmountEdit;
class CMyEdit;
class CMyInfoStatic;

// The intra-bank payroll page (dialog 361, page code 104): salaries paid
// into accounts held at this bank.
class CProxyPayrollDlg : public CBatchPayrollPageDlg {
    Q_OBJECT
public:
    explicit CProxyPayrollDlg(QWidget* parent = nullptr);

    QGroupBox* m_groupEntry = nullptr;     // 1427
    CMyEdit* m_editName = nullptr;         // 1403
    CAmountEdit* m_editAccount = nullptr;  // 1404
    CAmountEdit* m_editAmount = nullptr;   // 1405
    CMyInfoStatic* m_staticNote = nullptr; // 1567

protected:
    QList<QWidget*> EntryControls() const override;
};
