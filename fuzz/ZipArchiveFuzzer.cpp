// Unpacking a ZIP archive from outside (the bank-data update) into a folder
// that is emptied again after every input.
#include "FuzzSupport.h"

#include "refdata/ZipArchive.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString archive = qf::fuzz::PutFile(QStringLiteral("input.zip"), data, size);
    const QString folder = qf::fuzz::AppFolder() + QStringLiteral("unzipped");
    // Small limits: an archive that claims gigabytes is refused the same way.
    qf::UnzipLimits limits;
    limits.maxEntries = 64;
    limits.maxTotalBytes = 16 * 1024 * 1024;
    (void)qf::UnzipToFolder(archive, folder, limits);
    QDir(folder).removeRecursively();
    return 0;
}
