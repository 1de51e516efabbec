#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The inter-bank collection page: each row names a payer at another bank,
// picked by name from the real-time channel's banks, and the collection
// agreement number.
class COutsideCollectionDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    enum Field { Account = 1, Name, BankNo, BankName, Agreement, Amount, Purpose, Remark };

    explicit COutsideCollectionDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};
