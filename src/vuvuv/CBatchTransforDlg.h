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

    QRadioButton* m_radioCompany = nullptr;   // 1456
    QRadioButton* m_radioPerson = nullptr;    // 1029
    CAmountEdit* m_editAccount = nullptr;     // 1020
    CMyEdit* m_editName = nullptr;            // 1019
    QLineEdit* m_editBankName = nullptr;      // 1034, never enabled; not kept in the list
    CAmountEdit* m_editAmount = nullptr;      // 1405
    QComboBox* m_comboPurpose = nullptr;      // 1418
    QLineEdit* m_editPurposeCode = nullptr;   // 1461, hidden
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
    void ClearOptionButtons() override;
    QList<QWidget*> EntryControls() const override;
    QString FormAmountText() const override;

};
