#pragma once

#include "framework/CStandInPage.h"
#include "vuvuv/CBatchTansforAddAccountDlg.h"
#include "vuvuv/CBatchTansforKuahangNDlg.h"
#include "vuvuv/CBatchTransforDlg.h"

// The e-banking batch pages, until their own screens are built.

class CBatchTansforKuahangDlg : public CStandInPage {
public:
    explicit CBatchTansforKuahangDlg(QWidget* parent = nullptr)
        : CStandInPage(398, 113, LeaveQuestion::SaveFirst, QStringLiteral("跨行批量转账录入"), parent)
    {
        setObjectName(QStringLiteral("CBatchTansforKuahangDlg"));
    }
};

class CProxyReimbursementDlg : public CStandInPage {
public:
    explicit CProxyReimbursementDlg(QWidget* parent = nullptr)
        : CStandInPage(369, 107, LeaveQuestion::SaveFirst, QStringLiteral("收款指令提交"), parent)
    {
        setObjectName(QStringLiteral("CProxyReimbursementDlg"));
    }
};

class CProxyPayrollDlg : public CStandInPage {
public:
    explicit CProxyPayrollDlg(QWidget* parent = nullptr)
        : CStandInPage(361, 104, LeaveQuestion::SaveFirst, QStringLiteral("本行工资发放录入"), parent)
    {
        setObjectName(QStringLiteral("CProxyPayrollDlg"));
    }
};
