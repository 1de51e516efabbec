// The two key files of a sealed payroll file, on the same bytes: the bank's
// public key (PKB.dat, a DER SubjectPublicKeyInfo) that wraps the session
// key, and the user's key pair (a PEM file of mode 0600) that signs and
// whose public part goes into the file.
#include "FuzzSupport.h"

#include "counter/CEncryptClass.h"
#include "counter/OsslPtr.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <ctime>

namespace {

// A bank certificate of the user's store valid now, so a session key is made
// and a key file is looked for, as when the user has chosen one.
void PutBankCertificate(const QString& folder)
{
    qf::EvpPkeyPtr key(EVP_RSA_gen(1024));
    qf::X509Ptr certificate(X509_new());
    if (!key || !certificate)
        std::abort();
    X509_set_version(certificate.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    std::time_t now = std::time(nullptr);
    X509_time_adj_ex(X509_getm_notBefore(certificate.get()), -1, 0, &now);
    X509_time_adj_ex(X509_getm_notAfter(certificate.get()), 3650, 0, &now);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("ZEDEZE fuzz"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    const QByteArray path = (folder + QStringLiteral("/bank.pem")).toLocal8Bit();
    FILE* file = std::fopen(path.constData(), "wb");
    if (!file || PEM_write_X509(file, certificate.get()) != 1)
        std::abort();
    std::fclose(file);
}

QString PutKeyFile(const uint8_t* data, size_t size)
{
    const QString path = qf::fuzz::PutFile(QStringLiteral("keys/exchange-key.pem"), data, size);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

CEncryptClass* Crypto()
{
    static CEncryptClass* const crypto = [] {
        QDir(qf::fuzz::AppFolder()).mkpath(QStringLiteral("certs"));
        QDir(qf::fuzz::AppFolder()).mkpath(QStringLiteral("keys"));
        QFile::setPermissions(qf::fuzz::AppFolder() + QStringLiteral("keys"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        PutBankCertificate(qf::fuzz::AppFolder() + QStringLiteral("certs"));
        CEncryptOptions options;
        options.keyFolder = qf::fuzz::AppFolder() + QStringLiteral("keys");
        options.exchangeKeyBits = 1024;
        CEncryptClass::SetOptions(options);
        auto* made = new CEncryptClass;
        QString name;
        if (made->SelectBankCertificate(name) != 1)
            std::abort();
        return made;
    }();
    return crypto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    CEncryptClass* const crypto = Crypto();

    qf::fuzz::PutFile(QStringLiteral("PKB.dat"), data, size);
    qf::ByteVector wrapped;
    std::uint32_t length = 0;
    (void)crypto->ExportSessionKey(wrapped, length);

    // The key file is there, so it is read and never made anew.
    PutKeyFile(data, size);
    if (crypto->GetExchangeKey() == 1) {
        qf::ByteVector info;
        (void)crypto->ExportPublicKeyInfo(info, length);
    }
    return 0;
}
