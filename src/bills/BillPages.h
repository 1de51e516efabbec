#pragma once

#include "bills/BillRosters.h"
#include "framework/CStandInPage.h"

// The bill pages, until their own screens are built.

class CBatchTicketDlg : public CStandInPage {
public:
    explicit CBatchTicketDlg(QWidget* parent = nullptr)
        : CStandInPage(402, 114, LeaveQuestion::SaveFirst, QStringLiteral("批量导入票据"), parent)
    {
        setObjectName(QStringLiteral("CBatchTicketDlg"));
    }
};

class CBatchDigitalTicketDlg : public CStandInPage {
public:
    explicit CBatchDigitalTicketDlg(QWidget* parent = nullptr)
        : CStandInPage(408, 117, LeaveQuestion::SaveFirst, QStringLiteral("批量出票"), parent)
    {
        setObjectName(QStringLiteral("CBatchDigitalTicketDlg"));
    }
};
