#include "counter/EncryptedPayrollFile.h"

#include "counter/CEncryptClass.h"
#include "framework/PageTextFile.h"
#include "platform/Clock.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"

namespace qf {

namespace {

const QString kFilter = QStringLiteral("Encrypt Files *.M|*.M||");
const QString kExtension = QStringLiteral(".M");

QByteArray Bytes(const ByteVector& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Encrypts plain under the session key in ECB mode; the mode goes with the
// cipher fetched, so a DES that cannot be had fails here.
bool EncryptEcb(CEncryptClass& crypt, const QByteArray& plain, QByteArray& out)
{
    if (!crypt.SetSessionKeyMode(DesMode::Ecb))
        return false;
    ByteVector cipherText;
    auto length = static_cast<std::uint32_t>(plain.size());
    if (crypt.EncryptData(reinterpret_cast<const unsigned char*>(plain.constData()), cipherText, length) != 1)
        return false;
    out = Bytes(cipherText);
    return true;
}

// Frees the session key (its bytes wiped), the user's private key and the
// certificate when the save ends, however it ends.
class KeysForOneSave {
public:
    explicit KeysForOneSave(CEncryptClass& crypt) : m_crypt(crypt) {}
    ~KeysForOneSave() { m_crypt.ReleaseAll(); }
    KeysForOneSave(const KeysForOneSave&) = delete;
    KeysForOneSave& operator=(const KeysForOneSave&) = delete;

private:
    CEncryptClass& m_crypt;
};

void Tell(QWidget* parent, const QString& text)
{
    Prompt::instance().message(parent, text, AppTitle());
}

// The message of a refusal, then what the clerk can mend: the file or
// folder, and what to put there.
QString WithCause(const QString& text, const QString& cause)
{
    return cause.isEmpty() ? text : text + QStringLiteral("\n\n") + cause;
}

} // namespace

QByteArray ToBase64Line(const QByteArray& bytes)
{
    return bytes.toBase64();
}

EncryptedPayrollFile::Failure EncryptedPayrollFile::Build(CEncryptClass& crypt, const QString& payload,
                                                          const QString& certificateName)
{
    T.clear();
    K.clear();
    C.clear();
    S.clear();
    N.clear();
    const QByteArray plain = payload.toUtf8();

    ByteVector out;
    std::uint32_t length = 0;
    if (!crypt.HasExchangeKey() || crypt.ExportPublicKeyInfo(out, length) != 1)
        return PublicKey;
    T = Bytes(out);

    length = static_cast<std::uint32_t>(plain.size());
    if (crypt.SignData(ByteVector(plain.begin(), plain.end()), out, length) != 1)
        return Signature;
    S = Bytes(out);

    if (!EncryptEcb(crypt, plain, C))
        return DataEncryption;

    if (crypt.ExportSessionKey(out, length) != 1)
        return KeyWrap;
    K = Bytes(out);

    if (!EncryptEcb(crypt, certificateName.toUtf8(), N))
        return NameEncryption;
    return None;
}

QByteArray EncryptedPayrollFile::FileBytes() const
{
    QByteArray bytes;
    for (const QByteArray* record : {&T, &K, &C, &S, &N}) {
        bytes += ToBase64Line(*record);
        bytes += '\r';
    }
    return bytes;
}

int SaveEncryptedPayrollFile(QWidget* parent, CEncryptClass& crypt, const QString& payload,
                             const QString& defaultName)
{
    // The bank's USB key: exactly one valid marked certificate.
    const int certificates = crypt.CountBankCertificates();
    if (certificates > 1) {
        Tell(parent, QStringLiteral("检测到多个澜屿密楔,请拔去多余的密楔,只保留用于代发工资的密楔"));
        return 0;
    }
    const KeysForOneSave keys(crypt);
    QString name;
    // A certificate file the clerk may not read is no fault of the driver.
    if (certificates == 0 && !crypt.BankCertificateFileProblem().isEmpty()) {
        Tell(parent, crypt.BankCertificateFileProblem());
        return 0;
    }
    if (certificates == 0 || crypt.SelectBankCertificate(name) != 1) {
        Tell(parent, WithCause(QStringLiteral("读取澜屿密楔信息失败,请插入代发工资的密楔,并重新安装密楔驱动程序"),
                               crypt.BankCertificateProblem()));
        return 0;
    }

    // The overwrite question is about the ".M" file really written.
    const QString path =
        AskSavePathWithExtension(parent, defaultName + Clock::format("%Y%m%d%H%M%S"), kFilter, kExtension);
    if (path.isEmpty())
        return 0;

    EncryptedPayrollFile file;
    if (const EncryptedPayrollFile::Failure failure = file.Build(crypt, payload, name);
        failure != EncryptedPayrollFile::None) {
        // A fault of the user's key file or folder is mended by the clerk,
        // not by a driver: it is told alone, naming the file and the mend.
        if (failure == EncryptedPayrollFile::PublicKey) {
            const QString problem = !crypt.ExchangeKeyProblem().isEmpty() ? crypt.ExchangeKeyProblem()
                                                                          : crypt.ExchangeKeyPlaceProblem();
            if (!problem.isEmpty()) {
                Tell(parent, problem);
                return 0;
            }
        }
        const QString cause = failure == EncryptedPayrollFile::KeyWrap ? crypt.BankKeyProblem() : QString();
        Tell(parent, WithCause(QStringLiteral("文件加密失败%1,请重新安装密楔驱动程序").arg(static_cast<int>(failure)),
                               cause));
        return 0;
    }
    if (!FileSaver::save(path, file.FileBytes()).ok) {
        Tell(parent, SaveFailedText(QStringLiteral("保存文件失败！")));
        return 0;
    }
    Tell(parent, SavedText(QStringLiteral("导出成功")));
    return 1;
}

} // namespace qf
