#pragma once

#include "vuvuv/CBatchSearchPageDlg.h"

class CAmountEdit;
class CMyEdit;
class QComboBox;

// The inter-bank batch transfer page (dialog 398, page code 113): a batch of
// transfers to accounts held at other banks, each with its transfer mode and
// the payee's bank with that bank's numbers.
class CBatchTansforKuahangDlg : public CBatchSearchPageDlg {
    Q_OBJECT
public:
    explicit CBatchTansforKuahangDlg(QWidget* parent = nullptr);

    // The numbers of the bank chosen for the record in the form (查找, the
    // payee chooser, the row being edited); empty when none was chosen.
    QString m_strPayeeBankNo;
    QString m_strPayeeClearingNo;

    QRadioButton* m_radioCompany = nullptr;   // 1456
    QRadioButton* m_radioPerson = nullptr;    // 1029
    QComboBox* m_comboMode = nullptr;         // 1395
    CAmountEdit* m_editAccount = nullptr;     // 1020
    CMyEdit* m_editName = nullptr;            // 1019
    CMyEdit* m_editBankName = nullptr;        // 1034
    CAmountEdit* m_editAmount = nullptr;      // 1405
    QComboBox* m_comboRemark = nullptr;       // 1418
    QPushButton* m_btnChoosePayee = nullptr;  // 1061 浏览...
    QPushButton* m_btnFindBank = nullptr;     // 1063 查找
    QGroupBox* m_framePayee = nullptr;        // 40015
    QGroupBox* m_framePayer = nullptr;        // 40014, hidden
    QPushButton* m_btnChoosePayer = nullptr;  // 1062, hidden
    QLineEdit* m_editPayerAccount = nullptr;  // 1388, hidden
    CMyEdit* m_editPayerName = nullptr;       // 1389, hidden
    QLineEdit* m_editPayerBank = nullptr;     // 1017, hidden
    QComboBox* m_comboCurrency = nullptr;     // 1021, hidden
    QRadioButton* m_radioOwnBank = nullptr;   // 1023, hidden
    QRadioButton* m_radioOtherBank = nullptr; // 1024, hidden
    QComboBox* m_comboHidden = nullptr;       // 1028, hidden

public slots:
    void OnChoosePayee(); // 浏览... 1061
    void OnFindBank();    // 查找 1063
    void OnChoosePayer(); // 浏览... 1062
    void OnOwnBank();     // 1023
    void OnOtherBank();   // 1024

protected:
    void SetTypeFromRecord(const qf::BatchRecord& record) override;
    void ClearOptionButtons() override;
    QList<QWidget*> EntryControls() const override;
    QString FormAmountText() const override;
    void AfterDelete() override;
    void AfterResetForm(int clearModified) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Combo 1418 received the focus: the purposes of the checked payee type.
    void RefillRemarks();
    // Adds a remark the list lacks, so the combo can show it.
    void OfferRemark(const QString& remark);
    bool m_bAskingPayeeType = false;
};
