/*
 * Implements the counter channel's cryptography on an OpenSSL library context of its own. Every
 * CEncryptClass instance shares one State: the first constructor makes it and the last destructor
 * deletes it. It holds the context, the chosen certificate with its store, the DES session key,
 * the user's RSA key pair and the last problem messages. SelectBankCertificate,
 * PickBankCertificate and FindSingleBankCertificate hold a certificate and call InitCrypt.
 * InitCrypt rebuilds the context, draws a fresh session key and loads or makes the key pair. The
 * sealing calls then sign, encrypt and wrap the session key under the bank's key read from
 * PKB.dat, while counting certificates leaves messages saying why none fit.
 */
#include "counter/CEncryptClass.h"

#include "counter/BankCertificateStore.h"
#include "counter/CertificateSelectDialog.h"
#include "counter/ExchangeKeyFile.h"
#include "counter/OsslPtr.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"

#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>

namespace {

// The session key in place of a key handle: its bytes and its cipher mode.
struct SessionKey {
    // The key bytes, with odd parity set and no weak key, once present is true.
    qf::DesKey bytes{};
    // wipe resets this to CBC, so each new key starts in CBC until SetSessionKeyMode changes it.
    qf::DesMode mode = qf::DesMode::Cbc;
    // EncryptData, DecryptData, ExportSessionKey and SetSessionKeyMode all refuse while this is
    // false.
    bool present = false;

    void wipe()
    {
        // OPENSSL_cleanse overwrites the bytes in a way the compiler may not drop, unlike a plain
        // fill of memory that is about to go out of use.
        OPENSSL_cleanse(bytes.data(), bytes.size());
        mode = qf::DesMode::Cbc;
        present = false;
    }
};

// A new session key is drawn again when the source gives a weak one.
constexpr int kSessionKeyAttempts = 16;

// Appends '/' only when it is missing: "/tmp/k" gives "/tmp/k/", and "/tmp/k/" stays as it is.
QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The options are read again at each call, so SetOptions takes effect at the next count or
// selection.
QString CertificateFolder()
{
    const QString folder = CEncryptClass::Options().certificateFolder;
    return folder.isEmpty() ? qf::GetAppDirectory() + QStringLiteral("certs/") : WithSlash(folder);
}

CEncryptOptions& MutableOptions()
{
    // One options object for the process, made at first use; SetOptions overwrites it and Options
    // reads it.
    static CEncryptOptions options;
    return options;
}

// The single DES routines are tried against their known answers once per
// process; the choice holds for every later library context.
std::optional<qf::DesPath>& ChosenDesPath()
{
    // Empty until the first acquireProvider that loads the default provider fills it; the shown
    // code only assigns it while it is empty.
    static std::optional<qf::DesPath> path;
    return path;
}

// An RSAPublicKey (PKCS#1) as a public key of the given context.
qf::EvpPkeyPtr DecodeRsaPublicKey(OSSL_LIB_CTX* context, const unsigned char* der, std::size_t size)
{
    EVP_PKEY* key = nullptr;
    // The decoder writes its result into key; the structure "type-specific" with type "RSA" takes
    // bare PKCS#1 RSAPublicKey DER, not a SubjectPublicKeyInfo.
    OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(&key, "DER", "type-specific", "RSA",
                                                              EVP_PKEY_PUBLIC_KEY, context, nullptr);
    if (decoder == nullptr)
        return nullptr;
    const unsigned char* data = der;
    std::size_t left = size;
    const bool decoded = OSSL_DECODER_from_data(decoder, &data, &left) == 1;
    OSSL_DECODER_CTX_free(decoder);
    // Failed decoder attempts leave entries on the thread's error queue; clearing them keeps them
    // out of a later call's error report.
    ERR_clear_error();
    if (!decoded) {
        // The decoder may have set key before failing, so it is freed here; EVP_PKEY_free accepts
        // null.
        EVP_PKEY_free(key);
        return nullptr;
    }
    return qf::EvpPkeyPtr(key);
}

// The key inside a SubjectPublicKeyInfo, whatever its algorithm identifier
// says: the bit string must hold an RSAPublicKey.
qf::EvpPkeyPtr DecodeBankKey(OSSL_LIB_CTX* context, const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Errors from this parse are cleared whatever the outcome, and only the raw bit string is used
    // afterwards.
    const qf::X509PubkeyPtr info(d2i_X509_PUBKEY(nullptr, &data, static_cast<long>(bytes.size())));
    ERR_clear_error();
    const unsigned char* bits = nullptr;
    int bitsLength = 0;
    // X509_PUBKEY_get0_param points bits into info without copying, so info must still be alive
    // while the next line decodes them.
    if (!info || X509_PUBKEY_get0_param(nullptr, &bits, &bitsLength, nullptr, info.get()) != 1)
        return nullptr;
    return DecodeRsaPublicKey(context, bits, static_cast<std::size_t>(bitsLength));
}

// The certificate folder as the clerk is told of it, and what goes there.
const QString kPutCertificates =
    QStringLiteral("请将澜屿银行颁发的证书文件（.pem、.crt、.cer或.der）放入该文件夹后重试");

// A certificate time as the clerk reads it: the local date.
QString CertificateDate(const ASN1_TIME* time)
{
    // ASN1_TIME_to_tm fills the fields as UTC and timegm turns them into epoch seconds without a
    // local offset. QDateTime then shows them in local time, so a certificate ending at 20:00 UTC
    // shows the next day in a zone eight hours ahead.
    struct tm utc {};
    // An unparsable time gives an empty date in the message rather than a failure.
    if (ASN1_TIME_to_tm(time, &utc) != 1)
        return QString();
    return QDateTime::fromSecsSinceEpoch(qint64(timegm(&utc))).toString(QStringLiteral("yyyy-MM-dd"));
}

// The certificate files of the folder the store could not take, each named
// with what is wrong and the mend; empty when there are none.
QString UnusableCertificateFiles(const QString& folder, const qf::BankCertificateStore* store)
{
    // No store means the folder could not be listed; WhyNoBankCertificate reports that case, so no
    // file list is added.
    if (store == nullptr)
        return QString();
    QStringList faults;
    for (const qf::BankCertificateStore::UnusableFile& file : store->unusableFiles()) {
        // cleanPath removes the doubled slash: "/home/u/certs/" + "/" + "a.pem" becomes
        // "/home/u/certs/a.pem" before native separators are applied.
        const QString path = QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1Char('/') + file.name));
        // A nonzero error means the open or read failed, and OpenFailureText explains it; zero
        // means the file was read but held no certificate.
        faults << (file.error != 0
                       ? QStringLiteral("无法读取证书文件%1（%2），请让该文件允许本人读取后重试")
                             .arg(path, qf::OpenFailureText(file.error))
                       : QStringLiteral("证书文件%1中没有可用的证书，请换用澜屿银行颁发的证书文件后重试").arg(path));
    }
    return faults.join(QLatin1Char('\n'));
}

