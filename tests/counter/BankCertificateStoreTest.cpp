#include "CounterCryptoSupport.h"

#include "counter/BankCertificateStore.h"

#include <gtest/gtest.h>


using namespace qf::test;

namespace {

struct StoreFile {
    QString name;
    QByteArray bytes;
};

struct StoreCase {
    const char* what;
    std::vector<StoreFile> files;
    int count;
    int selected;     // SelectBankCertificate's result
    QString name;     // the name it gives ("unchanged" when it finds none)
};

const QString kUnchanged = QStringLiteral("unchanged");
const QString kLong = QStringLiteral("ZEDEZE ") + QString(140, QChar(u'长'));

std::vector<StoreCase> StoreCases()
{
    return {
        {"no certificate", {}, 0, 0, kUnchanged},
        {"one valid", {{"a.pem", Pem({Named("ZEDEZE 张三")})}}, 1, 1, "ZEDEZE 张三"},
        {"two valid", {{"a.pem", Pem({Named("ZEDEZE one")})}, {"b.crt", Der(Named("ZEDEZE two"))}}, 2, 1,
         "ZEDEZE one"},
        {"expired sorts before valid",
         {{"a.pem", Pem({Named("ZEDEZE old", -400, -10)})}, {"b.der", Der(Named("ZEDEZE new"))}}, 1, 1,
         "ZEDEZE new"},
        {"not yet valid", {{"a.cer", Pem({Named("ZEDEZE later", 10, 400)})}}, 0, 0, kUnchanged},
        {"marker in lower case", {{"a.pem", Pem({Named("zedeze user")})}}, 0, 0, kUnchanged},
        {"marker in OU beside a CN",
         {{"a.pem", Pem({CertificateParams{{{"OU", "ZEDEZE"}, {"CN", "Li Si"}}, -1, 365, {}}})}}, 0, 0, kUnchanged},
        {"marker in OU without a CN", {{"a.pem", Pem({CertificateParams{{{"O", "Org"}, {"OU", "ZEDEZE unit"}}, -1, 365, {}}})}}, 1, 1,
         "ZEDEZE unit"},
        {"marker only in the e-mail alternative name",
         {{"a.pem", Pem({CertificateParams{{{"C", "CN"}}, -1, 365, "ZEDEZE@bank.test"}})}}, 1, 1, "ZEDEZE@bank.test"},
        {"marker past the 127th unit", {{"a.pem", Pem({Named(QString(127, QChar(u'x')) + "ZEDEZE")})}}, 0, 0,
         kUnchanged},
        {"long name cut to 127 units", {{"a.pem", Pem({Named(kLong)})}}, 1, 1, kLong.left(127)},
        {"two in one PEM, order kept", {{"a.pem", Pem({Named("ZEDEZE first"), Named("ZEDEZE second")})}}, 2, 1,
         "ZEDEZE first"},
        {"stray files are passed over",
         {{"0.pem", "not a certificate"}, {"1.txt", Pem({Named("ZEDEZE txt")})}, {"2.pem", Pem({Named("ZEDEZE ok")})}},
         1, 1, "ZEDEZE ok"},
    };
}

TEST(BankCertificates, CountAndSelectionOverTheStore)
{
    for (const StoreCase& c : StoreCases()) {
        SCOPED_TRACE(c.what);
        CryptoFixtureFolder folder;
        for (const StoreFile& file : c.files)
            folder.putCertificateFile(file.name, file.bytes);
        CEncryptClass crypt;
        EXPECT_EQ(crypt.CountBankCertificates(), c.count);
        QString name = kUnchanged;
        EXPECT_EQ(crypt.SelectBankCertificate(name), c.selected);
        EXPECT_EQ(name, c.name);
        // A selection makes the keys; none leaves nothing to work with.
        EXPECT_EQ(crypt.HasExchangeKey(), c.selected == 1);
        EXPECT_EQ(crypt.InitCrypt(), c.selected == 1 ? 0 : -1);
    }
}

TEST(BankCertificates, FindSingleTellsNoneFromSeveral)
{
    const struct {
        std::vector<CertificateParams> certificates;
        int result;
        QString name;
    } cases[] = {
        {{}, 0, kUnchanged},
        {{Named("ZEDEZE only"), Named("ZEDEZE old", -30, -1)}, 1, "ZEDEZE only"},
        {{Named("ZEDEZE one"), Named("ZEDEZE two")}, 0, "KEY Count > 1"},
    };
    for (const auto& c : cases) {
        CryptoFixtureFolder folder;
        if (!c.certificates.empty())
            folder.putCertificateFile("store.pem", Pem(c.certificates));
        CEncryptClass crypt;
        QString name = kUnchanged;
        EXPECT_EQ(crypt.FindSingleBankCertificate(name), c.result);
        EXPECT_EQ(name, c.name);
    }
}

TEST(BankCertificates, StoreFolderIsMadePrivateAndAFileInItsPlaceFails)
{
    CryptoFixtureFolder folder;
    CEncryptClass crypt;
    EXPECT_EQ(crypt.CountBankCertificates(), 0);
    EXPECT_EQ(ModeOf(folder.certs()), 0700);

    QDir(folder.certs()).removeRecursively();
    WriteBytes(QDir::cleanPath(folder.certs()), Pem({Named("ZEDEZE x")}));
    QString name = kUnchanged;
    EXPECT_EQ(crypt.SelectBankCertificate(name), 0);
    EXPECT_EQ(name, kUnchanged);
}

TEST(BankCertificates, ASelectionReplacesTheEarlierOne)
{
    CryptoFixtureFolder folder;
    folder.putCertificateFile("a.pem", Pem({Named("ZEDEZE first")}));
    CEncryptClass crypt;
    QString name;
    ASSERT_EQ(crypt.SelectBankCertificate(name), 1);
    QFile::remove(folder.certs() + "a.pem");
    folder.putCertificateFile("b.pem", Pem({Named("ZEDEZE second")}));
    ASSERT_EQ(crypt.SelectBankCertificate(name), 1);
    EXPECT_EQ(name, "ZEDEZE second");
    // Nothing left in the store: the earlier certificate is gone too.
    QFile::remove(folder.certs() + "b.pem");
    EXPECT_EQ(crypt.SelectBankCertificate(name), 0);
    qf::ByteVector signature;
    std::uint32_t length = 0;
    EXPECT_EQ(crypt.SignData({}, signature, length), 0);
}

} // namespace
