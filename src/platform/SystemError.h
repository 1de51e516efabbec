#pragma once

#include <QString>

namespace qf {

// Why a file operation failed, in the interface's language, for an errno
// value. The system's own texts are English: every reason the user sees
// comes from here instead.
QString SystemErrorText(int error);

// The reason given for a FIFO, socket, device or folder where a file was
// expected.
QString NotRegularFileText();

} // namespace qf
