#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The intra-bank payment page: payees are accounts of the bank itself,
// with their virtual accounts; no bank fields.
class CInsidePaymentDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    // A record's fields; the agency page's record also carries its code.
    enum Field { Account = 1, VirtualAccount, Name, VirtualName, Amount, Purpose, Remark, Code };

    explicit CInsidePaymentDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};

// Its agency twin, whose 新增 empties 信息代码.
class CInsideProxyPaymentDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    explicit CInsideProxyPaymentDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};

// The intra-bank collection page: payers are accounts of the bank.
class CInsideCollectionDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    enum Field { Account = 1, Name, Amount, Purpose, Remark };

    explicit CInsideCollectionDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};
