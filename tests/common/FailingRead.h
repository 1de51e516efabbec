#pragma once

#include <QString>

#include <cerrno>

namespace qf::test {

// Makes the system's read fail on one file, as a stick does that fails
// while it is read: a read that reaches `offset` bytes into the file gets
// the bytes before it, the next one fails with `error`. Every program of
// the process reads through it (Qt included); other files read as ever.
// Ends when the object goes.
class FailingReads {
public:
    FailingReads(const QString& path, qint64 offset, int error = EIO);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};

} // namespace qf::test
