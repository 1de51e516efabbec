#include "counter/ExchangeKeyFile.h"

#include "platform/FileSaver.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qf {

namespace {

// The key file is never encrypted: a password asked for on a terminal would
// hang a windowed program.
int NoPassword(char*, int, int, void*)
{
    return 0;
}

bool ReadAll(int fd, std::vector<char>& bytes)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            OPENSSL_cleanse(chunk, sizeof chunk);
            return false;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    OPENSSL_cleanse(chunk, sizeof chunk);
    return true;
}

bool OwnedAndNotWritableByOthers(const struct stat& info)
{
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// What the clerk is told of a key file or folder that others may reach.
QString ExposureOf(const struct stat& info, const QString& path, bool folder)
{
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1%2不属于当前用户，请改由本人所有后重试")
            .arg(folder ? QStringLiteral("密钥文件夹") : QStringLiteral("密钥文件"), path);
    return folder ? QStringLiteral("密钥文件夹%1不能允许他人写入，请将其权限改为700后重试").arg(path)
                  : QStringLiteral("密钥文件%1的权限必须为600（仅本人可读写），请修改后重试").arg(path);
}

// What the clerk is told of a link or other thing in the key's or the key
// folder's place: a link could hand the key to whoever controls where it
// points, so the real file or folder must stand there.
QString PlaceOf(const QString& path, bool folder)
{
    const QString what = folder ? QStringLiteral("密钥文件夹") : QStringLiteral("密钥文件");
    const QString mend = folder ? QStringLiteral("请在该位置放入该文件夹本身（权限700）后重试")
                                : QStringLiteral("请在该位置放入密钥文件本身（权限600）后重试");
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("%1%2是指向%3的符号链接，不能使用；%4").arg(what, path, info.symLinkTarget(), mend);
    return QStringLiteral("%1%2不是%3，不能使用；%4")
        .arg(what, path, folder ? QStringLiteral("文件夹") : QStringLiteral("普通文件"), mend);
}

bool EnsureKeyFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QFileInfo(folder).dir().mkpath(QStringLiteral(".")))
        return false;
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

// What the clerk is told of a key file that holds no key the program can
// use: moved aside, it gives way to a new key pair, whose public part every
// sealed file carries.
QString UnusableKeyOf(const QString& path, const EVP_PKEY* key)
{
    const QString mend = QStringLiteral("请将该文件移到别处后重试，程序将生成新的密钥对");
    if (!key)
        return QStringLiteral("密钥文件%1已损坏，读不出其中的私钥；%2").arg(path, mend);
    const char* type = EVP_PKEY_get0_type_name(key);
    return QStringLiteral("密钥文件%1中的私钥不是RSA密钥（%2），不能用于签名；%3")
        .arg(path, QString::fromLatin1(type ? type : "?"), mend);
}

// What the clerk is told of a key file or folder the system would not let
// the program read, make or write, with the system's reason.
QString SystemFaultOf(const QString& what, const QString& path, const QString& reason)
{
    const bool full = reason == SystemErrorText(ENOSPC) || reason == SystemErrorText(EDQUOT)
        || reason == SystemErrorText(EFBIG);
    const QString mend = full ? QStringLiteral("请腾出磁盘空间后重试")
                              : QStringLiteral("请检查该文件及其文件夹是否允许本人读写后重试");
    return QStringLiteral("%1%2（%3），%4").arg(what, path, reason, mend);
}

QString SystemFaultOf(const QString& what, const QString& path, int error)
{
    return SystemFaultOf(what, path, SystemErrorText(error));
}

} // namespace

ExchangeKeyFile::Status ExchangeKeyFile::LoadOrCreate(OSSL_LIB_CTX* context, int bits, EvpPkeyPtr& key) const
{
    m_exposure.clear();
    m_place.clear();
    // A folder that someone else owns or may write to could have its key
    // swapped or read: it is not used, and no key is written into it.
    struct stat folder {};
    const QString folderPath = QFileInfo(m_path).absolutePath();
    if (::lstat(QFile::encodeName(folderPath).constData(), &folder) == 0) {
        if (!S_ISDIR(folder.st_mode)) {
            m_place = PlaceOf(folderPath, true);
            return Status::Refused;
        }
        if (!OwnedAndNotWritableByOthers(folder)) {
            m_exposure = ExposureOf(folder, folderPath, true);
            return Status::Refused;
        }
    } else if (errno != ENOENT) {
        m_place = SystemFaultOf(QStringLiteral("无法访问密钥文件夹"), folderPath, errno);
        return Status::Failed;
    }
    // Never waits on a FIFO or device in the key's place.
    const int fd = OpenRegularFileDescriptor(m_path, O_NOFOLLOW);
    if (fd >= 0) {
        const Status status = Load(context, fd, key);
        ::close(fd);
        return status;
    }
    if (errno == ELOOP || errno == EINVAL) {
        // O_NOFOLLOW met a link, or the open met no regular file.
        m_place = PlaceOf(m_path, false);
        return Status::Refused;
    }
    if (errno != ENOENT) {
        m_place = SystemFaultOf(QStringLiteral("无法读取密钥文件"), m_path, errno);
        return Status::Failed;
    }
    return Create(context, bits, key);
}

