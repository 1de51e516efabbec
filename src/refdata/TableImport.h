#pragma once

class QWidget;

namespace qf {

// The table import commands of the 系统 menu: 32788 replaces
// system/roleid.txt, 32882 system/vipcode.txt, by a file the user picks,
// then reloads the tables and tells the user how it went, in a box owned by
// `view` (the view that handles the command). False for any other command.
bool OnTableImportCommand(int command, QWidget* view);

} // namespace qf
