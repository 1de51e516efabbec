#pragma once

#include "refdata/BankTable.h"
#include "refdata/BankTableLookups.h"
#include "refdata/CTableChooseDlg.h"

#include <QList>
#include <QString>

// The bank-number chooser over BankTable: offers the records whose kind
// equals g_bankKindFilter ("0" ordinary participants, "1" super e-banking),
// searchable by name and number. Set the filter, run it modally, and on
// Accepted read m_strResultNo (bank number) and m_strResultName (bank name).
// The look-ups (FindBankRecord, FindBankRecordOfKind) need no object.
class CBankChooseDlg : public CTableChooseDlg, public qf::BankTableLookups {
    Q_OBJECT
public:
    CBankChooseDlg();
};

// The chooser of the bank's own branches over OwnBankTable: the records
// whose kind equals g_ownBankKindFilter and whose clearing-bank number
// equals g_ownBankClearingFilter.
class CBankzrChooseDlg : public CTableChooseDlg, public qf::OwnBankTableLookups {
    Q_OBJECT
public:
    CBankzrChooseDlg();
};

// The rows the bank choosers' lists show, kept between runs.
extern qf::BankResults g_bankResults;
extern qf::BankResults g_ownBankResults;
// Set by the caller before it runs a chooser; kept until the next caller sets them.
extern QString g_bankKindFilter;
extern QString g_ownBankKindFilter;
extern QString g_ownBankClearingFilter;
