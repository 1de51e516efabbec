// The settings files on any bytes: config.ini through the update's address
// reader, the same bytes as an INI file through QSettings (every key read),
// and as an unpacked update table through the checks that vet it.
#include "FuzzSupport.h"

#include "platform/Settings.h"
#include "refdata/BankDataUpdate.h"
#include "refdata/TableFileCheck.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = qf::fuzz::PutFile(QStringLiteral("system/config.ini"), data, size);
    QString port, host, uriPath;
    qf::ReadUpgradeAddress(port, host, uriPath);
    {
        const auto settings = qf::IniFile(path);
        for (const QString& key : settings->allKeys())
            (void)settings->value(key).toString();
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const qf::TableFileKind kind : {qf::TableFileKind::CardBins, qf::TableFileKind::Banks,
                                         qf::TableFileKind::MemberCodes})
        (void)qf::CheckTableBytes(kind, bytes);
    return 0;
}
