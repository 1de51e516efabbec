#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The real-time channel's single-entry payment page: the payee's bank is
// picked by name from the channel's banks, which gives its number.
class CUrgentPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    explicit CUrgentPageDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};

// Its agency twin, whose 新增 empties 信息代码.
class CUrgentProxyPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    explicit CUrgentProxyPageDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};