// Why no bank certificate valid now was counted in the folder.
QString WhyNoBankCertificate(const QString& folder, bool existed, const qf::BankCertificateStore* store,
                             std::time_t now)
{
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // existed was taken before Open created the folder, so a freshly made folder is reported as
    // missing and new.
    if (!existed)
        return QStringLiteral("证书文件夹%1不存在（已新建该文件夹），%2").arg(shown, kPutCertificates);
    if (store == nullptr)
        return QStringLiteral("无法读取证书文件夹%1，请检查该文件夹是否允许本人读取").arg(shown);
    const auto& certificates = store->certificates();
    // Certificates without the marker are skipped; only the first marker certificate decides the
    // message.
    for (std::size_t i = 0; i < certificates.size(); ++i) {
        const X509* certificate = certificates[i].get();
        const QString name = qf::CertificateDisplayName(certificate);
        if (!qf::CarriesBankMarker(name))
            continue;
        // The first bank certificate of the store tells why it is not used.
        if (ASN1_TIME_cmp_time_t(X509_get0_notAfter(certificate), now) < 0)
            return QStringLiteral("证书文件夹%1中的澜屿银行证书“%2”（文件%3）已于%4过期，"
                                  "请将银行新颁发的证书文件放入该文件夹后重试")
                .arg(shown, name, store->fileOf(i), CertificateDate(X509_get0_notAfter(certificate)));
        // This runs only when no marker certificate is valid now, so a first marker certificate
        // that has not expired must start after now.
        return QStringLiteral("证书文件夹%1中的澜屿银行证书“%2”（文件%3）自%4起才生效，请到时再试，"
                              "或将银行颁发的有效证书文件放入该文件夹后重试")
            .arg(shown, name, store->fileOf(i), CertificateDate(X509_get0_notBefore(certificate)));
    }
    // Reached when the store holds no marker certificate at all, an empty folder included.
    return QStringLiteral("证书文件夹%1中没有澜屿银行颁发的证书，%2").arg(shown, kPutCertificates);
}

} // namespace

