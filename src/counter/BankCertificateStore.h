#pragma once

#include "counter/OsslPtr.h"

#include <QString>

#include <ctime>
#include <memory>
#include <vector>

namespace qf {

// The user's personal certificate store: the folder certs/ of the user's
// data folder, made with mode 0700 when missing. Every *.pem, *.crt, *.cer
// and *.der file in it holds certificates (PEM, several to a file, or one
// DER); the store's order is the file names ascending, then the order within
// a file. Files that cannot be read or hold no certificate are passed over,
// and kept in unusableFiles() to be told of where no certificate serves.
class BankCertificateStore {
public:
    // Null when the folder can neither be made nor listed.
    static std::unique_ptr<BankCertificateStore> Open(const QString& folder);

    const std::vector<X509Ptr>& certificates() const { return m_certificates; }
    // The name of the file that holds certificates()[index], in the folder.
    const QString& fileOf(std::size_t index) const { return m_files.at(index); }

    // A file of the folder whose certificates the store could not take: the
    // system's errno of its open or read, or 0 when it holds no certificate.
    struct UnusableFile {
        QString name;
        int error = 0;
    };
    const std::vector<UnusableFile>& unusableFiles() const { return m_unusable; }

private:
    std::vector<X509Ptr> m_certificates;
    std::vector<QString> m_files;
    std::vector<UnusableFile> m_unusable;
};

// The name a certificate is shown by: the subject's common name, else its
// unit, organisation or e-mail attribute, else the e-mail alternative name,
// else the first subject attribute; cut to 127 UTF-16 units.
QString CertificateDisplayName(const X509* certificate);
// The same for the issuer (shown in the certificate chooser).
QString CertificateIssuerName(const X509* certificate);

// Within its validity period at the given time (notBefore <= at <= notAfter).
bool CertificateValidAt(const X509* certificate, std::time_t at);

// The bank's certificates carry its code followed by "BANK" in their name,
// case as written. The marker only picks the certificate whose name goes
// into the file; it proves nothing about who holds it.
bool CarriesBankMarker(const QString& displayName);

} // namespace qf
