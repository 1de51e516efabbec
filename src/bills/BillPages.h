#pragma once

#include "bills/BillRosters.h"
#include "bills/CBatchDigitalTicketDlg.h"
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
