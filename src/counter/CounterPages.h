#pragma once

#include "counter/CGMAddAccountDlg.h"
#include "counter/CGMAddAllAccountDlg.h"
#include "framework/CStandInPage.h"

// The counter-channel pages, until their own screens are built.

class CGMProxyPayrollDlg : public CStandInPage {
public:
    explicit CGMProxyPayrollDlg(QWidget* parent = nullptr)
        : CStandInPage(415, 124, LeaveQuestion::SaveFirst, QStringLiteral("本行代发工资"), parent)
    {
        setObjectName(QStringLiteral("CGMProxyPayrollDlg"));
    }
};

class CGMKuaHangProxyPayrollDlg : public CStandInPage {
public:
    explicit CGMKuaHangProxyPayrollDlg(QWidget* parent = nullptr)
        : CStandInPage(418, 125, LeaveQuestion::SaveFirst, QStringLiteral("跨行代发工资"), parent)
    {
        setObjectName(QStringLiteral("CGMKuaHangProxyPayrollDlg"));
    }
};
