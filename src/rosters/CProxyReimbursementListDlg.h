#pragma once

#include "rosters/CFileRosterPageDlg.h"

// "通用发放名册维护": the general-disbursement roster (name, account, remark).
class CProxyReimbursementListDlg : public CFileRosterPageDlg {
    Q_OBJECT
public:
    explicit CProxyReimbursementListDlg(QWidget* parent = nullptr);
};

namespace qf {
const FileRosterTable& DisbursementRosterTable();
} // namespace qf
