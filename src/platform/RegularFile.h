#pragma once

#include <QString>

class QFile;

namespace qf {

// Opens the file (by its fileName()) for reading when it is a regular file.
// A FIFO, device or folder in its place is refused before anything is read,
// and without waiting for a writer: false, with the file left closed.
bool OpenRegularFile(QFile& file);

// A descriptor open for reading on a regular file, or -1 (errno set; EINVAL
// for anything but a regular file). The caller closes it.
int OpenRegularFileDescriptor(const QString& path, int extraFlags = 0);

} // namespace qf
