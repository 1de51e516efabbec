/*
 * DES encryption and decryption over 8-byte keys in ECB or CBC mode with a zero IV, by either an
 * OpenSSL provider cipher or a low-level routine. ChooseDesPath runs a known-answer self test on
 * each path in turn and returns the first one that passes. Callers then pass that path to
 * DesEncrypt and DesDecrypt. Key helpers set odd parity and detect weak and semi-weak keys,
 * comparing with parity set.
 */
#include "counter/DesCipher.h"

#include "counter/OsslPtr.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace qf {

namespace {

bool ProviderCrypt(OSSL_LIB_CTX* context, const DesKey& key, DesMode mode, bool encrypt,
                   const unsigned char* data, std::size_t size, ByteVector& out)
{
    // EVP_CipherUpdate takes an int length, so sizes are kept well under INT32_MAX, leaving room
    // for the added padding block.
    if (context == nullptr || size > static_cast<std::size_t>(INT32_MAX - 16))
        return false;
    // fetch and CTX_new results are owned by the smart pointers, which free them on every return
    // path.
    const EvpCipherPtr cipher(EVP_CIPHER_fetch(context, mode == DesMode::Ecb ? "DES-ECB" : "DES-CBC", nullptr));
    const EvpCipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!cipher || !ctx)
        return false;
    const unsigned char zeroIv[8] = {};
    // The EVP context pads by default, so encryption adds one to eight bytes and decryption
    // removes them, failing on bad padding.
    if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), key.data(), mode == DesMode::Cbc ? zeroIv : nullptr,
                           encrypt ? 1 : 0, nullptr)
        != 1)
        return false;
    // One extra block of room: 24 input bytes encrypt to 32 output bytes.
    ByteVector result(size + 8);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), result.data(), &written, data, static_cast<int>(size)) != 1
        || EVP_CipherFinal_ex(ctx.get(), result.data() + written, &last) != 1) {
        // On failure, the partial output is wiped and `out` is left untouched.
        OPENSSL_cleanse(result.data(), result.size());
        return false;
    }
    result.resize(static_cast<std::size_t>(written + last));
    // After the swap, `result` holds the former contents of `out`, which are wiped here.
    out.swap(result);
    OPENSSL_cleanse(result.data(), result.size());
    return true;
}

bool Crypt(DesPath path, OSSL_LIB_CTX* context, const DesKey& key, DesMode mode, bool encrypt,
           const unsigned char* data, std::size_t size, ByteVector& out)
{
    // A null pointer is refused only with a nonzero size; a null, empty input goes through.
    if (data == nullptr && size != 0)
        return false;
    switch (path) {
    case DesPath::Provider:
        return ProviderCrypt(context, key, mode, encrypt, data, size, out);
    case DesPath::LowLevel:
        return DesLowLevelCrypt(key, mode, encrypt, data, size, out);
    // With no usable path, every call fails.
    case DesPath::None:
        break;
    }
    return false;
}

} // namespace

bool DesEncrypt(DesPath path, OSSL_LIB_CTX* context, const DesKey& key, DesMode mode,
                const unsigned char* data, std::size_t size, ByteVector& out)
{
    return Crypt(path, context, key, mode, true, data, size, out);
}

bool DesDecrypt(DesPath path, OSSL_LIB_CTX* context, const DesKey& key, DesMode mode,
                const unsigned char* data, std::size_t size, ByteVector& out)
{
    return Crypt(path, context, key, mode, false, data, size, out);
}

