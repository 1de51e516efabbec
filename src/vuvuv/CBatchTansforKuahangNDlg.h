#pragma once

#include "vuvuv/CBatchSearchPageDlg.h"

class CAmountEdit;
class CMyEdit;
class CMyInfoStatic;
class QComboBox;

// The inter-bank payroll page (dialog 413, page code 122): salaries paid to
// accounts at other banks; the payee's bank only through 查找.
class CBatchTansforKuahangNDlg : public CBatchSearchPageDlg {
    Q_OBJECT
public:
    explicit CBatchTansforKuahangNDlg(QWidget* parent = nullptr);

    // The numbers of the bank chosen with 查找 during this entry; empty
    // otherwise, so no row takes another row's bank.
    QString m_strPayeeBankNo;
    QString m_strPayeeClearingNo;

    CAmountEdit* m_editAccount = nullptr;    // 1020
    CMyEdit* m_editName = nullptr;           // 1019
    CMyEdit* m_editBankName = nullptr;       // 1034
    CAmountEdit* m_editAmount = nullptr;     // 1405
    QPushButton* m_btnFindBank = nullptr;    // 1063 查找
    QPushButton* m_btnChoosePayee = nullptr; // 1061, hidden by every ResetForm: no payee roster here
    CMyInfoStatic* m_staticTip = nullptr;    // 1567
    // The dialog's hidden transfer modes: 查找 offers the banks of its
    // selected mode's kind.
    QComboBox* m_comboRemitMode = nullptr; // 1395

public slots:
    void OnFindBank(); // 查找 1063

protected:
    void SetTypeFromRecord(const qf::BatchRecord& record) override;
    QList<QWidget*> EntryControls() const override;
    QString FormAmountText() const override;
    void AfterDelete() override;
    void AfterResetForm(int clearModified) override;
    void SelectMatchOnReset() override;
};
