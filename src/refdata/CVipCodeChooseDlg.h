#pragma once

#include "refdata/BankTable.h"
#include "refdata/BankTableLookups.h"
#include "refdata/CTableChooseDlg.h"

#include <QList>

// The supply-chain member-code chooser over MemberCodeTable, every member
// offered (no filter). Run it modally and on Accepted read m_strResultNo
// (member code) and m_strResultName (member name).
class CVipCodeChooseDlg : public CTableChooseDlg, public qf::MemberCodeLookups {
    Q_OBJECT
public:
    CVipCodeChooseDlg();
};

// The rows the member-code chooser's list shows, kept between runs.
extern QList<qf::MemberCode> g_memberCodeResults;
