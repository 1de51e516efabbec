/*
 * Builds self-signed X.509 certificates and related helpers for the counter crypto tests.
 * MakeCertificate turns a CertificateParams into a certificate signed with one shared RSA key, and
 * Pem and Der serialize it into Qt byte arrays. Named is shorthand for parameters that set only a
 * common name. CryptoFixtureFolder sets the CEncryptClass options when it is built and puts back
 * the default options when it is destroyed. It also gives the paths of the certificate folder, the
 * key file and PKB.dat inside its temporary folder.
 */
#pragma once

#include "counter/CEncryptClass.h"
#include "counter/OsslPtr.h"
#include "common/TestSupport.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>

#include <ctime>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace qf::test {

// EVP_RSA_gen returns null when generation fails, and the pointer then stays null.
inline EvpPkeyPtr MakeRsaKey(int bits)
{
    EvpPkeyPtr key(EVP_RSA_gen(static_cast<unsigned int>(bits)));
    return key;
}

// One key pair for every test certificate: only the names and dates matter.
inline EVP_PKEY* CertificateKey()
{
    // The function-local static is created once, on the first call. Every later call reuses it,
    // and the returned pointer is non-owning.
    static EvpPkeyPtr key = MakeRsaKey(1024);
    return key.get();
}

struct CertificateParams {
    // Subject attributes in order, e.g. {"CN", "ZEDEZE user"}.
    std::vector<std::pair<const char*, QString>> subject;
    // The default of -1 dates notBefore a day back, so a certificate made now is already valid.
    int fromDays = -1; // notBefore, days from now
    int toDays = 365;  // notAfter, days from now
    // Left empty, no subjectAltName extension is added.
    QString emailAltName;
};

inline X509Ptr MakeCertificate(const CertificateParams& params)
{
    X509Ptr certificate(X509_new());
    X509_set_version(certificate.get(), X509_VERSION_3);
    // Shared by all calls in the process and never reset, so successive certificates get serials
    // 1, 2, 3 and so on across tests.
    static long serial = 1;
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    std::time_t now = std::time(nullptr);
    // Offsets in days and seconds from the same "now". For example, toDays = -1 gives a
    // certificate that has already expired.
    X509_time_adj_ex(X509_getm_notBefore(certificate.get()), params.fromDays, 0, &now);
    X509_time_adj_ex(X509_getm_notAfter(certificate.get()), params.toDays, 0, &now);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    for (const auto& [field, value] : params.subject) {
        const QByteArray utf8 = value.toUtf8();
        // Written as is, past the usual length limits of the attributes.
        X509_NAME_add_entry_by_txt(name, field, V_ASN1_UTF8STRING, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                   static_cast<int>(utf8.size()), -1, 0);
    }
    // Issuer equals subject, which makes the certificate self-signed. The name is copied, so the
    // subject entries must be added before this line.
    X509_set_issuer_name(certificate.get(), name);
    if (!params.emailAltName.isEmpty()) {
        // entry is handed to names by the push and email to entry by set0. Only names is freed
        // below, once X509_add1_ext_i2d has encoded it into the extension.
        GENERAL_NAMES* names = GENERAL_NAMES_new();
        GENERAL_NAME* entry = GENERAL_NAME_new();
        ASN1_IA5STRING* email = ASN1_IA5STRING_new();
        ASN1_STRING_set(email, params.emailAltName.toUtf8().constData(), -1);
        GENERAL_NAME_set0_value(entry, GEN_EMAIL, email);
        sk_GENERAL_NAME_push(names, entry);
        X509_add1_ext_i2d(certificate.get(), NID_subject_alt_name, names, 0, 0);
        GENERAL_NAMES_free(names);
    }
    // The same key supplies the public key and the signature, so each certificate verifies against
    // itself.
    X509_set_pubkey(certificate.get(), CertificateKey());
    X509_sign(certificate.get(), CertificateKey(), EVP_sha256());
    return certificate;
}

inline CertificateParams Named(const QString& commonName, int fromDays = -1, int toDays = 365)
{
    return CertificateParams{{{"CN", commonName}}, fromDays, toDays, {}};
}

// Concatenates one PEM block per parameter set, in vector order. An empty vector gives an empty
// array.
inline QByteArray Pem(const std::vector<CertificateParams>& certificates)
{
    QByteArray bytes;
    for (const CertificateParams& params : certificates) {
        const X509Ptr certificate = MakeCertificate(params);
        const BioPtr bio(BIO_new(BIO_s_mem()));
        PEM_write_bio_X509(bio.get(), certificate.get());
        char* data = nullptr;
        // data points into the BIO's own buffer, so it is appended (copied) before bio is freed at
        // the end of the iteration.
        const long size = BIO_get_mem_data(bio.get(), &data);
        bytes.append(data, size);
    }
    return bytes;
}

inline QByteArray Der(const CertificateParams& params)
{
    const X509Ptr certificate = MakeCertificate(params);
    unsigned char* der = nullptr;
    // With *der null, i2d_X509 allocates the buffer itself. It is copied into bytes and then
    // released with OPENSSL_free.
    const int size = i2d_X509(certificate.get(), &der);
    QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return bytes;
}

inline QByteArray ToBytes(const ByteVector& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline ByteVector ToVector(const QByteArray& bytes)
{
    return ByteVector(bytes.begin(), bytes.end());
}

// The permission bits of a file or folder, -1 when it is missing.
inline int ModeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. For example, a plain file with mode 0100600 gives 0600.
    return static_cast<int>(info.st_mode & 07777);
}

// A user data folder for one test: GetAppDirectory points at it, the
// helper's folders default into it, and new user keys are short (fast).
class CryptoFixtureFolder {
public:
    explicit CryptoFixtureFolder(int keyBits = 1024)
    {
        CEncryptOptions options;
        options.exchangeKeyBits = keyBits;
        CEncryptClass::SetOptions(options);
    }
    // The options are reset in the body, which runs before m_dir is destroyed.
    ~CryptoFixtureFolder() { CEncryptClass::SetOptions(CEncryptOptions()); }
    CryptoFixtureFolder(const CryptoFixtureFolder&) = delete;
    CryptoFixtureFolder& operator=(const CryptoFixtureFolder&) = delete;

    // The trailing slash lets putCertificateFile append fileName directly.
    QString certs() const { return m_dir.filePath(QStringLiteral("certs/")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("keys/exchange-key.pem")); }
    QString pkb() const { return m_dir.filePath(QStringLiteral("PKB.dat")); }

    void putCertificateFile(const QString& fileName, const QByteArray& bytes) const
    {
        // Creates the certs folder when it is missing, so writing the first file cannot fail for
        // lack of it.
        QDir().mkpath(certs());
        WriteBytes(certs() + fileName, bytes);
    }

private:
    TempAppDirectory m_dir;
};

} // namespace qf::test
