#pragma once

#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <vector>

namespace qf {

using ByteVector = std::vector<unsigned char>;
using DesKey = std::array<unsigned char, 8>;

// The cipher mode of the session key; CBC always starts from a zero IV.
enum class DesMode { Cbc, Ecb };

// Which routines do single DES: the "legacy" provider of a library context,
// or libcrypto's low-level routines where that provider cannot be loaded.
enum class DesPath { None, Provider, LowLevel };

// A whole message with PKCS#5 padding, as one final piece. The context is
// used by the provider path only.
bool DesEncrypt(DesPath path, OSSL_LIB_CTX* context, const DesKey& key, DesMode mode,
                const unsigned char* data, std::size_t size, ByteVector& out);
bool DesDecrypt(DesPath path, OSSL_LIB_CTX* context, const DesKey& key, DesMode mode,
                const unsigned char* data, std::size_t size, ByteVector& out);

// The low-level routines (their own file: they are deprecated in OpenSSL 3).
bool DesLowLevelCrypt(const DesKey& key, DesMode mode, bool encrypt, const unsigned char* data,
                      std::size_t size, ByteVector& out);

// Known-answer test of one path (a standard DES vector in ECB and CBC).
bool DesSelfTest(DesPath path, OSSL_LIB_CTX* context);
// The provider path when it passes its known-answer test, else the low-level
// one when that passes, else None.
DesPath ChooseDesPath(OSSL_LIB_CTX* context);

// Sets the low bit of every byte so that each has an odd number of ones.
void SetOddParity(DesKey& key);
// The four weak and twelve semi-weak keys (compared with parity set).
bool IsWeakDesKey(const DesKey& key);

} // namespace qf