bool DesSelfTest(DesPath path, OSSL_LIB_CTX* context)
{
    // The classic DES vector: key 0123456789ABCDEF over "Now is the time for all ".
    static const DesKey key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    static const char plain[] = "Now is the time for all ";
    static const unsigned char ecb[] = {0x3f, 0xa4, 0x0e, 0x8a, 0x98, 0x4d, 0x48, 0x15, 0x6a, 0x27, 0x17, 0x87,
                                        0xab, 0x88, 0x83, 0xf9, 0x89, 0x3d, 0x51, 0xec, 0x4b, 0x56, 0x3b, 0x53};
    static const unsigned char cbc[] = {0x3f, 0xa4, 0x0e, 0x8a, 0x98, 0x4d, 0x48, 0x15, 0x0b, 0x2e, 0x73, 0xf8,
                                        0x8d, 0xc5, 0x85, 0x6a, 0x70, 0xa3, 0x06, 0x40, 0xcc, 0x76, 0xdd, 0x8b};
    const auto* data = reinterpret_cast<const unsigned char*>(plain);
    const std::size_t size = sizeof plain - 1;
    for (const auto& [mode, expected] : {std::pair{DesMode::Ecb, ecb}, std::pair{DesMode::Cbc, cbc}}) {
        ByteVector cipherText;
        ByteVector back;
        // The padding block follows the three checked blocks.
        if (!DesEncrypt(path, context, key, mode, data, size, cipherText) || cipherText.size() != size + 8
            || std::memcmp(cipherText.data(), expected, size) != 0
            || !DesDecrypt(path, context, key, mode, cipherText.data(), cipherText.size(), back)
            || back != ByteVector(data, data + size))
            return false;
    }
    return true;
}

DesPath ChooseDesPath(OSSL_LIB_CTX* context)
{
    // The provider path is tried first, with the caller's context. The low-level path takes no
    // context.
    if (DesSelfTest(DesPath::Provider, context))
        return DesPath::Provider;
    if (DesSelfTest(DesPath::LowLevel, nullptr))
        return DesPath::LowLevel;
    return DesPath::None;
}

void SetOddParity(DesKey& key)
{
    for (unsigned char& byte : key) {
        // The low bit is set so the byte has an odd number of ones. For example, 0x00 becomes
        // 0x01, while 0x23 (high part 0x22, two ones) stays 0x23.
        const auto high = static_cast<unsigned char>(byte & 0xfe);
        byte = static_cast<unsigned char>(high | ((std::popcount(high) % 2 == 0) ? 1 : 0));
    }
}

bool IsWeakDesKey(const DesKey& key)
{
    static const DesKey weak[] = {
        // weak
        {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
        {0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe},
        {0x1f, 0x1f, 0x1f, 0x1f, 0x0e, 0x0e, 0x0e, 0x0e},
        {0xe0, 0xe0, 0xe0, 0xe0, 0xf1, 0xf1, 0xf1, 0xf1},
        // semi-weak pairs
        {0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe},
        {0xfe, 0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe, 0x01},
        {0x1f, 0xe0, 0x1f, 0xe0, 0x0e, 0xf1, 0x0e, 0xf1},
        {0xe0, 0x1f, 0xe0, 0x1f, 0xf1, 0x0e, 0xf1, 0x0e},
        {0x01, 0xe0, 0x01, 0xe0, 0x01, 0xf1, 0x01, 0xf1},
        {0xe0, 0x01, 0xe0, 0x01, 0xf1, 0x01, 0xf1, 0x01},
        {0x1f, 0xfe, 0x1f, 0xfe, 0x0e, 0xfe, 0x0e, 0xfe},
        {0xfe, 0x1f, 0xfe, 0x1f, 0xfe, 0x0e, 0xfe, 0x0e},
        {0x01, 0x1f, 0x01, 0x1f, 0x01, 0x0e, 0x01, 0x0e},
        {0x1f, 0x01, 0x1f, 0x01, 0x0e, 0x01, 0x0e, 0x01},
        {0xe0, 0xfe, 0xe0, 0xfe, 0xf1, 0xfe, 0xf1, 0xfe},
        {0xfe, 0xe0, 0xfe, 0xe0, 0xfe, 0xf1, 0xfe, 0xf1},
    };
    DesKey withParity = key;
    // Parity is normalized first, so keys that differ only in their low bits still match the
    // table.
    SetOddParity(withParity);
    const bool found = std::find(std::begin(weak), std::end(weak), withParity) != std::end(weak);
    // The copy of the key is wiped before returning.
    OPENSSL_cleanse(withParity.data(), withParity.size());
    return found;
}

} // namespace qf
