// Sealing a counter payroll batch of 10,000 rows into the ".M" file: the
// payload's UTF-8 bytes, the signature, the DES encryption, the key wrap
// under the bank's key and the Base64 records. The user key pair is made
// once before the timing; every round selects the certificate again, as
// every save does.
#include "BenchSupport.h"
#include "counter/CEncryptClass.h"
#include "counter/CounterPayrollRules.h"
#include "counter/EncryptedPayrollFile.h"
#include "platform/AppDirectory.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

constexpr int kRows = 10000;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A marked certificate valid for a year and the bank's public key.
bool PrepareFolder(const QString& folder)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    bool ok = key != nullptr && certificate != nullptr;
    if (ok) {
        X509_set_version(certificate, X509_VERSION_3);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 365L * 24 * 3600);
        const QByteArray name = QStringLiteral("ZEDEZE 柜面密楔").toUtf8();
        X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(name.constData()), -1, -1, 0);
        X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
        X509_set_pubkey(certificate, key);
        ok = X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    unsigned char* der = nullptr;
    int size = ok ? i2d_X509(certificate, &der) : 0;
    ok = ok && size > 0 && QDir().mkpath(folder + QStringLiteral("certs"))
        && WriteFile(folder + QStringLiteral("certs/bank.der"), QByteArray(reinterpret_cast<char*>(der), size));
    OPENSSL_free(der);
    der = nullptr;
    size = ok ? i2d_PUBKEY(key, &der) : 0;
    ok = ok && size > 0 && WriteFile(folder + QStringLiteral("PKB.dat"), QByteArray(reinterpret_cast<char*>(der), size));
    OPENSSL_free(der);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

QString Payload()
{
    QString text;
    for (int i = 1; i <= kRows; ++i) {
        qf::GMProxyPayrollRules::instance().AppendTxtLine(
            {QString::number(i), QStringLiteral("张三%1").arg(i), QStringLiteral("62220000%1").arg(i, 11, 10, QLatin1Char('0')),
             QStringLiteral("%1.%2").arg(i % 9000 + 1).arg(i % 100, 2, 10, QLatin1Char('0')), QString()},
            text);
        text += QStringLiteral("\r\n");
    }
    return text;
}

void BM_SealTenThousandRows(benchmark::State& state)
{
    QTemporaryDir dir;
    if (!qf::bench::FolderMade(state, dir))
        return;
    const QString folder = QDir(dir.path()).absolutePath() + QLatin1Char('/');
    qf::SetAppDirectory(folder);
    if (!PrepareFolder(folder)) {
        state.SkipWithError("could not make the certificate and the bank key");
        return;
    }
    const QString payload = Payload();
    CEncryptClass crypt;
    QString name;
    // The first selection makes the user key pair (2048 bits); not timed.
    crypt.SelectBankCertificate(name);
    QByteArray written;
    for (auto _ : state) {
        if (crypt.CountBankCertificates() != 1 || crypt.SelectBankCertificate(name) != 1) {
            state.SkipWithError("no certificate");
            break;
        }
        qf::EncryptedPayrollFile file;
        if (file.Build(crypt, payload, name) != qf::EncryptedPayrollFile::None) {
            state.SkipWithError("the file was not built");
            break;
        }
        written = file.FileBytes();
        benchmark::DoNotOptimize(written.constData());
        crypt.ReleaseAll();
    }
    state.counters["file_bytes"] = static_cast<double>(written.size());
    qf::bench::SetFloor(state, qf::bench::PageCacheReadMs(written));
}

} // namespace

BENCHMARK(BM_SealTenThousandRows)->Unit(benchmark::kMillisecond);
