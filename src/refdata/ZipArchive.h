#pragma once

#include <QByteArray>
#include <QString>

namespace qf {

// Entry names inside an archive are GBK bytes; paths on disk stay Qt paths.
// Both give an empty result when the text has no exact counterpart.
QByteArray UnicodeToAnsi(const QString& text);
QString AnsiToUnicode(const QByteArray& text);

// What an archive from outside may cost us before it is refused.
struct UnzipLimits {
    quint64 maxEntries = 10000;
    quint64 maxTotalBytes = 512ull * 1024 * 1024;
};

// Unpacks every entry into the folder (created when missing). Returns 1 when
// all entries were unpacked, 0 otherwise. The entries are first unpacked
// into a hidden staging folder inside the destination and moved into place
// only when every one of them passed, so a refused archive changes nothing.
int UnzipToFolder(const QString& archivePath, const QString& destinationFolder,
                  const UnzipLimits& limits = UnzipLimits());

// Packs a folder (as "name/" and everything below it) or a single file into
// a new archive, deflate level 9, replacing an older archive only once the
// new one is complete. Returns 1 or 0.
int ZipFolder(const QString& sourcePath, const QString& archivePath);

} // namespace qf
