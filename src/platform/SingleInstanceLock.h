#pragma once

#include <QString>

namespace qf {

// One program instance per user: an exclusive lock on a file of the given
// name in a folder only this user owns and no other user may write: the
// user's runtime folder (/run/user/<uid>); where that is missing, a folder
// of the user's own in /tmp (/tmp/quillfast-<uid>); where another user made
// that one first (or left it open to others), a folder in the user's home
// (~/.local/share/QuillfastTool/lock, the home as the user database names
// it). The places follow from the user id alone, so every start of one user
// meets the same lock whatever its session says. The system drops the lock
// when the process ends, however it ends.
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
    // Why no lock could be had, for the user (the folder and the reason);
    // empty when it was acquired or another holder has it.
    QString failure() const { return m_failure; }

    // The folder of the lock files; empty when no safe one can be had, with
    // the reason in `reason`. $QUILLFAST_LOCK_DIR names another one, for
    // tests only: they must not meet a real instance or each other.
    static QString lockFolder(QString* reason = nullptr);

    // The first safe one of the places, in order: `runtime` when it is there;
    // `shared` (in a folder every user may write) made with mode 0700 when
    // missing; `own` made with its parents. Safe: a folder (not a link to
    // one) that this user owns, no other user may write and this user may.
    // Empty, with the reason of the last place, when none is.
    static QString ChooseFolder(const QString& runtime, const QString& shared, const QString& own, QString* reason);

private:
    QString m_path;
    QString m_failure;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace qf
