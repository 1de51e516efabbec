#pragma once

#include "bills/BillRosters.h"
#include "framework/CStandInPage.h"

// The bill pages, until their own screens are built.

#include "bills/CBatchTicketDlg.h"

class CBatchDigitalTicketDlg : public CStandInPage {
public:
    explicit CBatchDigitalTicketDlg(QWidget* parent = nullptr)
        : CStandInPage(408, 117, LeaveQuestion::SaveFirst, QStringLiteral("批量出票"), parent)
    {
        setObjectName(QStringLiteral("CBatchDigitalTicketDlg"));
    }
};
