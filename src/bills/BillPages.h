#pragma once

#include "bills/CBatchDigitalTicketDlg.h"
#include "framework/CStandInPage.h"

// The bill pages and bill rosters, until their own screens are built.

class CAccountOfTicketDrawerList : public CStandInPage {
public:
    explicit CAccountOfTicketDrawerList(QWidget* parent = nullptr)
        : CStandInPage(403, 115, LeaveQuestion::ExitAnyway, QStringLiteral("出票人信息维护"), parent)
    {
        setObjectName(QStringLiteral("CAccountOfTicketDrawerList"));
    }
};

class CAccountOfTicketAcceptorList : public CStandInPage {
public:
    explicit CAccountOfTicketAcceptorList(QWidget* parent = nullptr)
        : CStandInPage(404, 116, LeaveQuestion::ExitAnyway, QStringLiteral("承兑人信息维护"), parent)
    {
        setObjectName(QStringLiteral("CAccountOfTicketAcceptorList"));
    }
};

class CAccountOfDigitalTicketPayeeList : public CStandInPage {
public:
    explicit CAccountOfDigitalTicketPayeeList(QWidget* parent = nullptr)
        : CStandInPage(411, 118, LeaveQuestion::ExitAnyway, QStringLiteral("收款人账户维护"), parent)
    {
        setObjectName(QStringLiteral("CAccountOfDigitalTicketPayeeList"));
    }
};

class CAccountofDigitalTicketAcceptorList : public CStandInPage {
public:
    explicit CAccountofDigitalTicketAcceptorList(QWidget* parent = nullptr)
        : CStandInPage(412, 119, LeaveQuestion::ExitAnyway, QStringLiteral("承兑人账户维护"), parent)
    {
        setObjectName(QStringLiteral("CAccountofDigitalTicketAcceptorList"));
    }
};

class CBatchTicketDlg : public CStandInPage {
public:
    explicit CBatchTicketDlg(QWidget* parent = nullptr)
        : CStandInPage(402, 114, LeaveQuestion::SaveFirst, QStringLiteral("批量导入票据"), parent)
    {
        setObjectName(QStringLiteral("CBatchTicketDlg"));
    }
};
