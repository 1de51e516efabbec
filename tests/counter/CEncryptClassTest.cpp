#include "CounterCryptoSupport.h"

#include "platform/FileSaver.h"

#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <QCryptographicHash>

#include <unistd.h>

using namespace qf::test;
using qf::BioPtr;
using qf::ByteVector;
using qf::DesKey;
using qf::DesMode;
using qf::EvpMdCtxPtr;
using qf::EvpPkeyCtxPtr;
using qf::EvpPkeyPtr;

namespace {

const DesKey kTextbookKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// DER pieces, built by hand so the test does not trust the encoder it checks.
QByteArray DerLength(qsizetype size)
{
    if (size < 0x80)
        return QByteArray(1, static_cast<char>(size));
    QByteArray bytes;
    for (qsizetype left = size; left > 0; left >>= 8)
        bytes.prepend(static_cast<char>(left & 0xff));
    return QByteArray(1, static_cast<char>(0x80 | bytes.size())) + bytes;
}

QByteArray Der(char tag, const QByteArray& content)
{
    return QByteArray(1, tag) + DerLength(content.size()) + content;
}

QByteArray DerInteger(const EVP_PKEY* key, const char* parameter)
{
    BIGNUM* value = nullptr;
    EVP_PKEY_get_bn_param(key, parameter, &value);
    QByteArray bytes(BN_num_bytes(value), '\0');
    BN_bn2bin(value, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(value);
    if (static_cast<unsigned char>(bytes.front()) & 0x80)
        bytes.prepend('\0');
    return Der(0x02, bytes);
}

QByteArray RsaPublicKeyDer(const EVP_PKEY* key)
{
    return Der(0x30, DerInteger(key, OSSL_PKEY_PARAM_RSA_N) + DerInteger(key, OSSL_PKEY_PARAM_RSA_E));
}

// SubjectPublicKeyInfo with the algorithm given as its whole DER sequence.
QByteArray PublicKeyInfo(const QByteArray& algorithm, const EVP_PKEY* key)
{
    return Der(0x30, algorithm + Der(0x03, QByteArray(1, '\0') + RsaPublicKeyDer(key)));
}

const QByteArray kRsaOid = QByteArray::fromHex("06092a864886f70d010101");
const QByteArray kRsaWithoutParameters = Der(0x30, kRsaOid);
const QByteArray kRsaWithNull = Der(0x30, kRsaOid + QByteArray::fromHex("0500"));
const QByteArray kOtherAlgorithm = Der(0x30, QByteArray::fromHex("06072a8648ce380401")); // DSA

EvpPkeyPtr KeyFromFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray pem = file.readAll();
    const BioPtr bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    return EvpPkeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

// The bank's side: its private key takes the session key back out of K.
ByteVector Unwrap(EVP_PKEY* bankKey, const ByteVector& wrapped)
{
    const EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(bankKey, nullptr));
    EVP_PKEY_decrypt_init(ctx.get());
    EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING);
    std::size_t size = 0;
    EVP_PKEY_decrypt(ctx.get(), nullptr, &size, wrapped.data(), wrapped.size());
    ByteVector key(size);
    if (EVP_PKEY_decrypt(ctx.get(), key.data(), &size, wrapped.data(), wrapped.size()) != 1)
        return {};
    key.resize(size);
    return key;
}

ByteVector DesEcbDecrypt(const ByteVector& key, const ByteVector& data)
{
    DesKey desKey{};
    std::copy_n(key.begin(), std::min<std::size_t>(key.size(), 8), desKey.begin());
    ByteVector plain;
    EXPECT_TRUE(qf::DesDecrypt(qf::DesPath::LowLevel, nullptr, desKey, DesMode::Ecb, data.data(), data.size(), plain));
    return plain;
}

void WriteBankKey(const QString& path, const QByteArray& algorithm, const EVP_PKEY* bankKey)
{
    WriteBytes(path, PublicKeyInfo(algorithm, bankKey));
}

