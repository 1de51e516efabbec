#pragma once

#include <QByteArray>
#include <QString>

class CEncryptClass;
class QWidget;

namespace qf {

// One record of the sealed file: standard Base64 with '=' padding, in one
// line without any line break.
QByteArray ToBase64Line(const QByteArray& bytes);

// The encrypted and signed ".M" file that the bank reads, built in memory
// from the batch's payload and the cryptographic state, without widgets.
// Its records, in the order written, each as one Base64 line ended by a
// single CR: T, the user's public key (SubjectPublicKeyInfo without
// algorithm parameters); K, the DES key under the bank's RSA key; C, the
// payload's UTF-8 bytes under the DES key (ECB, PKCS#5); S, the SHA-1
// signature of those bytes with the user's key; N, the certificate's
// display name in UTF-8 under the DES key.
class EncryptedPayrollFile {
public:
    // The steps that can fail, numbered as the user is told.
    enum Failure { None = 0, PublicKey = 1, Signature = 2, DataEncryption = 3, KeyWrap = 4, NameEncryption = 5 };

    // Seals payload (the batch's "~|~" lines) with crypt's selected
    // certificate and keys; certificateName is the selected certificate's
    // display name. None when every record was made.
    Failure Build(CEncryptClass& crypt, const QString& payload, const QString& certificateName);

    QByteArray T, K, C, S, N;

    // The five records as written.
    QByteArray FileBytes() const;
};

// The ".M" save of the counter payroll pages: checks that exactly one bank
// certificate is present, asks for the file (proposing defaultName followed
// by the local time), builds the file whole and saves it in one piece, so a
// failure leaves no file and an earlier file of that name as it was. The
// keys live for this save only. 1 written, 0 not (every message already
// shown). The page has made its empty-list and record-limit checks.
int SaveEncryptedPayrollFile(QWidget* parent, CEncryptClass& crypt, const QString& payload,
                             const QString& defaultName);

} // namespace qf
