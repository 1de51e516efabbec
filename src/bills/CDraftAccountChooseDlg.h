#pragma once

#include "refdata/CRosterChooseDlg.h"

#include <QString>

// The bill-account chooser: lists one bill roster, named by its mode ("1"
// drawers, "2" acceptors of the bill pool, "3" payees, "4" acceptors of
// e-bills), lets the user search it by account and name and hands back the
// account, name, bank name and bank number of the row picked. Set
// DraftRosterMode, run it modally, and after Accepted read the results.
class CDraftAccountChooseDlg : public CRosterChooseDlg {
    Q_OBJECT
public:
    CDraftAccountChooseDlg();

    void GetChosenAccount(QString* account, QString* accountName, QString* bankName, QString* bankNo) const;

    // The page interface.
    // A roster line's fields become a row through this table; the chooser
    // refuses no line, so its CheckListRecord is the base's.
    const qf::FieldTable* ListFields() const override;
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;

    QString DraftRosterMode;
    QString m_strAccount;
    QString m_strAccountName;
    QString m_strBankName;
    QString m_strBankNo;
    QString m_strRowCount;

public slots:
    void accept() override; // 确定
    void reject() override; // 取消, Esc and the close box

protected:
    void OnListDoubleClick() override;
    void showEvent(QShowEvent* event) override;

private:
    void ClearResults();
    bool TakeSelectedRow();
};
