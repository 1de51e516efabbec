#pragma once

#include "counter/DesCipher.h"

#include <QString>

#include <cstdint>
#include <functional>

// Where the cryptographic helper looks and how it makes keys. Empty folders
// take the defaults; tests point them at folders of their own.
struct CEncryptOptions {
    QString certificateFolder; // the user's store; default GetAppDirectory() + "certs/"
    QString keyFolder;         // the key container; default PrivateKeyDirectory() + "keys/"
    QString pinLibraryFolder;  // where libZRB_VUVUV.so lies; default ProgramDirectory()
    int exchangeKeyBits = 2048; // length of a newly made user key pair
    // Fills the bytes of a new session key; empty: random bytes. Parity is
    // set and weak keys are refused afterwards whatever the source gave.
    std::function<bool(qf::DesKey&)> sessionKeySource;
};

// The counter channel's cryptography: finds the user's bank certificate,
// makes the DES session key and delivers the pieces of a sealed file (public
// key info, signature, ciphertext, wrapped session key). Every instance
// shares one state, made with the first instance and released with the
// last. Only the user-interface thread uses it, and no selection may run
// between a caller's encryptions and its ExportSessionKey, since a selection
// makes a new session key.
class CEncryptClass {
public:
    CEncryptClass();
    virtual ~CEncryptClass();
    CEncryptClass(const CEncryptClass&) = delete;
    CEncryptClass& operator=(const CEncryptClass&) = delete;

    // The user's key pair file (made at the first sealed save).
    static QString ExchangeKeyPath();

    // Marker certificates of the store that are valid now; 0 also when the
    // store cannot be opened.
    int CountBankCertificates();
    // Holds the first marker certificate valid now (the one counted), puts
    // its display name into name and runs InitCrypt. 0 when the store cannot
    // be opened or holds no such certificate (name unchanged, none held).
    int SelectBankCertificate(QString& name);
    // 0 when the library context, a new session key and the user key pair
    // are ready; -1 without a chosen certificate or when a step fails.
    int InitCrypt();
    int GenerateSessionKey();
    int GetExchangeKey();

    // DER SubjectPublicKeyInfo of the user key, the algorithm without
    // parameters.
    int ExportPublicKeyInfo(qf::ByteVector& out, std::uint32_t& length);
    // SHA-1 RSASSA-PKCS1-v1_5 signature of the first length bytes of data,
    // most significant byte first; length becomes the signature length.
    int SignData(qf::ByteVector data, qf::ByteVector& signature, std::uint32_t& length);
    // DES with PKCS#5 padding of length bytes in the session key's mode;
    // length becomes the cipher length.
    int EncryptData(const unsigned char* plain, qf::ByteVector& out, std::uint32_t& length);
    // The session key under the bank's RSA key from PKB.dat (RSAES-PKCS1-v1_5),
    // most significant byte first, as long as the bank key's modulus.
    int ExportSessionKey(qf::ByteVector& out, std::uint32_t& length);

    // What the callers did to the handles: the cipher mode of the session key
    // (CBC from a zero IV until set), and whether a user key pair is held.
    bool SetSessionKeyMode(qf::DesMode mode);
    bool HasExchangeKey() const;
    // Why the user key pair was refused for its file's or folder's mode or
    // owner, naming it and the mend; empty when it was not.
    QString ExchangeKeyProblem() const;
    // Why it could not be had otherwise, naming the key file or folder and
    // the mend (ExchangeKeyFile::PlaceMessage); empty when the cryptographic
    // library itself failed.
    QString ExchangeKeyPlaceProblem() const;
    // Why the last CountBankCertificates found no valid bank certificate:
    // the certificate folder missing or unreadable, no bank certificate in
    // it, or only expired (or not yet valid) ones, named with their file and
    // end date; each says what to put there. Empty when one was found.
    QString BankCertificateProblem() const;
    // The certificate files of the folder that the last CountBankCertificates
    // found no valid bank certificate beside and could not take (unreadable,
    // or holding no certificate), each named with the mend; empty when none.
    QString BankCertificateFileProblem() const;
    // Why the last ExportSessionKey could not read the bank's key: PKB.dat
    // missing, unreadable or holding no RSA public key, named with where it
    // belongs. Empty after any other outcome.
    QString BankKeyProblem() const;

    // Decrypts the first length bytes of data in place; length becomes the
    // plain length.
    int DecryptData(qf::ByteVector& data, std::uint32_t& length);
    // Checks a signature given least significant byte first against the
    // public part of the user key.
    int VerifyDataSignature(const qf::ByteVector& data, const qf::ByteVector& signature);
    // Lets the user choose a certificate of the store.
    int PickBankCertificate(QString& name);
    // Selects the one valid marker certificate; several give 0 and the name
    // "KEY Count > 1".
    int FindSingleBankCertificate(QString& name);
    // Frees the keys (the session key's bytes wiped), the library context and
    // the chosen certificate with its store.
    void ReleaseAll();

    static void SetOptions(const CEncryptOptions& options);
    static const CEncryptOptions& Options();

private:
    struct State;
    static State* s_state;
    static int s_instances;
};

// Prints the error and the last error code on standard output, in the ANSI
// code page, and ends the process with exit code 1.
[[noreturn]] void ReportFatalError(const QString& text);

// Loads the PIN library from the program folder by its full path, calls its
// VerifyUserPin once and frees it: true when that returned 0. "Load fail"
// when the library or its export is missing.
bool VerifyPinViaDll();