// One store certificate and a helper whose selection has run.
class SelectedHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.putCertificateFile("bank.pem", Pem({Named("ZEDEZE 王五")}));
        ASSERT_EQ(m_crypt.SelectBankCertificate(m_name), 1);
        ASSERT_TRUE(m_crypt.HasExchangeKey());
    }

    void UseSessionKey(const DesKey& key)
    {
        CEncryptOptions options = CEncryptClass::Options();
        options.sessionKeySource = [key](DesKey& out) {
            out = key;
            return true;
        };
        CEncryptClass::SetOptions(options);
        ASSERT_EQ(m_crypt.InitCrypt(), 0);
    }

    CryptoFixtureFolder m_folder;
    CEncryptClass m_crypt;
    QString m_name;
};

TEST_F(SelectedHelper, PublicKeyInfoIsTheRsaKeyWithoutAlgorithmParameters)
{
    ByteVector info;
    std::uint32_t length = 0;
    ASSERT_EQ(m_crypt.ExportPublicKeyInfo(info, length), 1);
    const EvpPkeyPtr key = KeyFromFile(m_folder.keyFile());
    ASSERT_TRUE(key);
    const QByteArray expected = PublicKeyInfo(kRsaWithoutParameters, key.get());
    EXPECT_EQ(ToBytes(info).toHex(), expected.toHex());
    EXPECT_EQ(length, 160u);
    EXPECT_TRUE(ToBytes(info).startsWith(QByteArray::fromHex("30819d300b06092a864886f70d0101010381" "8d00")));
}

TEST_F(SelectedHelper, SignatureIsPkcs1Sha1MostSignificantByteFirst)
{
    const ByteVector abc = {'a', 'b', 'c', 'x', 'y'};
    ByteVector signature;
    std::uint32_t length = 3; // only "abc" is signed
    ASSERT_EQ(m_crypt.SignData(abc, signature, length), 1);
    EXPECT_EQ(length, 128u);
    ASSERT_EQ(signature.size(), 128u);

    // The public key alone recovers the padded DigestInfo.
    const EvpPkeyPtr key = KeyFromFile(m_folder.keyFile());
    const EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    ASSERT_EQ(EVP_PKEY_verify_recover_init(ctx.get()), 1);
    ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING), 1);
    ByteVector block(128);
    std::size_t size = block.size();
    ASSERT_EQ(EVP_PKEY_verify_recover(ctx.get(), block.data(), &size, signature.data(), signature.size()), 1);
    const QByteArray digestInfo = QByteArray::fromHex("003021300906052b0e03021a05000414"
                                                      "a9993e364706816aba3e25717850c26c9cd0d89d");
    const QByteArray expected = QByteArray::fromHex("0001") + QByteArray(128 - 2 - digestInfo.size(), '\xff') + digestInfo;
    EXPECT_EQ(ToBytes(block).toHex(), expected.toHex());

    ByteVector again;
    length = 3;
    ASSERT_EQ(m_crypt.SignData(abc, again, length), 1);
    EXPECT_EQ(again, signature);

    // The check takes the signature least significant byte first.
    const ByteVector data = {'a', 'b', 'c'};
    EXPECT_EQ(m_crypt.VerifyDataSignature(data, ByteVector(signature.rbegin(), signature.rend())), 1);
    EXPECT_EQ(m_crypt.VerifyDataSignature(data, signature), 0);
    EXPECT_EQ(m_crypt.VerifyDataSignature(ByteVector{'a', 'b', 'd'}, ByteVector(signature.rbegin(), signature.rend())),
              0);

    length = 6; // more than there is
    EXPECT_EQ(m_crypt.SignData(abc, again, length), 0);
}