struct CEncryptClass::State {
    // In place of the provider handle: a library context of our own with the
    // "default" provider and, for single DES, the "legacy" one.
    OSSL_LIB_CTX* m_hProv = nullptr;
    // Both providers are loaded into m_hProv and unloaded before it is freed; legacy stays null
    // when that provider cannot be loaded.
    OSSL_PROVIDER* defaultProvider = nullptr;
    OSSL_PROVIDER* legacyProvider = nullptr;
    std::unique_ptr<qf::BankCertificateStore> m_hCertStore;
    // Holds its own reference, taken by hold; InitCrypt, SignData and VerifyDataSignature refuse
    // without it.
    qf::X509Ptr m_pCertContext;
    SessionKey m_hSessionKey;
    qf::EvpPkeyPtr m_hExchangeKey;
    // Messages of the last GetExchangeKey, CountBankCertificates and ExportSessionKey, read back
    // by the matching getters.
    QString exchangeKeyProblem;
    QString exchangeKeyPlace;
    QString certificateProblem;
    QString certificateFileProblem;
    QString bankKeyProblem;

    ~State()
    {
        releaseKeysAndProvider();
        releaseSelection();
    }

    // The session key is wiped and the key pair dropped before the providers they were made with
    // are unloaded and the context is freed.
    void releaseKeysAndProvider()
    {
        m_hSessionKey.wipe();
        m_hExchangeKey.reset();
        if (legacyProvider != nullptr)
            OSSL_PROVIDER_unload(legacyProvider);
        if (defaultProvider != nullptr)
            OSSL_PROVIDER_unload(defaultProvider);
        OSSL_LIB_CTX_free(m_hProv);
        // The nulls keep a later release or the destructor from unloading or freeing the same
        // objects twice.
        legacyProvider = defaultProvider = nullptr;
        m_hProv = nullptr;
    }

    // The key pair and session key stay until the next InitCrypt or ReleaseAll.
    void releaseSelection()
    {
        m_pCertContext.reset();
        m_hCertStore.reset();
    }

    // Expects releaseKeysAndProvider to have run first, since it overwrites the pointers without
    // freeing them. Only the default provider is required.
    bool acquireProvider()
    {
        m_hProv = OSSL_LIB_CTX_new();
        if (m_hProv == nullptr)
            return false;
        defaultProvider = OSSL_PROVIDER_load(m_hProv, "default");
        legacyProvider = OSSL_PROVIDER_load(m_hProv, "legacy");
        // A failed legacy load leaves errors queued; clearing them here lets later checks see only
        // their own errors.
        ERR_clear_error();
        if (defaultProvider == nullptr)
            return false;
        if (!ChosenDesPath())
            ChosenDesPath() = qf::ChooseDesPath(legacyProvider != nullptr ? m_hProv : nullptr);
        return true;
    }

    // Takes a reference of its own on a certificate the store owns, so the held pointer stays
    // valid even when the store is dropped first.
    bool hold(const X509* certificate, QString& name)
    {
        if (X509_up_ref(const_cast<X509*>(certificate)) != 1)
            return false;
        m_pCertContext.reset(const_cast<X509*>(certificate));
        name = qf::CertificateDisplayName(certificate);
        return true;
    }
};

// s_state is null while no instance exists, so the methods need a live instance.
CEncryptClass::State* CEncryptClass::s_state = nullptr;
int CEncryptClass::s_instances = 0;

QString CEncryptClass::ExchangeKeyPath()
{
    // A set keyFolder gets a slash added: "/tmp/k" gives "/tmp/k/exchange-key.pem"; an empty one
    // uses keys/ under the private key directory.
    const QString folder = CEncryptClass::Options().keyFolder;
    return (folder.isEmpty() ? qf::PrivateKeyDirectory() + QStringLiteral("keys/") : WithSlash(folder))
        + QStringLiteral("exchange-key.pem");
}

