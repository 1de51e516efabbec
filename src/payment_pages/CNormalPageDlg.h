#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The same-town exchange channel's single-entry payment page: the bill goes
// through a clearing house, taken from the clearing-house chooser.
class CNormalPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    // A record's fields; the agency page's record also carries its code.
    enum Field { Account = 1, Name, HouseNo, HouseName, BankNo, BankName, Amount, Purpose, Remark, Code };

    explicit CNormalPageDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};

// Its agency twin, whose 新增 empties 信息代码.
class CNormalProxyPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    explicit CNormalProxyPageDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};
