#pragma once

#include "rosters/CFileRosterPageDlg.h"

// "工资发放名册": the payroll roster (name, account, amount) under the branch
// template conversion's buttons. Its form and roster buttons stand hidden.
class CPayrollCreditAccountListDlg : public CFileRosterPageDlg {
    Q_OBJECT
public:
    explicit CPayrollCreditAccountListDlg(QWidget* parent = nullptr);
};

namespace qf {
const FileRosterTable& PayrollRosterTable();
} // namespace qf