CEncryptClass::CEncryptClass()
{
    // The first instance makes the state and later ones share it.
    if (s_instances++ == 0)
        s_state = new State;
    // Nothing is chosen yet, so this does nothing but say so.
    InitCrypt();
}

CEncryptClass::~CEncryptClass()
{
    // Only the last instance frees the state, which wipes the session key and frees the context.
    if (--s_instances == 0) {
        delete s_state;
        s_state = nullptr;
    }
}

void CEncryptClass::SetOptions(const CEncryptOptions& options)
{
    // Takes effect at the next call that reads the folders, key length or key source; keys already
    // held are kept.
    MutableOptions() = options;
}

const CEncryptOptions& CEncryptClass::Options()
{
    return MutableOptions();
}

int CEncryptClass::CountBankCertificates()
{
    const QString folder = CertificateFolder();
    // Taken before Open, which makes a missing folder, so WhyNoBankCertificate can tell a new
    // folder from an empty one.
    const bool existed = !qf::NothingAt(folder);
    const auto store = qf::BankCertificateStore::Open(folder);
    // One time serves every certificate, so the count and the messages agree.
    const std::time_t now = std::time(nullptr);
    const int count = !store ? 0
                             : static_cast<int>(std::count_if(
                                   store->certificates().begin(), store->certificates().end(),
                                   [now](const qf::X509Ptr& certificate) {
                                       return qf::CarriesBankMarker(qf::CertificateDisplayName(certificate.get()))
                                           && qf::CertificateValidAt(certificate.get(), now);
                                   }));
    // Every count sets both messages: empty when a certificate was found, filled otherwise; they
    // stay until the next count.
    s_state->certificateProblem = count == 0 ? WhyNoBankCertificate(folder, existed, store.get(), now) : QString();
    s_state->certificateFileProblem = count == 0 ? UnusableCertificateFiles(folder, store.get()) : QString();
    return count;
}

int CEncryptClass::SelectBankCertificate(QString& name)
{
    // Any earlier selection is dropped first and the store opened anew, so files added since are
    // seen; on failure nothing stays held.
    s_state->releaseSelection();
    s_state->m_hCertStore = qf::BankCertificateStore::Open(CertificateFolder());
    if (!s_state->m_hCertStore)
        return 0;
    // The certificate counted is the one taken: an expired one before it in
    // the store never gives its name to the file.
    const std::time_t now = std::time(nullptr);
    for (const qf::X509Ptr& certificate : s_state->m_hCertStore->certificates()) {
        if (qf::CarriesBankMarker(qf::CertificateDisplayName(certificate.get()))
            && qf::CertificateValidAt(certificate.get(), now)) {
            // A failed up-ref stops the search instead of trying the next certificate.
            if (!s_state->hold(certificate.get(), name))
                break;
            // InitCrypt's result is not passed on: 1 means only that a certificate is held, and
            // whether keys exist shows in HasExchangeKey and the sealing calls.
            InitCrypt();
            return 1;
        }
    }
    s_state->releaseSelection();
    return 0;
}

int CEncryptClass::InitCrypt()
{
    // Without a held certificate, the keys and context already there are left untouched.
    if (!s_state->m_pCertContext)
        return -1;
    // Everything from the last init is released, so each call draws a new session key and reloads
    // the key pair.
    s_state->releaseKeysAndProvider();
    if (!s_state->acquireProvider())
        return -1;
    // Both are tried: a sealing caller then stops at the step that lacks its
    // key (no DES at the encryption, no user key at the public key).
    const bool sessionKey = GenerateSessionKey() == 1;
    const bool exchangeKey = GetExchangeKey() == 1;
    return sessionKey && exchangeKey ? 0 : -1;
}

int CEncryptClass::GenerateSessionKey()
{
    // A missing context or an unusable DES path, including none chosen yet, gives 0 without
    // touching the held key.
    if (s_state->m_hProv == nullptr || ChosenDesPath().value_or(qf::DesPath::None) == qf::DesPath::None)
        return 0;
    const auto& source = Options().sessionKeySource;
    SessionKey key;
    // Up to kSessionKeyAttempts draws: a failed draw stops at once, and sixteen weak keys in a row
    // also give 0.
    for (int attempt = 0; attempt < kSessionKeyAttempts; ++attempt) {
        const bool drawn = source ? source(key.bytes)
                                  : RAND_bytes_ex(s_state->m_hProv, key.bytes.data(), key.bytes.size(), 0) == 1;
        if (!drawn)
            break;
        // Weak DES keys are listed with odd parity, so parity is set before the test.
        qf::SetOddParity(key.bytes);
        if (!qf::IsWeakDesKey(key.bytes)) {
            key.present = true;
            break;
        }
    }
    if (!key.present) {
        key.wipe();
        return 0;
    }
    // The old key is wiped before it is overwritten and the local copy after, so the bytes remain
    // only in the state.
    s_state->m_hSessionKey.wipe();
    s_state->m_hSessionKey = key;
    key.wipe();
    return 1;
}

