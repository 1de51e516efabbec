#pragma once

#include "counter/CGMAddAccountDlg.h"
#include "counter/CGMKuaHangProxyPayrollDlg.h"
#include "counter/CGMProxyPayrollDlg.h"
#include "framework/CStandInPage.h"

// The counter-channel pages, until their own screens are built.

class CGMAddAllAccountDlg : public CStandInPage {
public:
    explicit CGMAddAllAccountDlg(QWidget* parent = nullptr)
        : CStandInPage(420, 127, LeaveQuestion::SaveFirst, QStringLiteral("批量开户录入（全要素）"), parent)
    {
        setObjectName(QStringLiteral("CGMAddAllAccountDlg"));
    }
};
