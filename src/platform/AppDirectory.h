#pragma once

#include <QString>
#include <QStringList>

namespace qf {

// The data folder with a trailing '/': the folder whose system/ holds the
// reference tables, rosters and every other file the program writes. It is
// $QUILLFAST_HOME when that is set, else the user's application data folder
// (~/.local/share/QuillfastTool), never the build or install tree.
QString GetAppDirectory();

// Points GetAppDirectory at another folder (tests); an empty text restores
// the data folder.
void SetAppDirectory(const QString& directory);

// The data folder GetAppDirectory gives when no test has pointed it
// elsewhere, with a trailing '/'.
QString DataDirectory();

// The data folder when $QUILLFAST_HOME names none: the user's application
// data folder, with a trailing '/'.
QString DefaultDataDirectory();

// Makes the folder. 0 when a folder stands there afterwards (made now or
// already there), else the errno that says why not: ENOENT when a folder
// above it is missing, ENOTDIR when something else is in the way, EACCES,
// EROFS. Only withParents makes the missing folders above it too, so a
// folder on a stick that is not plugged in is never made on the local disk.
int MakeFolder(const QString& folder, bool withParents = false);

// A symbolic link on the way to a folder (the folder itself or one above
// it) that points to nothing, such as a link to a stick that is not plugged
// in: the link and where it points. Both empty when there is none.
struct DanglingLink {
    QString link;
    QString target;
};
DanglingLink DanglingLinkOn(const QString& folder);

// The folder of /media, /run/media or /mnt on the way to a missing folder
// that has no disk mounted on it or anywhere between it and the folder (the
// mount place of a stick that is not plugged in): the deepest such folder
// that exists. Empty when the folder lies elsewhere or a disk is mounted
// on its way. mountRoots replaces those three (tests).
QString EmptyMountPlaceOn(const QString& folder, const QStringList& mountRoots = {});

// The deepest folder on the way to the folder (the folder itself included)
// that the system knows as a mount point, an entry of /etc/fstab, and that
// has nothing mounted on it now (no entry of /proc/self/mountinfo): the
// empty mount place of a stick that is not plugged in, where what is saved
// would lie on the local disk and be hidden once the stick is back. Empty
// when there is none.
QString UnmountedMountPointOn(const QString& folder);
// The same with the two tables' texts given.
QString UnmountedMountPointOn(const QString& folder, const QByteArray& fstab, const QByteArray& mountInfo);
// The mount points the tables name, their escapes ("\040" for a blank)
// undone: fstab's second field, mountinfo's fifth.
QStringList FstabMountPoints(const QByteArray& fstab);
QStringList MountInfoMountPoints(const QByteArray& mountInfo);
// Tests only: reads the two tables from these files instead; empty texts
// restore the system's.
void SetMountTablesForTest(const QString& fstab, const QString& mountInfo);

// 0 when the program may make and change files in the folder, else the
// errno that says why not (ENOENT, ENOTDIR, EACCES, EROFS).
int FolderWriteError(const QString& folder);

// The folder of the user's private key with a trailing '/': the data folder
// (or the folder a test set), except that $QUILLFAST_HOME never moves it. A
// folder on a stick may be FAT or exFAT, which know neither owners nor
// modes nor hard links, so the key stays in the user's application data
// folder while everything else follows $QUILLFAST_HOME.
QString PrivateKeyDirectory();

// The folder of the running executable with a trailing '/': the read-only
// defaults (system/) and the libraries loaded at run time lie there. Empty
// when the executable's path cannot be read.
QString ProgramDirectory();

// Copies every file of defaultsFolder that targetFolder lacks into it,
// keeping the relative path; files already there are left as they are, so
// the user's rosters and imported tables survive. targetFolder is made even
// when there is nothing to copy. Returns the files that could not be
// copied (empty when all went well).
QStringList SeedDataFolder(const QString& defaultsFolder, const QString& targetFolder);

// A Windows-style relative path ("system\\cardbin.txt", ".\\system\\recacc.txt")
// with '/' separators and without its leading ".\\".
QString ToLocalPath(const QString& windowsPath);

// A Windows-style path relative to the program folder as a full path under
// GetAppDirectory(), or where that file is read from meanwhile
// (RedirectDataFile).
QString AppFilePath(const QString& windowsRelativePath);

// The same file's own place, whatever it is read from meanwhile: where it is
// written.
QString AppFilePlace(const QString& windowsRelativePath);

// From now on AppFilePath gives `actual` for the full path `path`: a table
// that an interrupted update left in its own folder, read from there until
// a start can put it in its place. An empty `actual` reads it from its
// place again.
void RedirectDataFile(const QString& path, const QString& actual);

} // namespace qf
