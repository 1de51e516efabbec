#pragma once

#include "vuvuv/CBatchSearchPageDlg.h"

class CAmountEdit;
class CMyInfoStatic;

// The employee data upload page (dialog 414, page code 123): name, identity
// number and mobile number of each employee the bank is to open a card for.
class CBatchTansforAddAccountDlg : public CBatchSearchPageDlg {
    Q_OBJECT
public:
    explicit CBatchTansforAddAccountDlg(QWidget* parent = nullptr);

    CAmountEdit* m_editName = nullptr;     // 1020
    CAmountEdit* m_editIdNumber = nullptr; // 1019
    CAmountEdit* m_editMobile = nullptr;   // 1034
    CMyInfoStatic* m_staticTip = nullptr;  // 1567

protected:
    QList<QWidget*> EntryControls() const override;
    void AfterNew() override;
    void AfterDelete() override;
};