int CEncryptClass::GetExchangeKey()
{
    // Cleared first so that the messages describe only this call.
    s_state->exchangeKeyProblem.clear();
    s_state->exchangeKeyPlace.clear();
    if (s_state->m_hProv == nullptr)
        return 0;
    qf::EvpPkeyPtr key;
    const qf::ExchangeKeyFile file(ExchangeKeyPath());
    const auto status = file.LoadOrCreate(s_state->m_hProv, Options().exchangeKeyBits, key);
    // Kept whatever the status, so a refusal can explain itself.
    s_state->exchangeKeyProblem = file.ExposureMessage();
    s_state->exchangeKeyPlace = file.PlaceMessage();
    // Only a loaded or newly created key is taken; any other status leaves the held key as it was.
    if (status != qf::ExchangeKeyFile::Status::Loaded && status != qf::ExchangeKeyFile::Status::Created)
        return 0;
    s_state->m_hExchangeKey = std::move(key);
    return 1;
}

int CEncryptClass::ExportPublicKeyInfo(qf::ByteVector& out, std::uint32_t& length)
{
    // out and length change only on success.
    if (!s_state->m_hExchangeKey)
        return 0;
    // i2d_PUBKEY would write a NULL as the algorithm's parameters; the bank
    // reads the form without them, so the structure is put together here.
    unsigned char* rsaPublicKey = nullptr;
    const int rsaLength = i2d_PublicKey(s_state->m_hExchangeKey.get(), &rsaPublicKey);
    if (rsaLength <= 0)
        return 0;
    qf::X509PubkeyPtr info(X509_PUBKEY_new());
    // set0 hands rsaPublicKey to info when it succeeds, so it is freed here only when this step
    // fails; V_ASN1_UNDEF leaves the parameters absent.
    if (!info
        || X509_PUBKEY_set0_param(info.get(), OBJ_nid2obj(NID_rsaEncryption), V_ASN1_UNDEF, nullptr, rsaPublicKey,
                                  rsaLength)
               != 1) {
        OPENSSL_free(rsaPublicKey);
        return 0;
    }
    unsigned char* der = nullptr;
    const int derLength = i2d_X509_PUBKEY(info.get(), &der);
    if (derLength <= 0)
        return 0;
    out.assign(der, der + derLength);
    OPENSSL_free(der);
    length = static_cast<std::uint32_t>(derLength);
    return 1;
}

