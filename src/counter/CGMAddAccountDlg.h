#pragma once

#include "vuvuv/CBatchPayrollPageDlg.h"

#include <memory>

class CAmountEdit;
class CListControl;
class CMyEdit;
class CMyInfoStatic;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;

namespace qf {
class FormBuilder;
}

// The counter batch account opening with four elements (dialog 419, page
// code 126): name, identity type, identity number and mobile number of the
// employees for whom the bank opens accounts, at most 2000, saved as a
// counter "~|~" text file.
class CGMAddAccountDlg : public CBatchPayrollPageDlg {
    Q_OBJECT
public:
    explicit CGMAddAccountDlg(QWidget* parent = nullptr);
    ~CGMAddAccountDlg() override;

    QGroupBox* m_groupForm = nullptr;      // 1427
    CMyEdit* m_editName = nullptr;         // 1403
    QComboBox* m_comboIdType = nullptr;    // 1453, disabled
    CAmountEdit* m_editIdNumber = nullptr; // 1560
    CAmountEdit* m_editMobile = nullptr;   // 1406
    CAmountEdit* m_editAmount = nullptr;   // 1405, hidden and disabled
    CMyInfoStatic* m_staticTip = nullptr;  // 1567
    CListControl* m_listUnused = nullptr;  // 1228, hidden and disabled
    QDateTimeEdit* m_dateHidden = nullptr; // 1462, hidden

protected:
    QList<QWidget*> EntryControls() const override;

private:
    std::unique_ptr<qf::FormBuilder> m_form;
};
