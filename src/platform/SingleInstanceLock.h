#pragma once

#include <QString>

namespace qf {

// One program instance per user session: an exclusive lock on a file of the
// given name in $XDG_RUNTIME_DIR (else a private folder in the temporary
// folder). The
// system drops the lock when the process ends, however it ends.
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

    static QString lockFolder();

private:
    QString m_path;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace qf
