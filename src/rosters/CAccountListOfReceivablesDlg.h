#pragma once

#include "refdata/BankTable.h"
#include "rosters/CRosterPageDlg.h"

#include <optional>

class QComboBox;
class QRadioButton;

// "收款账号维护": the payee roster system/recacc.txt that the payee chooser
// of the batch pages reads. Beside the bill rosters' form it asks whether
// the account is held at this bank (radios 1027/1028), the payee type
// (combo 1453) and, for other banks, the transfer mode (combo 1460); an
// other bank's number and clearing number come from one bank record.
class CAccountListOfReceivablesDlg : public CRosterPageDlg {
    Q_OBJECT
public:
    explicit CAccountListOfReceivablesDlg(QWidget* parent = nullptr);

    // What the form holds of the payee's bank and no control shows: its
    // number (from the row or the search) and, for other banks, the
    // clearing bank set with it.
    QString m_strBankNo;
    QString m_strClearingBankNo;

    QRadioButton* m_radioOwnBank = nullptr;   // 1027 (static 1445 "是")
    QRadioButton* m_radioOtherBank = nullptr; // 1028 (static 1446 "否")
    QComboBox* m_comboPayeeType = nullptr;    // 1453
    QComboBox* m_comboTransferMode = nullptr; // 1460

public slots:
    void OnOwnBank();   // 是
    void OnOtherBank(); // 否

protected:
    QList<QWidget*> EntryControls() const override;
    QList<QWidget*> AllControls() const override;
    void AfterNew() override;
    bool AfterModify(int row) override;
    void AfterCancel() override;
    qf::RecordCheck CheckRecordExtra(const QStringList& record) override;
    // A payee's bank numbers: loaded, the clearing bank of its bank's record
    // (none for an own-bank payee); keyed, those of the bank chosen.
    qf::RecordCheck CompleteRecord(QStringList& record, bool imported) override;
    // An other bank's name comes from 查找, so a refusal of it goes there.
    QWidget* RefusalFocus(int field) const override;

private slots:
    void OnFindPayeeBank();

private:
    // The kind of bank record the transfer mode needs: "0" 普通, "1" 超级网银.
    QString TransferKind() const;
    void ForgetBank();
    void SetOwnBankChoice(bool own);
    // Neither 是 nor 否.
    void ClearOwnBankChoice();
    bool OtherBankChosen() const;

    // The record the other bank's numbers come from: chosen with 查找, or
    // that of the edited row's bank number.
    std::optional<BankRecord> m_bankRecord;
    // The numbers are that record's: a bank chosen with 查找, or with 否 the
    // bank of the row's number. Otherwise an edit keeps the row's numbers.
    bool m_bankChosen = false;
};