TEST_F(SelectedHelper, EncryptionFollowsTheModeTheCallerSets)
{
    UseSessionKey(kTextbookKey);
    const QByteArray text("Now is the time for all ");
    const auto* plain = reinterpret_cast<const unsigned char*>(text.constData());
    const struct {
        bool setEcb;
        QByteArray blocks;
    } cases[] = {
        {false, "3fa40e8a984d48150b2e73f88dc5856a70a30640cc76dd8b11b27d834a55577b"},
        {true, "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53086f9a1d74c94d4e"},
    };
    for (const auto& c : cases) {
        if (c.setEcb) {
            ASSERT_TRUE(m_crypt.SetSessionKeyMode(DesMode::Ecb));
        }
        ByteVector out;
        std::uint32_t length = static_cast<std::uint32_t>(text.size());
        ASSERT_EQ(m_crypt.EncryptData(plain, out, length), 1);
        EXPECT_EQ(length, 32u);
        EXPECT_EQ(ToBytes(out).toHex(), c.blocks);
        ASSERT_EQ(m_crypt.DecryptData(out, length), 1);
        EXPECT_EQ(ToBytes(out), text);
        EXPECT_EQ(length, 24u);
    }
    ByteVector out;
    std::uint32_t length = 0;
    ASSERT_EQ(m_crypt.EncryptData(nullptr, out, length), 1);
    EXPECT_EQ(length, 8u);
}