ExchangeKeyFile::Status ExchangeKeyFile::Load(OSSL_LIB_CTX* context, int fd, EvpPkeyPtr& key) const
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_place = SystemFaultOf(QStringLiteral("无法读取密钥文件"), m_path, errno);
        return Status::Failed;
    }
    if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0 || !OwnedAndNotWritableByOthers(info)) {
        m_exposure = ExposureOf(info, m_path, false);
        return Status::Refused;
    }
    std::vector<char> bytes;
    const bool read = ReadAll(fd, bytes);
    const int readError = errno;
    EvpPkeyPtr loaded;
    if (read) {
        const BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        if (bio)
            loaded.reset(PEM_read_bio_PrivateKey_ex(bio.get(), nullptr, NoPassword, nullptr, context, nullptr));
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    ERR_clear_error();
    if (!read) {
        m_place = SystemFaultOf(QStringLiteral("无法读取密钥文件"), m_path, readError);
        return Status::Failed;
    }
    if (!loaded || !EVP_PKEY_is_a(loaded.get(), "RSA")) {
        m_place = UnusableKeyOf(m_path, loaded.get());
        return Status::Refused;
    }
    key = std::move(loaded);
    return Status::Loaded;
}

ExchangeKeyFile::Status ExchangeKeyFile::Create(OSSL_LIB_CTX* context, int bits, EvpPkeyPtr& key) const
{
    const QFileInfo target(m_path);
    if (!EnsureKeyFolder(target.absolutePath())) {
        m_place = SystemFaultOf(QStringLiteral("无法建立密钥文件夹"), target.absolutePath(), errno);
        return Status::Failed;
    }

    EvpPkeyPtr made;
    {
        const EvpPkeyCtxPtr generator(EVP_PKEY_CTX_new_from_name(context, "RSA", nullptr));
        EVP_PKEY* raw = nullptr;
        if (!generator || EVP_PKEY_keygen_init(generator.get()) != 1
            || EVP_PKEY_CTX_set_rsa_keygen_bits(generator.get(), bits) != 1
            || EVP_PKEY_generate(generator.get(), &raw) != 1)
            return Status::Failed;
        made.reset(raw);
    }

    const BioPtr pem(BIO_new(BIO_s_mem()));
    if (!pem
        || PEM_write_bio_PrivateKey_ex(pem.get(), made.get(), nullptr, nullptr, 0, nullptr, nullptr, context,
                                       nullptr)
               != 1)
        return Status::Failed;
    char* text = nullptr;
    const long size = BIO_get_mem_data(pem.get(), &text);

    // Private from the first byte, synced with its folder, and made only
    // where no key stands: a key another run made meanwhile is loaded, never
    // replaced.
    const SaveResult saved
        = FileSaver::saveNew(m_path, QByteArray::fromRawData(text, static_cast<qsizetype>(size)), 0600);
    OPENSSL_cleanse(text, static_cast<std::size_t>(size));
    FileSaver::ForgetFailure(); // told here, in the key's own words
    if (saved.exists) {
        const int existing = OpenRegularFileDescriptor(m_path, O_NOFOLLOW);
        if (existing < 0) {
            m_place = SystemFaultOf(QStringLiteral("无法读取密钥文件"), m_path, errno);
            return Status::Failed;
        }
        const Status status = Load(context, existing, key);
        ::close(existing);
        return status;
    }
    if (!saved) {
        m_place = SystemFaultOf(QStringLiteral("无法写入新的密钥文件"), m_path, saved.error);
        return Status::Failed;
    }
    key = std::move(made);
    return Status::Created;
}

} // namespace qf
