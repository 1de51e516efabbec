/*
 * Checks both DES paths, the provider path through a library context and the low-level path,
 * against fixed ciphertexts, padding sizes and refused input, running each parameterised test once
 * per path. A LegacyContext built for each test supplies an OpenSSL library context with the
 * default and legacy providers loaded, and the provider case is skipped where the legacy provider
 * cannot be loaded. Separate tests check that ChooseDesPath picks the provider where legacy loads
 * and the low-level path where only the default provider is loaded, and check how SetOddParity and
 * IsWeakDesKey treat key bytes.
 */
#include "counter/DesCipher.h"

#include <gtest/gtest.h>

#include <openssl/crypto.h>
#include <openssl/provider.h>

#include <QByteArray>

using qf::ByteVector;
using qf::DesKey;
using qf::DesMode;
using qf::DesPath;

namespace qf {
// Test names and failure messages show the path by name.
static const char* DesPathName(DesPath path)
{
    return path == DesPath::Provider ? "Provider" : "LowLevel";
}

// Found by argument-dependent lookup because DesPath lives in qf, so gtest prints a failing
// parameter by its name rather than as raw bytes.
[[maybe_unused]] static void PrintTo(DesPath path, std::ostream* os)
{
    *os << DesPathName(path);
}
} // namespace qf

namespace {

// kPlain is 24 bytes, exactly three DES blocks, so padding adds a whole fourth block and each
// expected ciphertext below is 32 bytes, or 64 hex digits.
const DesKey kKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
const QByteArray kPlain("Now is the time for all ");

// A library context with the providers the helper loads.
class LegacyContext {
public:
    // The default provider is loaded before legacy into a fresh context; either load may fail and
    // leave a null pointer, which hasLegacy reports for the legacy one.
    LegacyContext()
    {
        m_context = OSSL_LIB_CTX_new();
        m_default = OSSL_PROVIDER_load(m_context, "default");
        m_legacy = OSSL_PROVIDER_load(m_context, "legacy");
    }
    // Unloads in the reverse order of loading and frees the context last, so no provider outlives
    // the context it was loaded into.
    ~LegacyContext()
    {
        if (m_legacy != nullptr)
            OSSL_PROVIDER_unload(m_legacy);
        if (m_default != nullptr)
            OSSL_PROVIDER_unload(m_default);
        OSSL_LIB_CTX_free(m_context);
    }
    // Copies would unload the same providers and free the same context twice, so copying is
    // deleted.
    LegacyContext(const LegacyContext&) = delete;
    LegacyContext& operator=(const LegacyContext&) = delete;
    OSSL_LIB_CTX* get() const { return m_context; }
    bool hasLegacy() const { return m_legacy != nullptr; }

private:
    OSSL_LIB_CTX* m_context = nullptr;
    OSSL_PROVIDER* m_default = nullptr;
    OSSL_PROVIDER* m_legacy = nullptr;
};

// Each byte becomes two lowercase hex digits, matching the expected strings and keeping failure
// output readable.
QByteArray Hex(const ByteVector& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())).toHex();
}

class DesPathTest : public ::testing::TestWithParam<DesPath> {
protected:
    void SetUp() override
    {
        // Only the provider case is skipped when legacy is missing; the low-level case still runs
        // with the same context.
        if (GetParam() == DesPath::Provider && !m_context.hasLegacy())
            GTEST_SKIP() << "the legacy provider cannot be loaded here";
    }
    // Built before SetUp and freed after the test, so each test gets its own context.
    LegacyContext m_context;
};

TEST_P(DesPathTest, KnownAnswersInEcbAndCbcWithZeroIv)
{
    const auto* data = reinterpret_cast<const unsigned char*>(kPlain.constData());
    // The ECB and CBC expectations share their first 16 hex digits: with a zero IV the first CBC
    // block equals the ECB block, and chaining changes every block after it.
    const struct {
        DesMode mode;
        QByteArray blocks;
    } cases[] = {
        {DesMode::Ecb, "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53086f9a1d74c94d4e"},
        {DesMode::Cbc, "3fa40e8a984d48150b2e73f88dc5856a70a30640cc76dd8b11b27d834a55577b"},
    };
    for (const auto& c : cases) {
        ByteVector out;
        ASSERT_TRUE(qf::DesEncrypt(GetParam(), m_context.get(), kKey, c.mode, data, kPlain.size(), out));
        EXPECT_EQ(Hex(out), c.blocks);
        ByteVector back;
        ASSERT_TRUE(qf::DesDecrypt(GetParam(), m_context.get(), kKey, c.mode, out.data(), out.size(), back));
        EXPECT_EQ(back, ByteVector(data, data + kPlain.size()));
    }
    // The path's own self test must also pass with the same context.
    EXPECT_TRUE(qf::DesSelfTest(GetParam(), m_context.get()));
}

