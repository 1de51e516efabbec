#pragma once

#include <QString>

namespace qf {

// One program instance per user: an exclusive lock on a file of the given
// name in the user's runtime folder (/run/user/<uid>), else in a private
// folder of the user's own in /tmp (/tmp/quillfast-<uid>) when that one is
// missing or cannot be written. The place follows from the user id alone,
// so every start of one user meets the same lock whatever its session says.
// The system drops the lock when the process ends, however it ends.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another holder has the name (or the lock file cannot be made).
    bool acquired() const { return m_fd >= 0; }
    // True only when another holder has the name; false when the lock file
    // could not be made at all, so nothing is known of other instances.
    bool heldElsewhere() const { return m_heldElsewhere; }
    QString lockFilePath() const { return m_path; }

    // The folder of the lock files; empty when no safe one can be had.
    // $QUILLFAST_LOCK_DIR names another one, for tests only: they must not
    // meet a real instance or each other.
    static QString lockFolder();

private:
    QString m_path;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace qf
