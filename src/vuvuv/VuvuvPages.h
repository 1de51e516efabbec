#pragma once

#include "framework/CStandInPage.h"
#include "vuvuv/CBatchTansforKuahangDlg.h"
#include "vuvuv/CBatchTransforDlg.h"
#include "vuvuv/CProxyPayrollDlg.h"
#include "vuvuv/CProxyReimbursementDlg.h"

// The e-banking batch pages, until their own screens are built.

class CBatchTansforKuahangNDlg : public CStandInPage {
public:
    explicit CBatchTansforKuahangNDlg(QWidget* parent = nullptr)
        : CStandInPage(413, 122, LeaveQuestion::SaveFirst, QStringLiteral("跨行工资发放录入"), parent)
    {
        setObjectName(QStringLiteral("CBatchTansforKuahangNDlg"));
    }
};

class CBatchTansforAddAccountDlg : public CStandInPage {
public:
    explicit CBatchTansforAddAccountDlg(QWidget* parent = nullptr)
        : CStandInPage(414, 123, LeaveQuestion::SaveFirst, QStringLiteral("批量上传员工信息"), parent)
    {
        setObjectName(QStringLiteral("CBatchTansforAddAccountDlg"));
    }
};
