#pragma once

// The bank's side of the sealed ".M" file, written apart from the program's
// code: OpenSSL alone reads the file as the bank would and says what is
// wrong with it.
#include "counter/OsslPtr.h"

#include <openssl/err.h>
#include <openssl/rsa.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace qf::test {

struct BankReading {
    QString error; // empty: the file passed every check
    QList<QByteArray> records; // T, K, C, S, N as decoded
    QByteArray desKey;
    QByteArray payload; // C opened
    QString name;       // N opened
};

namespace bank_side {

inline QByteArray DesEcbOpen(const QByteArray& key, const QByteArray& data, bool& ok)
{
    ok = false;
    OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(context, "legacy");
    OSSL_PROVIDER* base = OSSL_PROVIDER_load(context, "default");
    QByteArray plain;
    {
        const EvpCipherPtr cipher(EVP_CIPHER_fetch(context, "DES-ECB", nullptr));
        const EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
        int part = 0;
        int last = 0;
        plain.resize(data.size() + 8);
        auto* out = reinterpret_cast<unsigned char*>(plain.data());
        ok = cipher && ctx && key.size() == 8
            && EVP_DecryptInit_ex2(ctx.get(), cipher.get(), reinterpret_cast<const unsigned char*>(key.constData()),
                                   nullptr, nullptr)
                == 1
            && EVP_DecryptUpdate(ctx.get(), out, &part, reinterpret_cast<const unsigned char*>(data.constData()),
                                 static_cast<int>(data.size()))
                == 1
            && EVP_DecryptFinal_ex(ctx.get(), out + part, &last) == 1;
        plain.resize(ok ? part + last : 0);
    }
    OSSL_PROVIDER_unload(base);
    OSSL_PROVIDER_unload(legacy);
    OSSL_LIB_CTX_free(context);
    ERR_clear_error();
    return plain;
}

} // namespace bank_side

// The bank's public key as "PKB.dat" holds it.
inline QByteArray BankKeyFile(EVP_PKEY* bankKey)
{
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(bankKey, &der);
    QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return bytes;
}

// Reads a saved file with the bank's private key.
inline BankReading ReadAsBank(const QByteArray& file, EVP_PKEY* bankKey)
{
    BankReading r;
    if (file.contains('\n'))
        return r.error = QStringLiteral("a line feed in the file"), r;
    if (!file.endsWith('\r'))
        return r.error = QStringLiteral("bytes after the last CR"), r;
    const QList<QByteArray> lines = file.chopped(1).split('\r');
    if (lines.size() != 5)
        return r.error = QStringLiteral("%1 records").arg(lines.size()), r;
    for (const QByteArray& line : lines) {
        const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.toBase64() != line)
            return r.error = QStringLiteral("a record that is not plain Base64"), r;
        r.records << decoded.decoded;
    }
    const QByteArray& t = r.records[0];
    const QByteArray& k = r.records[1];
    const QByteArray& c = r.records[2];
    const QByteArray& s = r.records[3];
    const QByteArray& n = r.records[4];

    // T: a SubjectPublicKeyInfo whose algorithm is rsaEncryption, no NULL.
    const auto* tData = reinterpret_cast<const unsigned char*>(t.constData());
    const EvpPkeyPtr userKey(d2i_PUBKEY(nullptr, &tData, static_cast<long>(t.size())));
    if (!userKey || tData != reinterpret_cast<const unsigned char*>(t.constData()) + t.size())
        return r.error = QStringLiteral("T is no SubjectPublicKeyInfo"), r;
    const QByteArray algorithm = QByteArray::fromHex("300B06092A864886F70D010101");
    const int header = static_cast<unsigned char>(t.at(1)) < 0x80 ? 2 : 2 + (static_cast<unsigned char>(t.at(1)) & 0x7f);
    if (t.mid(header, algorithm.size()) != algorithm || t.at(header + algorithm.size()) != '\x03')
        return r.error = QStringLiteral("T's algorithm is not rsaEncryption without parameters"), r;

    // K: the DES key under the bank's key.
    {
        const EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(bankKey, nullptr));
        std::size_t size = 0;
        const auto* in = reinterpret_cast<const unsigned char*>(k.constData());
        QByteArray key;
        if (k.size() != EVP_PKEY_get_size(bankKey) || EVP_PKEY_decrypt_init(ctx.get()) != 1
            || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
            || EVP_PKEY_decrypt(ctx.get(), nullptr, &size, in, static_cast<std::size_t>(k.size())) != 1)
            return ERR_clear_error(), r.error = QStringLiteral("K does not open"), r;
        key.resize(static_cast<qsizetype>(size));
        if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(key.data()), &size, in,
                             static_cast<std::size_t>(k.size()))
            != 1)
            return ERR_clear_error(), r.error = QStringLiteral("K does not open"), r;
        key.resize(static_cast<qsizetype>(size));
        if (key.size() != 8)
            return r.error = QStringLiteral("K holds %1 bytes").arg(key.size()), r;
        r.desKey = key;
    }

    bool ok = false;
    r.payload = bank_side::DesEcbOpen(r.desKey, c, ok);
    if (!ok)
        return r.error = QStringLiteral("C does not open"), r;
    const QByteArray name = bank_side::DesEcbOpen(r.desKey, n, ok);
    if (!ok)
        return r.error = QStringLiteral("N does not open"), r;
    r.name = QString::fromUtf8(name);

    // S: T's key signed the payload with SHA-1.
    const EvpMdCtxPtr verify(EVP_MD_CTX_new());
    if (EVP_DigestVerifyInit(verify.get(), nullptr, EVP_sha1(), nullptr, userKey.get()) != 1
        || EVP_DigestVerify(verify.get(), reinterpret_cast<const unsigned char*>(s.constData()),
                            static_cast<std::size_t>(s.size()), reinterpret_cast<const unsigned char*>(r.payload.constData()),
                            static_cast<std::size_t>(r.payload.size()))
            != 1)
        return ERR_clear_error(), r.error = QStringLiteral("S does not verify"), r;
    return r;
}

} // namespace qf::test