TEST_P(DesPathTest, PaddingAlwaysAddsUpToAWholeBlock)
{
    const unsigned char data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Padding always adds 1 to 8 bytes: 0 and 7 bytes give 8, while 8 bytes give 16 because a
    // whole padding block follows, and 9 bytes give 16.
    for (const auto& [plainSize, cipherSize] : {std::pair{0, 8}, {7, 8}, {8, 16}, {9, 16}}) {
        for (const DesMode mode : {DesMode::Ecb, DesMode::Cbc}) {
            ByteVector out;
            ASSERT_TRUE(qf::DesEncrypt(GetParam(), m_context.get(), kKey, mode, data, plainSize, out));
            EXPECT_EQ(out.size(), static_cast<std::size_t>(cipherSize)) << plainSize;
            ByteVector back;
            ASSERT_TRUE(qf::DesDecrypt(GetParam(), m_context.get(), kKey, mode, out.data(), out.size(), back));
            EXPECT_EQ(back, ByteVector(data, data + plainSize));
        }
    }
}

TEST_P(DesPathTest, DecryptionRefusesBadPaddingAndPartialBlocks)
{
    ByteVector out;
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes encrypt to 16: the data block followed by a whole padding block.
    ASSERT_TRUE(qf::DesEncrypt(GetParam(), m_context.get(), kKey, DesMode::Ecb, data, 8, out));
    // The first block alone decrypts to the data, whose last byte is no padding.
    ByteVector junk(out.begin(), out.begin() + 8);
    // Starts as {42} so the last check can show that both refused decryptions leave the output
    // untouched.
    ByteVector back = {42};
    EXPECT_FALSE(qf::DesDecrypt(GetParam(), m_context.get(), kKey, DesMode::Ecb, junk.data(), junk.size(), back));
    // Seven bytes are not a whole block and must be refused before any padding check.
    EXPECT_FALSE(qf::DesDecrypt(GetParam(), m_context.get(), kKey, DesMode::Ecb, out.data(), 7, back));
    EXPECT_EQ(back, ByteVector{42});
}

// Runs every parameterised test once per path; the generator makes the instance names end in
// Provider or LowLevel.
INSTANTIATE_TEST_SUITE_P(BothPaths, DesPathTest, ::testing::Values(DesPath::Provider, DesPath::LowLevel),
                         [](const auto& info) { return std::string(qf::DesPathName(info.param)); });

TEST(DesPathChoice, ProviderWhereLegacyLoadsElseLowLevel)
{
    LegacyContext withLegacy;
    if (withLegacy.hasLegacy()) {
        EXPECT_EQ(qf::ChooseDesPath(withLegacy.get()), DesPath::Provider);
    }
    // A context with no DES at all leaves the low-level routines.
    OSSL_LIB_CTX* bare = OSSL_LIB_CTX_new();
    // Only the default provider is loaded here, so the choice falls back to the low-level path and
    // the provider self test must fail in this context.
    OSSL_PROVIDER* onlyDefault = OSSL_PROVIDER_load(bare, "default");
    EXPECT_EQ(qf::ChooseDesPath(bare), DesPath::LowLevel);
    EXPECT_FALSE(qf::DesSelfTest(DesPath::Provider, bare));
    // The provider is unloaded before its context is freed.
    OSSL_PROVIDER_unload(onlyDefault);
    OSSL_LIB_CTX_free(bare);
}

TEST(DesKeys, ParityIsOddAndWeakKeysAreKnownWhateverTheirParity)
{
    // SetOddParity fixes the low bit so each byte has an odd count of set bits: 0x00 becomes 0x01,
    // 0x03 becomes 0x02 and 0xff becomes 0xfe, while 0x01, 0x02, 0xfe, 0x80 and 0x7f already have
    // odd counts and stay.
    DesKey key = {0x00, 0x01, 0x02, 0x03, 0xfe, 0xff, 0x80, 0x7f};
    qf::SetOddParity(key);
    EXPECT_EQ(key, (DesKey{0x01, 0x01, 0x02, 0x02, 0xfe, 0xfe, 0x80, 0x7f}));

    const struct {
        DesKey key;
        bool weak;
    } cases[] = {
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, true},  // 0101... without parity
        {{0x1f, 0x1f, 0x1f, 0x1f, 0x0e, 0x0e, 0x0e, 0x0e}, true},
        {{0xe1, 0xe0, 0xe1, 0xe0, 0xf1, 0xf1, 0xf0, 0xf1}, true},  // E0E0E0E0F1F1F1F1, parity off
        {{0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe}, true},  // semi-weak
        {{0xfe, 0xe0, 0xfe, 0xe0, 0xfe, 0xf1, 0xfe, 0xf1}, true},  // semi-weak
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, false},
        {{0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02}, false},
    };
    // The cases marked as lacking parity show that weakness is judged with the parity bits
    // ignored; the last key differs from 0x01 repeated in a bit other than parity (0x02 against
    // 0x01), so it is not weak.
    for (const auto& c : cases)
        EXPECT_EQ(qf::IsWeakDesKey(c.key), c.weak) << Hex(ByteVector(c.key.begin(), c.key.end())).constData();
}

} // namespace
