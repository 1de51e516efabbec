#pragma once

#include "refdata/TableLoader.h"

#include <QString>

class QWidget;

namespace qf {

// The table import commands of the 系统 menu: 32788 replaces
// system/roleid.txt, 32882 system/vipcode.txt, by a file the user picks once
// it has passed the check of its kind, then reloads the tables and tells the
// user how it went, in a box owned by `view` (the view that handles the
// command). False for any other command.
bool OnTableImportCommand(int command, QWidget* view);

struct TableImportOutcome {
    bool replaced = false;  // the table file holds the picked file now
    bool cancelled = false; // the user stopped it in the progress box
    QString reason;         // why it was refused or failed, for the user
    QString written;        // replaced, but the disk reported an error: what the user is told
};

// Checks the picked file and, when it passes, replaces the table's file by
// it and reloads its tables; both on a worker, behind the progress box
// (owned by `owner`, titled `caption`).
TableImportOutcome ImportTableFile(RefTable table, const QString& path, QWidget* owner, const QString& caption);

} // namespace qf
