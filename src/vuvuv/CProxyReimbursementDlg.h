#pragma once

#include "framework/CProgressDlg.h"
#include "framework/ProgressRun.h"
#include "platform/ManualResetEvent.h"
#include "vuvuv/CBatchPayrollPageDlg.h"

#include <functional>

class CAmountEdit;
class CMyEdit;

// The batch direct-debit page (dialog 369, page codes 121 and 107):
// collection instructions under agreements with private customers. Its four
// file operations run with the progress box.
class CProxyReimbursementDlg : public CBatchPayrollPageDlg {
    Q_OBJECT
public:
    explicit CProxyReimbursementDlg(QWidget* parent = nullptr);

    QGroupBox* m_groupEntry = nullptr;   // 1427
    CMyEdit* m_editAgreement = nullptr;  // 1554
    CMyEdit* m_editCustomer = nullptr;   // 1555
    CAmountEdit* m_editAccount = nullptr; // 1556
    CMyEdit* m_editName = nullptr;       // 1558
    QLineEdit* m_editBankName = nullptr; // 1560, never enabled
    QLineEdit* m_editBankNo = nullptr;   // 1563, never enabled
    CAmountEdit* m_editAmount = nullptr; // 1565
    QRadioButton* m_radioOwnBank = nullptr;   // 1023
    QRadioButton* m_radioOtherBank = nullptr; // 1024
    QPushButton* m_btnFindBank = nullptr;     // 1568

    CProgressDlg m_progressDlg;
    qf::ManualResetEvent m_hCancelEvent{false};

public slots:
    void OnOwnBank();   // 是 1023
    void OnOtherBank(); // 否 1024
    void OnFindBank();  // 查找 1568

protected:
    void SetTypeFromRecord(const qf::BatchRecord& record) override;
    QList<QWidget*> EntryControls() const override;
    void AfterNew() override;

private:
    // A file operation under the progress box.
    void WithProgress(const QString& caption, const std::function<void()>& operation, qint64 finishedFrom = -1);
    // 是 (the payer's account is at this bank) or 否 checked.
    void SetOwnBankButtons(bool ownBank);

    ProgressRun m_run;
};
