// The low-level DES routines are deprecated in OpenSSL 3; they stand in only
// where the "legacy" provider cannot be loaded, so the warnings are silenced
// in this file alone.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "counter/DesCipher.h"

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <cstring>

namespace qf {

bool DesLowLevelCrypt(const DesKey& key, DesMode mode, bool encrypt, const unsigned char* data,
                      std::size_t size, ByteVector& out)
{
    // Null data is accepted only with size 0, which encrypts to a single block of padding.
    if (data == nullptr && size != 0)
        return false;
    // Padding always adds one to eight bytes, so a valid ciphertext is a non-empty multiple of 8.
    if (!encrypt && (size == 0 || size % 8 != 0))
        return false;
    ByteVector buffer(data, data + size);
    if (encrypt) {
        // For example, size 13 gives pad 3 and three bytes of 3; size 16 gives a whole extra block
        // of 8s.
        const auto pad = static_cast<unsigned char>(8 - size % 8);
        buffer.insert(buffer.end(), pad, pad);
    }
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key.data(), sizeof keyBlock);
    DES_key_schedule schedule;
    // Neither parity nor weak keys are checked here.
    DES_set_key_unchecked(&keyBlock, &schedule);
    const int direction = encrypt ? DES_ENCRYPT : DES_DECRYPT;
    if (mode == DesMode::Ecb) {
        for (std::size_t at = 0; at < buffer.size(); at += 8) {
            auto* block = reinterpret_cast<DES_cblock*>(buffer.data() + at);
            DES_ecb_encrypt(block, block, &schedule, direction);
        }
    } else {
        DES_cblock iv = {};
        DES_ncbc_encrypt(buffer.data(), buffer.data(), static_cast<long>(buffer.size()), &schedule, &iv, direction);
    }
    OPENSSL_cleanse(&schedule, sizeof schedule);
    OPENSSL_cleanse(keyBlock, sizeof keyBlock);

    bool ok = true;
    if (!encrypt) {
        const unsigned char pad = buffer.back();
        ok = pad >= 1 && pad <= 8;
        // The last byte must be 1 to 8, and each of the last pad bytes must equal it; otherwise
        // out is left untouched and false is returned.
        for (std::size_t i = 0; ok && i < pad; ++i)
            ok = buffer[buffer.size() - 1 - i] == pad;
        if (ok)
            buffer.resize(buffer.size() - pad);
    }
    if (ok)
        out.swap(buffer);
    // After the swap, buffer holds out's former bytes; on failure it holds the decrypted text;
    // either way it is wiped.
    OPENSSL_cleanse(buffer.data(), buffer.size());
    return ok;
}

} // namespace qf
