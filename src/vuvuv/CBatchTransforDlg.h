#pragma once

#include "vuvuv/CBatchSearchPageDlg.h"

class CAmountEdit;
class CMyEdit;
class QComboBox;

// The intra-bank batch transfer page (dialog 371, page code 108): a batch of
// transfers to payees who hold accounts at this bank.
class CBatchTransforDlg : public CBatchSearchPageDlg {
    Q_OBJECT
public:
    explicit CBatchTransforDlg(QWidget* parent = nullptr);

    // Form fields (data exchange).
    int m_nPayeeType = -1;       // 1456 企业 (0), 1029 个人 (1), -1 neither
    QString m_strAccount;        // 1020
    QString m_strName;           // 1019
    QString m_strBankName;       // 1034, never enabled; not kept in the list
    QString m_strAmount;         // 1405
    int m_nPurpose = 0;          // 1418, index in the sorted list
    QString m_strPurposeCode;    // 1461, hidden
    // Hidden fields that nothing writes to a file.
    int m_nBankKind = 0;         // 1023 本行 (0), 1024 他行 (1)
    QString m_strBankNo;         // from the bank look-up 1063
    QString m_strPayerAccount;   // 1388
    QString m_strPayerName;      // 1389
    QString m_strPayerBank;      // 1017

    QRadioButton* m_radioCompany = nullptr;   // 1456
    QRadioButton* m_radioPerson = nullptr;    // 1029
    CAmountEdit* m_editAccount = nullptr;     // 1020
    CMyEdit* m_editName = nullptr;            // 1019
    QLineEdit* m_editBankName = nullptr;      // 1034
    CAmountEdit* m_editAmount = nullptr;      // 1405
    QComboBox* m_comboPurpose = nullptr;      // 1418
    QLineEdit* m_editPurposeCode = nullptr;   // 1461
    QPushButton* m_btnChoosePayee = nullptr;  // 1061 浏览...
    QRadioButton* m_radioOwnBank = nullptr;   // 1023, hidden
    QRadioButton* m_radioOtherBank = nullptr; // 1024, hidden
    QPushButton* m_btnFindBank = nullptr;     // 1063, hidden
    QPushButton* m_btnChoosePayer = nullptr;  // 1062, hidden
    QComboBox* m_comboRemitMode = nullptr;    // 1395, hidden
    QLineEdit* m_editPayerAccount = nullptr;  // 1388, hidden
    QLineEdit* m_editPayerName = nullptr;     // 1389, hidden
    QLineEdit* m_editPayerBank = nullptr;     // 1017, hidden

public slots:
    void OnChoosePayee(); // 浏览... 1061
    void OnChoosePayer(); // 浏览... 1062
    void OnFindBank();    // 查找... 1063
    void OnOwnBank();     // 1023
    void OnOtherBank();   // 1024

protected:
    void SetTypeFromRecord(const qf::BatchRecord& record) override;
    void ClearOptionButtons() override;
    QList<QWidget*> EntryControls() const override;
    QList<QWidget*> DropDownFields() const override;
    QString FormAmountText() const override;

private:
    void SetPayeeTypeButtons(int type);
};