int CEncryptClass::SignData(qf::ByteVector data, qf::ByteVector& signature, std::uint32_t& length)
{
    // Needs a held certificate, the key pair and a length no greater than the size of data.
    if (!s_state->m_pCertContext || !s_state->m_hExchangeKey || length > data.size())
        return 0;
    const qf::EvpMdCtxPtr digest(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyContext = nullptr;
    std::size_t size = 0;
    // The first EVP_DigestSign, with a null buffer, only reports the maximum size; the second
    // signs into a buffer of that size.
    if (!digest
        || EVP_DigestSignInit_ex(digest.get(), &keyContext, "SHA1", s_state->m_hProv, nullptr,
                                 s_state->m_hExchangeKey.get(), nullptr)
               != 1
        || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1
        || EVP_DigestSign(digest.get(), nullptr, &size, data.data(), length) != 1)
        return 0;
    qf::ByteVector result(size);
    if (EVP_DigestSign(digest.get(), result.data(), &size, data.data(), length) != 1)
        return 0;
    // The real call may report fewer bytes, hence the resize before the swap.
    result.resize(size);
    signature.swap(result);
    length = static_cast<std::uint32_t>(size);
    return 1;
}

int CEncryptClass::EncryptData(const unsigned char* plain, qf::ByteVector& out, std::uint32_t& length)
{
    const SessionKey& key = s_state->m_hSessionKey;
    if (!key.present)
        return 0;
    qf::ByteVector cipherText;
    // The DES path is set whenever present is true, since GenerateSessionKey sets present only
    // after checking it; out stays unchanged on failure.
    if (!qf::DesEncrypt(*ChosenDesPath(), s_state->m_hProv, key.bytes, key.mode, plain, length, cipherText))
        return 0;
    out.swap(cipherText);
    length = static_cast<std::uint32_t>(out.size());
    return 1;
}

int CEncryptClass::ExportSessionKey(qf::ByteVector& out, std::uint32_t& length)
{
    // Cleared at entry, so a message never outlives the call that set it.
    s_state->bankKeyProblem.clear();
    const SessionKey& key = s_state->m_hSessionKey;
    if (!key.present)
        return 0;
    // The bank's key comes with the bank's papers, not with the program:
    // the clerk is told where it belongs.
    const QString folder = QDir::cleanPath(qf::GetAppDirectory());
    // PKB.dat is read at each call from the application directory, not from the key or certificate
    // folders.
    const QString path = folder + QStringLiteral("/PKB.dat");
    QFile file(path);
    if (!file.exists()) {
        s_state->bankKeyProblem =
            QStringLiteral("找不到银行公钥文件%1，请将银行提供的PKB.dat放入数据文件夹%2后重试").arg(path, folder);
        return 0;
    }
    // Sets the unreadable message with the text for the given error and yields 0 for the caller to
    // return.
    const auto unreadable = [&](int error) {
        s_state->bankKeyProblem = QStringLiteral("无法读取银行公钥文件%1（%2），请将银行提供的PKB.dat放入数据文件夹%3后重试")
                                      .arg(path, qf::OpenFailureText(error), folder);
        return 0;
    };
    if (!qf::OpenRegularFile(file))
        return unreadable(errno);
    const QByteArray bytes = file.readAll();
    // A read error from QFile carries no errno, so EIO stands for it in the message.
    if (file.error() != QFileDevice::NoError)
        return unreadable(EIO);
    // Any algorithm identifier is accepted as long as the bit string holds an RSA key.
    const qf::EvpPkeyPtr bankKey = DecodeBankKey(s_state->m_hProv, bytes);
    if (!bankKey) {
        s_state->bankKeyProblem =
            QStringLiteral("银行公钥文件%1不是有效的银行公钥，请换用银行提供的PKB.dat后重试").arg(path);
        return 0;
    }
    const qf::EvpPkeyCtxPtr wrap(EVP_PKEY_CTX_new_from_pkey(s_state->m_hProv, bankKey.get(), nullptr));
    std::size_t size = 0;
    // As in SignData, the first encrypt with a null buffer reports the output size; failures from
    // here on leave bankKeyProblem empty.
    if (!wrap || EVP_PKEY_encrypt_init(wrap.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(wrap.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_encrypt(wrap.get(), nullptr, &size, key.bytes.data(), key.bytes.size()) != 1)
        return 0;
    qf::ByteVector wrapped(size);
    if (EVP_PKEY_encrypt(wrap.get(), wrapped.data(), &size, key.bytes.data(), key.bytes.size()) != 1)
        return 0;
    wrapped.resize(size);
    out.swap(wrapped);
    length = static_cast<std::uint32_t>(size);
    return 1;
}

bool CEncryptClass::SetSessionKeyMode(qf::DesMode mode)
{
    // The mode can only be set once a key has been drawn, and the next InitCrypt resets it to CBC.
    if (!s_state->m_hSessionKey.present)
        return false;
    s_state->m_hSessionKey.mode = mode;
    return true;
}

bool CEncryptClass::HasExchangeKey() const
{
    return static_cast<bool>(s_state->m_hExchangeKey);
}

QString CEncryptClass::ExchangeKeyProblem() const
{
    return s_state->exchangeKeyProblem;
}

QString CEncryptClass::ExchangeKeyPlaceProblem() const
{
    return s_state->exchangeKeyPlace;
}

QString CEncryptClass::BankCertificateProblem() const
{
    return s_state->certificateProblem;
}

QString CEncryptClass::BankCertificateFileProblem() const
{
    return s_state->certificateFileProblem;
}

QString CEncryptClass::BankKeyProblem() const
{
    return s_state->bankKeyProblem;
}

int CEncryptClass::DecryptData(qf::ByteVector& data, std::uint32_t& length)
{
    const SessionKey& key = s_state->m_hSessionKey;
    // Refuses a length past the buffer; data and length are replaced only on success.
    if (!key.present || length > data.size())
        return 0;
    qf::ByteVector plain;
    if (!qf::DesDecrypt(*ChosenDesPath(), s_state->m_hProv, key.bytes, key.mode, data.data(), length, plain))
        return 0;
    data.swap(plain);
    length = static_cast<std::uint32_t>(data.size());
    return 1;
}

int CEncryptClass::VerifyDataSignature(const qf::ByteVector& data, const qf::ByteVector& signature)
{
    // The key pair comes through ExportPublicKeyInfo, which gives 0 without it.
    if (!s_state->m_pCertContext)
        return 0;
    // Checked with the public part alone, as the bank would hold it.
    qf::ByteVector publicInfo;
    std::uint32_t infoLength = 0;
    if (ExportPublicKeyInfo(publicInfo, infoLength) != 1)
        return 0;
    const unsigned char* infoData = publicInfo.data();
    // Reads the parameterless SubjectPublicKeyInfo back into a public-only key of the same
    // context.
    const qf::EvpPkeyPtr publicKey(d2i_PUBKEY_ex(nullptr, &infoData, infoLength, s_state->m_hProv, nullptr));
    if (!publicKey)
        return 0;
    // The signature comes least significant byte first.
    const qf::ByteVector bigEndian(signature.rbegin(), signature.rend());
    const qf::EvpMdCtxPtr digest(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyContext = nullptr;
    const bool verified = digest
        && EVP_DigestVerifyInit_ex(digest.get(), &keyContext, "SHA1", s_state->m_hProv, nullptr, publicKey.get(),
                                   nullptr)
            == 1
        && EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) == 1
        && EVP_DigestVerify(digest.get(), bigEndian.data(), bigEndian.size(), data.data(), data.size()) == 1;
    // A failed check leaves errors queued; clearing them keeps them out of later calls.
    ERR_clear_error();
    return verified ? 1 : 0;
}

int CEncryptClass::PickBankCertificate(QString& name)
{
    s_state->releaseSelection();
    s_state->m_hCertStore = qf::BankCertificateStore::Open(CertificateFolder());
    if (!s_state->m_hCertStore)
        return 0;
    // Pointers into the store, which stays held while the dialog runs, so the dialog's index maps
    // straight back to a certificate.
    std::vector<const X509*> shown;
    for (const qf::X509Ptr& certificate : s_state->m_hCertStore->certificates())
        shown.push_back(certificate.get());
    int chosen = -1;
    {
        // Scoped so the dialog is gone before any message box appears.
        qf::CertificateSelectDialog dialog(shown);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.chosenIndex();
    }
    // Anything but an accepted dialog with a non-negative index counts as no choice.
    if (chosen < 0) {
        qf::Prompt::instance().message(nullptr, QStringLiteral("请选择一个证书再导出代发文件"));
        s_state->releaseSelection();
        return 0;
    }
    const X509* certificate = shown[static_cast<std::size_t>(chosen)];
    // Every certificate is offered, so the marker is checked only after the choice.
    if (!qf::CarriesBankMarker(qf::CertificateDisplayName(certificate))) {
        qf::Prompt::instance().message(nullptr, QStringLiteral("证书选择错误,请选择澜屿银行颁发的证书,导出失败"));
        s_state->releaseSelection();
        return 0;
    }
    if (!s_state->hold(certificate, name)) {
        s_state->releaseSelection();
        return 0;
    }
    // As in SelectBankCertificate, InitCrypt's result is not passed on.
    InitCrypt();
    return 1;
}

int CEncryptClass::FindSingleBankCertificate(QString& name)
{
    // Also sets both certificate problem messages, as any count does.
    const int count = CountBankCertificates();
    if (count == 0)
        return 0;
    if (count > 1) {
        name = QStringLiteral("KEY Count > 1");
        return 0;
    }
    // The mended selection says 0 when it finds nothing, so pass that on.
    return SelectBankCertificate(name) == 1 ? 1 : 0;
}

void CEncryptClass::ReleaseAll()
{
    // The state stays alive for other instances; a later InitCrypt needs a new selection first.
    s_state->releaseKeysAndProvider();
    s_state->releaseSelection();
}
