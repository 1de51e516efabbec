#pragma once

#include <QString>

#include <sys/types.h>

class QByteArray;
class QFile;
class QIODevice;

namespace qf {

// Opens the file (by its fileName()) for reading when it is a regular file.
// A FIFO, device or folder in its place is refused before anything is read,
// and without waiting for a writer: false, with the file left closed.
bool OpenRegularFile(QFile& file);

// A descriptor open for reading on a regular file, or -1 (errno set; EINVAL
// for anything but a regular file). The caller closes it.
int OpenRegularFileDescriptor(const QString& path, int extraFlags = 0);

// A descriptor open for writing on a regular file, made with `mode` when
// missing and emptied, or -1 (errno set; EINVAL for anything but a regular
// file, ENXIO for a FIFO, ELOOP for a symbolic link). Never waits on a FIFO
// or device. The caller closes it.
int CreateRegularFileDescriptor(const QString& path, mode_t mode);

// True when something other than a regular file (a FIFO, device or folder)
// stands at the path; false for a regular file or nothing at all. For a
// library that opens the path itself: look before it does.
bool SomethingElseThanAFileAt(const QString& path);

// True only when the system says nothing is at the path (ENOENT). A file
// behind a folder that cannot be searched is not missing: it cannot be
// read, and a reader says so.
bool NothingAt(const QString& path);

// Reads up to `max` bytes of the device into `data`: the bytes read, 0 at
// the end, or -1 when the read failed (the system's errno in `error`, EIO
// where none is known). A failed read is never taken for the end of the
// file, as QIODevice::readAll takes it.
qint64 ReadChecked(QIODevice& device, char* data, qint64 max, int* error);

// The device's bytes from its position to its end (at most `limit` of them
// where it is 0 or more), read through ReadChecked; false when a read failed
// or the bytes cannot be held (ENOMEM), the errno in `error` and `bytes`
// emptied.
bool ReadWholeFile(QIODevice& device, QByteArray& bytes, int* error, qint64 limit = -1);

// Why one of the opens above failed, from its errno, in the interface's
// language ("不是普通文件" for anything but a regular file).
QString OpenFailureText(int error);

} // namespace qf
