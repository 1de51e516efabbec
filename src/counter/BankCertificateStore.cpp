/*
 * Loads X.509 certificates from one folder, first creating the folder with owner-only permissions
 * if it is missing, and gives helpers that name a certificate, test its validity window and look
 * for a marker in its display name. Open takes the files with certificate extensions in sorted
 * order and reads each as PEM certificates or else a single DER one. Certificates are appended to
 * m_certificates, and m_files is kept the same length so that each index maps back to its file. A
 * file that cannot be opened, read or parsed is recorded in m_unusable with an errno value, or 0
 * when it held no certificate.
 */
#include "counter/BankCertificateStore.h"
#include "platform/RegularFile.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace qf {

namespace {

constexpr qsizetype kMaxNameUnits = 127;

// PEM certificates one after another, or else a single DER certificate.
void ReadCertificates(const QByteArray& bytes, std::vector<X509Ptr>& into)
{
    // If the memory BIO cannot be made, the PEM loop is skipped and DER is tried.
    const BioPtr pem(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    std::size_t found = 0;
    while (pem) {
        X509Ptr certificate(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr));
        if (!certificate)
            break;
        into.push_back(std::move(certificate));
        ++found;
    }
    // DER is tried only when no PEM certificate was read, so a file with PEM blocks followed by
    // other bytes keeps its PEM certificates.
    if (found == 0) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        X509Ptr certificate(d2i_X509(nullptr, &data, static_cast<long>(bytes.size())));
        if (certificate)
            into.push_back(std::move(certificate));
    }
    // The PEM loop always ends on a failed read, which leaves errors on OpenSSL's error queue;
    // clearing it keeps them from being reported by a later call.
    ERR_clear_error();
}

QString Utf8Text(const ASN1_STRING* value)
{
    unsigned char* utf8 = nullptr;
    // A negative size means the conversion failed and nothing was allocated; otherwise the buffer
    // is copied and then freed.
    const int size = ASN1_STRING_to_UTF8(&utf8, value);
    if (size < 0)
        return QString();
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), size);
    OPENSSL_free(utf8);
    return text;
}

QString EntryText(const X509_NAME* name, int nid)
{
    // Only the first entry with this NID is used.
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return QString();
    return Utf8Text(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
}

QString EmailAltName(const X509* certificate)
{
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    QString text;
    // Stops at the first email entry.
    for (int i = 0; names != nullptr && i < sk_GENERAL_NAME_num(names) && text.isEmpty(); ++i) {
        const GENERAL_NAME* entry = sk_GENERAL_NAME_value(names, i);
        if (entry->type == GEN_EMAIL)
            text = Utf8Text(entry->d.rfc822Name);
    }
    GENERAL_NAMES_free(names);
    return text;
}

QString ShownName(const X509_NAME* name, const X509* altNamesOf)
{
    QString text;
    for (const int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        text = EntryText(name, nid);
        if (!text.isEmpty())
            break;
    }
    if (text.isEmpty() && altNamesOf != nullptr)
        text = EmailAltName(altNamesOf);
    if (text.isEmpty() && X509_NAME_entry_count(name) > 0)
        text = Utf8Text(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, 0)));
    // A 130-unit name becomes 127 units, or 126 if unit 127 is a high surrogate.
    if (text.size() > kMaxNameUnits) {
        text.truncate(kMaxNameUnits);
        // Never end on half a surrogate pair: it has no UTF-8 form.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

bool EnsurePrivateFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // An existing directory is accepted as it is, with its permissions unchanged; any other
    // existing path fails.
    if (info.isDir())
        return true;
    if (info.exists())
        return false;
    const QDir parent = QFileInfo(QDir::cleanPath(folder)).dir();
    if (!parent.mkpath(QStringLiteral(".")))
        return false;
    // The mode is still reduced by the umask; a failed mkdir counts as success if the directory
    // exists afterwards.
    return ::mkdir(QFile::encodeName(QDir::cleanPath(folder)).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

} // namespace

std::unique_ptr<BankCertificateStore> BankCertificateStore::Open(const QString& folder)
{
    if (!EnsurePrivateFolder(folder))
        return nullptr;
    QDir dir(folder);
    if (!dir.isReadable())
        return nullptr;
    dir.setNameFilters({QStringLiteral("*.pem"), QStringLiteral("*.crt"), QStringLiteral("*.cer"),
                        QStringLiteral("*.der")});
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    // Sorting fixes the order in which certificates are indexed, independent of the directory's
    // listing order.
    std::sort(names.begin(), names.end());

    auto store = std::unique_ptr<BankCertificateStore>(new BankCertificateStore);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!qf::OpenRegularFile(file)) {
            store->m_unusable.push_back({name, errno});
            continue;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            store->m_unusable.push_back({name, EIO});
            continue;
        }
        const std::size_t before = store->m_certificates.size();
        ReadCertificates(bytes, store->m_certificates);
        if (store->m_certificates.size() == before)
            store->m_unusable.push_back({name, 0});
        // New slots are filled with this file's name, so m_files[i] names the file of
        // m_certificates[i].
        store->m_files.resize(store->m_certificates.size(), name);
    }
    return store;
}

QString CertificateDisplayName(const X509* certificate)
{
    return ShownName(X509_get_subject_name(certificate), certificate);
}

QString CertificateIssuerName(const X509* certificate)
{
    return ShownName(X509_get_issuer_name(certificate), nullptr);
}

bool CertificateValidAt(const X509* certificate, std::time_t at)
{
    // ASN1_TIME_cmp_time_t returns -2 on error, which fails both tests; both bounds are inclusive.
    const int afterStart = ASN1_TIME_cmp_time_t(X509_get0_notBefore(certificate), at);
    const int beforeEnd = ASN1_TIME_cmp_time_t(X509_get0_notAfter(certificate), at);
    return (afterStart == -1 || afterStart == 0) && (beforeEnd == 0 || beforeEnd == 1);
}

bool CarriesBankMarker(const QString& displayName)
{
    return displayName.contains(QLatin1String("ZEDEZE"), Qt::CaseSensitive);
}

} // namespace qf