TEST_F(SelectedHelper, SessionKeyIsWrappedUnderAnyFormOfTheBankKey)
{
    UseSessionKey(kTextbookKey);
    const struct {
        const char* what;
        int bits;
        QByteArray algorithm;
    } cases[] = {
        {"NULL parameters", 1024, kRsaWithNull},
        {"no parameters", 2048, kRsaWithoutParameters},
        {"another algorithm", 1024, kOtherAlgorithm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EvpPkeyPtr bankKey = MakeRsaKey(c.bits);
        WriteBankKey(m_folder.pkb(), c.algorithm, bankKey.get());
        ByteVector wrapped;
        std::uint32_t length = 0;
        ASSERT_EQ(m_crypt.ExportSessionKey(wrapped, length), 1);
        EXPECT_EQ(length, static_cast<std::uint32_t>(c.bits / 8));
        EXPECT_EQ(wrapped.size(), length);
        EXPECT_EQ(Unwrap(bankKey.get(), wrapped), ByteVector(kTextbookKey.begin(), kTextbookKey.end()));
    }
}

TEST_F(SelectedHelper, NoOrDamagedBankKeyFileLeavesTheOutputAlone)
{
    const EvpPkeyPtr bankKey = MakeRsaKey(1024);
    const QByteArray good = PublicKeyInfo(kRsaWithNull, bankKey.get());
    const struct {
        const char* what;
        std::optional<QByteArray> file;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", QByteArray()},
        {"cut short", good.left(good.size() - 10)},
        {"not a key in the bit string", Der(0x30, kRsaWithNull + Der(0x03, QByteArray::fromHex("0004deadbeef")))},
        {"a folder of that name", std::nullopt},
        {"a FIFO of that name", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_folder.pkb());
        QDir().rmdir(m_folder.pkb());
        if (c.file)
            WriteBytes(m_folder.pkb(), *c.file);
        else if (std::string(c.what) == "a folder of that name")
            QDir().mkpath(m_folder.pkb());
        std::optional<ScopedFifo> fifo;
        if (std::string(c.what) == "a FIFO of that name")
            fifo.emplace(m_folder.pkb());
        ByteVector out = {7, 7};
        std::uint32_t length = 99;
        EXPECT_EQ(m_crypt.ExportSessionKey(out, length), 0);
        EXPECT_FALSE(fifo && fifo->waited());
        EXPECT_EQ(out, (ByteVector{7, 7}));
        EXPECT_EQ(length, 99u);
    }
}

TEST_F(SelectedHelper, NewSessionKeysAreOddParityAndNeverWeak)
{
    // The source offers a weak key, then one with even bytes.
    int drawn = 0;
    CEncryptOptions options = CEncryptClass::Options();
    options.sessionKeySource = [&drawn](DesKey& out) {
        out = drawn++ == 0 ? DesKey{0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe, 0x01, 0xfe}
                           : DesKey{0x02, 0x22, 0x44, 0x66, 0x88, 0xaa, 0xcc, 0xee};
        return true;
    };
    CEncryptClass::SetOptions(options);
    ASSERT_EQ(m_crypt.InitCrypt(), 0);
    EXPECT_EQ(drawn, 2);
    const EvpPkeyPtr bankKey = MakeRsaKey(1024);
    WriteBankKey(m_folder.pkb(), kRsaWithNull, bankKey.get());
    ByteVector wrapped;
    std::uint32_t length = 0;
    ASSERT_EQ(m_crypt.ExportSessionKey(wrapped, length), 1);
    EXPECT_EQ(Unwrap(bankKey.get(), wrapped), (ByteVector{0x02, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}));

    // A source that only ever gives weak keys makes no session key.
    options.sessionKeySource = [](DesKey& out) {
        out.fill(0xfe);
        return true;
    };
    CEncryptClass::SetOptions(options);
    EXPECT_EQ(m_crypt.InitCrypt(), -1);
    ByteVector out;
    length = 0;
    EXPECT_EQ(m_crypt.EncryptData(nullptr, out, length), 0);
    EXPECT_FALSE(m_crypt.SetSessionKeyMode(DesMode::Ecb));
}

TEST_F(SelectedHelper, ASealInTheCallersOrderOpensAtTheBank)
{
    const EvpPkeyPtr bankKey = MakeRsaKey(1024);
    WriteBankKey(m_folder.pkb(), kRsaWithNull, bankKey.get());
    const QByteArray payload = QStringLiteral("000001~|~6222000011112222~|~张三~|~100.00~|~\r\n").toUtf8();
    const ByteVector plain = ToVector(payload);

    struct Seal {
        QString name;
        ByteVector t, s, c, k, n;
    };
    const auto seal = [&](Seal& out) {
        CEncryptClass crypt; // the page's own instance, sharing the state
        ASSERT_EQ(crypt.CountBankCertificates(), 1);
        ASSERT_EQ(crypt.SelectBankCertificate(out.name), 1);
        ASSERT_TRUE(crypt.HasExchangeKey());
        std::uint32_t length = 0;
        ASSERT_EQ(crypt.ExportPublicKeyInfo(out.t, length), 1);
        length = static_cast<std::uint32_t>(plain.size());
        ASSERT_EQ(crypt.SignData(plain, out.s, length), 1);
        ASSERT_TRUE(crypt.SetSessionKeyMode(DesMode::Ecb));
        length = static_cast<std::uint32_t>(plain.size());
        ASSERT_EQ(crypt.EncryptData(plain.data(), out.c, length), 1);
        ASSERT_EQ(crypt.ExportSessionKey(out.k, length), 1);
        ASSERT_TRUE(crypt.SetSessionKeyMode(DesMode::Ecb));
        const QByteArray name = out.name.toUtf8();
        length = static_cast<std::uint32_t>(name.size());
        ASSERT_EQ(crypt.EncryptData(reinterpret_cast<const unsigned char*>(name.constData()), out.n, length), 1);
    };
    Seal first;
    ASSERT_NO_FATAL_FAILURE(seal(first));

    const ByteVector key = Unwrap(bankKey.get(), first.k);
    ASSERT_EQ(key.size(), 8u);
    EXPECT_EQ(DesEcbDecrypt(key, first.c), plain);
    EXPECT_EQ(QString::fromUtf8(ToBytes(DesEcbDecrypt(key, first.n))), QStringLiteral("ZEDEZE 王五"));
    DesKey asKey{};
    std::copy(key.begin(), key.end(), asKey.begin());
    DesKey withParity = asKey;
    qf::SetOddParity(withParity);
    EXPECT_EQ(asKey, withParity);

    // The bank checks S with T alone.
    const unsigned char* tData = first.t.data();
    const EvpPkeyPtr userKey(d2i_PUBKEY(nullptr, &tData, static_cast<long>(first.t.size())));
    ASSERT_TRUE(userKey);
    const EvpMdCtxPtr verify(EVP_MD_CTX_new());
    ASSERT_EQ(EVP_DigestVerifyInit(verify.get(), nullptr, EVP_sha1(), nullptr, userKey.get()), 1);
    EXPECT_EQ(EVP_DigestVerify(verify.get(), first.s.data(), first.s.size(), plain.data(), plain.size()), 1);

    // The next save selects again: same T and S, a new key.
    Seal second;
    ASSERT_NO_FATAL_FAILURE(seal(second));
    EXPECT_EQ(second.t, first.t);
    EXPECT_EQ(second.s, first.s);
    EXPECT_NE(Unwrap(bankKey.get(), second.k), key);
}

TEST(ExchangeKeyFile, MadeOncePrivateAndKeptAcrossStates)
{
    CryptoFixtureFolder folder;
    folder.putCertificateFile("bank.pem", Pem({Named("ZEDEZE")}));
    ByteVector firstInfo;
    QByteArray fileBytes;
    {
        CEncryptClass crypt;
        EXPECT_EQ(crypt.InitCrypt(), -1); // no certificate chosen
        EXPECT_FALSE(QFile::exists(folder.keyFile()));
        QString name;
        ASSERT_EQ(crypt.SelectBankCertificate(name), 1);
        std::uint32_t length = 0;
        ASSERT_EQ(crypt.ExportPublicKeyInfo(firstInfo, length), 1);
        EXPECT_EQ(ModeOf(folder.keyFile()), 0600);
        EXPECT_EQ(ModeOf(QFileInfo(folder.keyFile()).path()), 0700);
        fileBytes = ReadBytes(folder.keyFile());
        EXPECT_TRUE(fileBytes.startsWith("-----BEGIN PRIVATE KEY-----"));
        EXPECT_EQ(QDir(QFileInfo(folder.keyFile()).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    // The last instance went and took the state with it; a fresh state
    // finds the same key.
    CEncryptClass crypt;
    EXPECT_FALSE(crypt.HasExchangeKey());
    QString name;
    ASSERT_EQ(crypt.SelectBankCertificate(name), 1);
    ByteVector info;
    std::uint32_t length = 0;
    ASSERT_EQ(crypt.ExportPublicKeyInfo(info, length), 1);
    EXPECT_EQ(info, firstInfo);
    EXPECT_EQ(ReadBytes(folder.keyFile()), fileBytes);
}

// On a file system without nameless files (a stick), a key pair whose making
// was killed left a copy of its private key beside the key's place: the
// next key made removes it, and the key's folder reaches the disk with it.
TEST(ExchangeKeyFile, AKeyMadeOnAStickLeavesNoCopyOfItself)
{
    CryptoFixtureFolder folder;
    folder.putCertificateFile("bank.pem", Pem({Named("ZEDEZE")}));
    const QString keys = QFileInfo(folder.keyFile()).path();
    ASSERT_TRUE(QDir().mkpath(keys));
    ASSERT_TRUE(QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    WriteBytes(keys + QStringLiteral("/.exchange-key.pem.qf-tmp-AbCdEf"), "-----BEGIN PRIVATE KEY-----\n");
    QStringList synced;
    qf::FileSaver::SetDiskStepRecorder([&synced](qf::FileSaver::DiskStep step, const QString& what) {
        if (step == qf::FileSaver::DiskStep::FolderSynced)
            synced << what;
    });
    qf::FileSaver::ForceNamedTemporary(true);
    {
        CEncryptClass crypt;
        QString name;
        EXPECT_EQ(crypt.SelectBankCertificate(name), 1);
    }
    qf::FileSaver::ForceNamedTemporary(false);
    qf::FileSaver::SetDiskStepRecorder({});
    EXPECT_EQ(QDir(keys).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("exchange-key.pem")});
    EXPECT_EQ(ModeOf(folder.keyFile()), 0600);
    EXPECT_EQ(synced, QStringList{QFileInfo(keys).absoluteFilePath()});
}

TEST(ExchangeKeyFile, AnExposedOrBrokenKeyFileStopsInitAndIsKept)
{
    const struct {
        const char* what;
        QByteArray bytes; // empty: keep the made key
        int mode;
    } cases[] = {
        {"readable by the group", {}, 0640},
        {"readable by others", {}, 0604},
        {"writable by the group", {}, 0620},
        {"writable by others", {}, 0602},
        {"not a key", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", 0600},
        {"garbage", "\x01\x02garbage", 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CryptoFixtureFolder folder;
        folder.putCertificateFile("bank.pem", Pem({Named("ZEDEZE")}));
        CEncryptClass crypt;
        QString name;
        ASSERT_EQ(crypt.SelectBankCertificate(name), 1);
        if (!c.bytes.isEmpty())
            WriteBytes(folder.keyFile(), c.bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.keyFile()).constData(), static_cast<mode_t>(c.mode)), 0);
        const QByteArray before = ReadBytes(folder.keyFile());

        EXPECT_EQ(crypt.InitCrypt(), -1);
        EXPECT_FALSE(crypt.HasExchangeKey());
        ByteVector info;
        std::uint32_t length = 0;
        EXPECT_EQ(crypt.ExportPublicKeyInfo(info, length), 0);
        EXPECT_EQ(ReadBytes(folder.keyFile()), before);
        EXPECT_EQ(ModeOf(folder.keyFile()), c.mode);
    }
}

TEST(ExchangeKeyFile, AKeyFolderOrFileOthersControlIsNeverUsed)
{
    CryptoFixtureFolder folder;
    folder.putCertificateFile("bank.pem", Pem({Named("ZEDEZE")}));
    const QByteArray keys = QFile::encodeName(QFileInfo(folder.keyFile()).path());
    const QByteArray key = QFile::encodeName(folder.keyFile());
    const auto initFails = [] {
        CEncryptClass crypt;
        QString name;
        return crypt.SelectBankCertificate(name) == 1 && crypt.InitCrypt() == -1 && !crypt.HasExchangeKey();
    };

    // A folder others may write to: no key is made in it.
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(keys)));
    ASSERT_EQ(::chmod(keys.constData(), 0777), 0);
    EXPECT_TRUE(initFails());
    EXPECT_FALSE(QFile::exists(folder.keyFile()));
    EXPECT_EQ(ModeOf(QString::fromLocal8Bit(keys)), 0777);

    // A FIFO in the key's place is refused without waiting for a writer.
    ASSERT_EQ(::chmod(keys.constData(), 0700), 0);
    {
        const ScopedFifo fifo(folder.keyFile());
        ASSERT_TRUE(fifo.made());
        EXPECT_TRUE(initFails());
        EXPECT_FALSE(fifo.waited());
    }

    // A good key of another owner.
    {
        CEncryptClass crypt;
        QString name;
        ASSERT_EQ(crypt.SelectBankCertificate(name), 1);
        ASSERT_TRUE(crypt.HasExchangeKey());
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(key.constData(), 4242, 4242), 0);
        EXPECT_TRUE(initFails());
        ASSERT_EQ(::chown(keys.constData(), 4242, 4242), 0);
        ASSERT_EQ(::chown(key.constData(), 0, 0), 0);
        EXPECT_TRUE(initFails());
    }
}

TEST(CEncryptState, SharedByInstancesAndReleasedWithTheLastOrByReleaseAll)
{
    CryptoFixtureFolder folder;
    folder.putCertificateFile("bank.pem", Pem({Named("ZEDEZE")}));
    auto first = std::make_unique<CEncryptClass>();
    CEncryptClass second;
    QString name;
    ASSERT_EQ(first->SelectBankCertificate(name), 1);
    EXPECT_TRUE(second.HasExchangeKey());
    first.reset();
    // The other page's instance keeps the state.
    ByteVector out;
    std::uint32_t length = 0;
    EXPECT_EQ(second.EncryptData(nullptr, out, length), 1);
    length = 0;
    EXPECT_EQ(second.SignData({}, out, length), 1);

    second.ReleaseAll();
    EXPECT_FALSE(second.HasExchangeKey());
    length = 0;
    EXPECT_EQ(second.EncryptData(nullptr, out, length), 0);
    length = 0;
    EXPECT_EQ(second.SignData({}, out, length), 0);
    EXPECT_EQ(second.ExportSessionKey(out, length), 0);
    EXPECT_EQ(second.InitCrypt(), -1);
}

} // namespace
