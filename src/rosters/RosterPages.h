#pragma once

#include "framework/CStandInPage.h"
#include "rosters/CAccountListOfPaymentDlg.h"
#include "rosters/CAccountListOfReceivablesDlg.h"

// The account roster pages, until their own screens are built.

class CAccountNameListOfDorvexDlg : public CStandInPage {
public:
    explicit CAccountNameListOfDorvexDlg(QWidget* parent = nullptr)
        : CStandInPage(357, 105, LeaveQuestion::ExitAnyway, QStringLiteral("账户名册"), parent)
    {
        setObjectName(QStringLiteral("CAccountNameListOfDorvexDlg"));
    }
};

class CProxyReimbursementListDlg : public CStandInPage {
public:
    explicit CProxyReimbursementListDlg(QWidget* parent = nullptr)
        : CStandInPage(358, 109, LeaveQuestion::SaveFirst, QStringLiteral("通用发放名册"), parent)
    {
        setObjectName(QStringLiteral("CProxyReimbursementListDlg"));
    }
};

class CPayrollCreditAccountListDlg : public CStandInPage {
public:
    explicit CPayrollCreditAccountListDlg(QWidget* parent = nullptr)
        : CStandInPage(336, 110, LeaveQuestion::SaveFirst, QStringLiteral("工资发放名册"), parent)
    {
        setObjectName(QStringLiteral("CPayrollCreditAccountListDlg"));
    }
};
