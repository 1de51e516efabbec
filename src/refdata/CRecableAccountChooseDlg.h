#pragma once

#include "refdata/CRosterChooseDlg.h"

#include <QString>

// The payee chooser: lists the payees of the payee roster system/recacc.txt
// of one bank kind ("本行"/"他行") and one payee type ("企业"/"个人"), lets
// the user search them by account and name, and hands back the picked one.
// Run it modally; after Accepted read the results.
class CRecableAccountChooseDlg : public CRosterChooseDlg {
    Q_OBJECT
public:
    CRecableAccountChooseDlg();

    // Which payees the list offers; set before the dialog is shown.
    void SetFilters(const QString& bankKind, const QString& payeeType);

    // Copies of the results, for callers that want them as outputs.
    void GetChosenPayee(QString* account, QString* accountName, QString* bankName, QString* payeeType,
                        QString* clearingBankNo, QString* transferMode) const;
    void GetChosenPayee(QString* account, QString* accountName, QString* bankName, QString* payeeType) const;
    void GetChosenPayee(QString* account, QString* accountName, QString* bankName, QString* bankNo,
                        QString* clearingBankNo) const;

    // The roster file the chooser reads.
    static QString PayeeFilePath();

    // The page interface.
    // The payee roster's fields: the list's columns and each line's fields.
    const qf::FieldTable* ListFields() const override;
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;

    QString m_strRowCount;
    // Results, valid after Accepted.
    QString m_strAccount;
    QString m_strAccountName;
    QString m_strBankName;
    QString m_strPayeeType;    // "企业" or "个人"
    QString m_strBankNo;
    QString m_strClearingBankNo;
    QString m_strTransferMode; // "普通", "超级网银" or empty
    QString m_strBankKindFilter;
    QString m_strPayeeTypeFilter;

public slots:
    void accept() override; // 确定 and a double click on the list

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A payee of the kind and type the filters ask for.
    bool Offered(const QStringList& record) const;
};
