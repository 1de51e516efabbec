// A file of the user's certificate store (PEM, several to a file, or DER),
// then the names and dates every certificate it gave is shown by.
#include "FuzzSupport.h"

#include "counter/BankCertificateStore.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    QDir(qf::fuzz::AppFolder()).mkpath(QStringLiteral("certs"));
    qf::fuzz::PutFile(QStringLiteral("certs/input.pem"), data, size);
    const auto store = qf::BankCertificateStore::Open(qf::fuzz::AppFolder() + QStringLiteral("certs"));
    if (!store)
        return 0;
    for (const qf::X509Ptr& certificate : store->certificates()) {
        (void)qf::CarriesBankMarker(qf::CertificateDisplayName(certificate.get()));
        (void)qf::CertificateIssuerName(certificate.get());
        (void)qf::CertificateValidAt(certificate.get(), 1700000000);
    }
    return 0;
}
