#pragma once

#include <QString>

namespace qf {

// One program instance per user: an exclusive lock on a file of the given
// name in one folder of the user's home (~/.local/share/QuillfastTool/lock,
// the home as the user database names it), which only this user owns and no
// other user may write or make first. It is the same folder in every session
// of the user, whatever folders that session has: the runtime folder
// /run/user/<uid> comes and goes with desktop logins and a folder in /tmp
// can be made first by another user, so a lock in either could be one place
// at one start and another place at the next. The system drops the lock when
// the process ends, however it ends.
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

    // The holder leaves a line in the lock file (its data folder), for a
    // second start to name what runs: false when it cannot be written.
    bool SetNote(const QString& note);
    // The holder's line, read by a start the holder refused; empty when it
    // has left none yet.
    QString note() const;

    // The folder of the lock files; empty when no safe one can be had, with
    // the reason in `reason`. $QUILLFAST_LOCK_DIR names another one, for
    // tests only: they must not meet a real instance or each other.
    static QString lockFolder(QString* reason = nullptr);

    // The folder, made with its parents where missing, when it is safe to
    // lock in: a folder (not a link to one) that this user owns, no other
    // user may write and this user may. Empty otherwise, with the reason:
    // where making it stopped and why, or what is wrong with the folder.
    static QString PrepareFolder(const QString& folder, QString* reason);

private:
    QString m_path;
    QString m_failure;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

// One program per data folder, whoever starts it: an exclusive lock on the
// folder itself. It is held on the folder (not a file in it), so every user
// who may open the folder meets the same lock, whichever home or lock folder
// that user's own lock lies in, every path to the folder (a link, another
// name of the same disk) meets it too, and nothing is written in the folder.
// The system drops the lock when the process ends, however it ends.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool acquired() const { return m_fd >= 0; }
    // True only when another program holds the folder.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // The folder as given, without a trailing '/'.
    QString folder() const { return m_folder; }
    // Why no lock could be had (the folder and the reason); empty when it
    // was acquired or another program holds it.
    QString failure() const { return m_failure; }

private:
    QString m_folder;
    QString m_failure;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

} // namespace qf
