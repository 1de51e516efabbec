#pragma once

#include "rosters/CRosterPageDlg.h"

#include <QString>

namespace qf {

// The four bill rosters: the file of each and the format they share.
// `mode` is the chooser's roster mode, "1" to "4"; any other mode names
// "null.txt", a file the program never writes.
QString BillRosterFileName(const QString& mode);
QString BillRosterFilePath(const QString& mode);
RosterFormat BillRosterFormat();
// What the four roster pages share: their fields and their file's format
// (each page adds its class, ids and texts). The bill-account chooser reads
// a roster through it as the pages do, so it offers what they show.
RosterPageTable BillRosterTable();

} // namespace qf

// Bill-pool drawers (system/draweracc.txt).
class CAccountOfTicketDrawerList : public CRosterPageDlg {
    Q_OBJECT
public:
    explicit CAccountOfTicketDrawerList(QWidget* parent = nullptr);
};

// Bill-pool acceptors (system/acceptoracc.txt).
class CAccountOfTicketAcceptorList : public CRosterPageDlg {
    Q_OBJECT
public:
    explicit CAccountOfTicketAcceptorList(QWidget* parent = nullptr);
};

// E-bill payees (system/payeeacc.txt).
class CAccountOfDigitalTicketPayeeList : public CRosterPageDlg {
    Q_OBJECT
public:
    explicit CAccountOfDigitalTicketPayeeList(QWidget* parent = nullptr);
};

// E-bill acceptors (system/dtacceptoracc.txt); the bank search offers only
// the bank's own branches.
class CAccountofDigitalTicketAcceptorList : public CRosterPageDlg {
    Q_OBJECT
public:
    explicit CAccountofDigitalTicketAcceptorList(QWidget* parent = nullptr);
};
