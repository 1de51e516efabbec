// The sealed ".M" file saved through its own routine: the certificate gate,
// the names, each failure that the helper's settings can bring about, and
// the records as the bank reads them.
#include "counter/EncryptedPayrollFile.h"

#include "BankSideReader.h"
#include "CounterCryptoSupport.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <openssl/ec.h>

#include <QDateTime>
#include <QDir>

#include <optional>

using namespace qf::test;
using Kind = qf::ScriptedPrompt::Kind;

namespace {

// kNoKey opens every certificate refusal below, kManyKeys is the refusal for more than one valid
// certificate, and kDone is the single message of a successful save.
const QString kNoKey = QStringLiteral("读取澜屿密楔信息失败,请插入代发工资的密楔,并重新安装密楔驱动程序");
const QString kManyKeys = QStringLiteral("检测到多个澜屿密楔,请拔去多余的密楔,只保留用于代发工资的密楔");
const QString kDone = QStringLiteral("导出成功");
// The plain text to be sealed; the bank-side reading must return exactly its UTF-8 bytes.
const QString kPayload = QStringLiteral("000001~|~张三~|~6222000011112222~|~12.00~|~~|~\r\n");

// Each test gets a fresh fixture folder with the bank's public key written as PKB.dat, a scripted
// prompt that records every dialog, and a fixed clock so proposed file names can be predicted.
class EncryptedPayrollFileSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed time makes the proposed name end in 20240315103005, as FileDialogAndNames
        // checks.
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        WriteBytes(folder.pkb(), BankKeyFile(bankKey.get()));
    }
    // Restores the real clock so later tests are not affected.
    void TearDown() override { qf::Clock::reset(); }

    // Output files are placed next to PKB.dat, so the checks for leftover temporary files only
    // have to list that one folder.
    QString Path(const QString& name) const { return QFileInfo(folder.pkb()).dir().filePath(name); }
    // Clears the recorded calls, then queues the file the save dialog returns; an empty name
    // queues nothing, which cancels the dialog. Returns the save routine's 1 or 0.
    int Save(const QString& chosen)
    {
        prompt->clear();
        if (!chosen.isEmpty())
            prompt->pushFile(Path(chosen));
        return qf::SaveEncryptedPayrollFile(nullptr, crypt, kPayload, QStringLiteral("行内代发工资(加密)-"));
    }

    CryptoFixtureFolder folder;
    qf::ScopedScriptedPrompt prompt;
    CEncryptClass crypt;
    // The bank's RSA key pair: its public half becomes PKB.dat, and ReadAsBank uses the private
    // half to read the saved file back.
    qf::EvpPkeyPtr bankKey = MakeRsaKey(1024);
};

TEST_F(EncryptedPayrollFileSave, CertificateGate)
{
    // Each refusal names the certificate folder, the certificate and what
    // to put there, after the page's own words.
    const QString certs = QDir::cleanPath(folder.certs());
    const QString put = QStringLiteral("请将澜屿银行颁发的证书文件（.pem、.crt、.cer或.der）放入该文件夹后重试");
    const QString noneThere = kNoKey + QStringLiteral("\n\n证书文件夹%1中没有澜屿银行颁发的证书，%2").arg(certs, put);
    // Certificate validity is set in days from now, so dates are worked out from now and formatted
    // the way the refusals print them.
    const auto day = [](int days) {
        return QDateTime::currentDateTime().addDays(days).date().toString(QStringLiteral("yyyy-MM-dd"));
    };
    const struct {
        const char* what;
        std::vector<std::pair<QString, std::vector<CertificateParams>>> files;
        QString refusal; // empty: saved
        QString name;    // the name in N when saved
    } cases[] = {
        {"no certificate folder", {}, kNoKey + QStringLiteral("\n\n证书文件夹%1不存在（已新建该文件夹），%2").arg(certs, put), {}},
        {"only expired",
         {{"a.pem", {Named(QStringLiteral("ZEDEZE 旧"), -30, -1)}}},
         kNoKey
             + QStringLiteral("\n\n证书文件夹%1中的澜屿银行证书“ZEDEZE 旧”（文件a.pem）已于%2过期，"
                              "请将银行新颁发的证书文件放入该文件夹后重试")
                   .arg(certs, day(-1)),
         {}},
        {"marker in lower case", {{"a.pem", {Named(QStringLiteral("zedeze 甲"))}}}, noneThere, {}},
        {"not valid yet",
         {{"a.pem", {Named(QStringLiteral("ZEDEZE 新"), 2, 30)}}},
         kNoKey
             + QStringLiteral("\n\n证书文件夹%1中的澜屿银行证书“ZEDEZE 新”（文件a.pem）自%2起才生效，请到时再试，"
                              "或将银行颁发的有效证书文件放入该文件夹后重试")
                   .arg(certs, day(2)),
         {}},
        {"two valid", {{"a.pem", {Named(QStringLiteral("ZEDEZE 甲")), Named(QStringLiteral("ZEDEZE 乙"))}}}, kManyKeys, {}},
        {"an expired one sorting first",
         {{"a.pem", {Named(QStringLiteral("ZEDEZE 过期"), -30, -1)}}, {"b.pem", {Named(QStringLiteral("ZEDEZE 有效"))}}},
         {},
         QStringLiteral("ZEDEZE 有效")},
    };
    // Each case starts with no certificate folder and no output file, which is why the first case,
    // with no files, meets the missing-folder refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder.certs()).removeRecursively();
        QFile::remove(Path(QStringLiteral("out.M")));
        for (const auto& [file, certificates] : c.files)
            folder.putCertificateFile(file, Pem(certificates));
        const int result = Save(QStringLiteral("out.M"));
        // A refusal returns 0 with exactly one OK box captioned with the app title, and no file is
        // written; since that box is the only call, the gate runs before the file dialog.
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(prompt->calls().size(), 1) << "no dialog";
            EXPECT_EQ(prompt->calls().at(0).text, c.refusal);
            EXPECT_EQ(prompt->calls().at(0).caption, qf::AppTitle());
            EXPECT_EQ(prompt->calls().at(0).buttons, qf::Prompt::Buttons::Ok);
            EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.M"))));
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(prompt->messages(), QStringList{kDone});
        // The saved file must decrypt with the bank key, and its N record carries the chosen
        // certificate's name, so an expired certificate in a file that sorts first is passed over
        // for the valid one.
        const BankReading read = ReadAsBank(ReadBytes(Path(QStringLiteral("out.M"))), bankKey.get());
        ASSERT_EQ(read.error, QString());
        EXPECT_EQ(read.name, c.name);
        EXPECT_EQ(read.payload, kPayload.toUtf8());
    }
}

// A certificate file the store cannot take is named with the mend, where no
// other file holds the bank's certificate; no driver is at fault.
TEST_F(EncryptedPayrollFileSave, ACertificateFileThatCannotBeTakenIsNamed)
{
    const QString file = QDir::cleanPath(folder.certs() + QStringLiteral("bank.pem"));
    const struct {
        const char* what;
        QByteArray bytes;
        int mode;
        QString message;
    } cases[] = {
        {"unreadable", Pem({Named(QStringLiteral("ZEDEZE"))}), 0000,
         QStringLiteral("无法读取证书文件%1（没有权限），请让该文件允许本人读取后重试").arg(file)},
        {"holding no certificate", "not a certificate", 0600,
         QStringLiteral("证书文件%1中没有可用的证书，请换用澜屿银行颁发的证书文件后重试").arg(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder.certs()).removeRecursively();
        folder.putCertificateFile(QStringLiteral("bank.pem"), c.bytes);
        // Mode 0000 makes the file unreadable; 0600 leaves it readable, so the second case fails
        // on its content rather than its rights.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(c.mode)), 0);
        const NoRootFileRights plainUser;
        // Where this user can still open a file with mode 0000, the unreadable case cannot be
        // shown and the test is skipped.
        if (c.mode == 0 && QFile(file).open(QIODevice::ReadOnly))
            GTEST_SKIP() << "the file stays readable to this user";
        EXPECT_EQ(Save(QStringLiteral("out.M")), 0);
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.M"))));
    }
}

TEST_F(EncryptedPayrollFileSave, FileDialogAndNames)
{
    folder.putCertificateFile("bank.pem", Pem({Named(QStringLiteral("ZEDEZE"))}));
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"x.m", "x.m.M"}, {"x.M", "x.M"}, {"y", "y.M"}, {"z.M.txt", "z.M.txt"}};
    // The M extension is added only when the chosen name does not already end in .M, compared
    // case-sensitively: x.m becomes x.m.M, y becomes y.M, and z.M.txt is kept as chosen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        ASSERT_EQ(Save(QString::fromLatin1(c.chosen)), 1);
        EXPECT_TRUE(QFile::exists(Path(QString::fromLatin1(c.written))));
        // The save dialog is the first call; it proposes the prefix followed by the fixed clock's
        // time, with the .M filter and an overwrite prompt.
        const qf::ScriptedPrompt::Call& dialog = prompt->calls().at(0);
        EXPECT_EQ(dialog.kind, Kind::SaveFile);
        EXPECT_EQ(dialog.proposedName, QStringLiteral("行内代发工资(加密)-20240315103005"));
        EXPECT_EQ(dialog.filter, QStringLiteral("Encrypt Files *.M|*.M||"));
        EXPECT_EQ(dialog.defaultExtension, QStringLiteral("M"));
        EXPECT_TRUE(dialog.overwritePrompt);
    }
    // Cancelled: nothing more is said or written.
    EXPECT_EQ(Save(QString()), 0);
    // Only the dialog was recorded, so a cancel shows no message.
    EXPECT_EQ(prompt->calls().size(), 1);
}

// Each failure leaves no file, and a file of the chosen name as it was.
TEST_F(EncryptedPayrollFileSave, FailuresWriteNothing)
{
    folder.putCertificateFile("bank.pem", Pem({Named(QStringLiteral("ZEDEZE"))}));
    // An older file of the chosen name that must survive every failed save byte for byte.
    const QByteArray before("the file saved before");
    const QString keys = QFileInfo(folder.keyFile()).path();
    const QString moveAside = QStringLiteral("请将该文件移到别处后重试，程序将生成新的密钥对");
    // Writes the key as unencrypted PEM with mode 600, so that only the key's content can be at
    // fault in the cases that use it.
    const auto putKey = [&](const EVP_PKEY* key) {
        QDir().mkpath(keys);
        const qf::BioPtr bio(BIO_new(BIO_s_mem()));
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        WriteBytes(folder.keyFile(), QByteArray(data, size));
        ::chmod(QFile::encodeName(folder.keyFile()).constData(), 0600);
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        QString message;
        const char* chosen;
        qint64 room = -1; // bytes a file may take during the save; -1: any
    } cases[] = {
        {"user key file readable by others",
         [&] {
             QDir().mkpath(QFileInfo(folder.keyFile()).path());
             const qf::BioPtr bio(BIO_new(BIO_s_mem()));
             PEM_write_bio_PrivateKey(bio.get(), MakeRsaKey(1024).get(), nullptr, nullptr, 0, nullptr, nullptr);
             char* data = nullptr;
             const long size = BIO_get_mem_data(bio.get(), &data);
             WriteBytes(folder.keyFile(), QByteArray(data, size));
             ::chmod(QFile::encodeName(folder.keyFile()).constData(), 0644);
         },
         // The refusal names the file and how to mend it, never a driver.
         QStringLiteral("密钥文件%1的权限必须为600（仅本人可读写），请修改后重试").arg(folder.keyFile()), "old.M"},
        {"user key folder writable by others",
         [&] {
             // Mode 0777 lets others write to the key folder, which the save refuses.
             QDir().mkpath(QFileInfo(folder.keyFile()).path());
             ::chmod(QFile::encodeName(QFileInfo(folder.keyFile()).path()).constData(), 0777);
         },
         QStringLiteral("密钥文件夹%1不能允许他人写入，请将其权限改为700后重试").arg(QFileInfo(folder.keyFile()).path()),
         "old.M"},
        {"no DES key to be had",
         [] {
             // A session key source that always fails stops DES key creation; the loop resets it
             // after each case.
             CEncryptOptions options = CEncryptClass::Options();
             options.sessionKeySource = [](qf::DesKey&) { return false; };
             CEncryptClass::SetOptions(options);
         },
         QStringLiteral("文件加密失败3,请重新安装密楔驱动程序"), "old.M"},
        // The refusals that name the file to mend follow the page's words.
        {"no PKB.dat", [&] { QFile::remove(folder.pkb()); },
         QStringLiteral("文件加密失败4,请重新安装密楔驱动程序\n\n找不到银行公钥文件%1，请将银行提供的PKB.dat放入数据文件夹%2后重试")
             .arg(folder.pkb(), QFileInfo(folder.pkb()).path()),
         "old.M"},
        {"PKB.dat holds no key", [&] { WriteBytes(folder.pkb(), "not a key"); },
         QStringLiteral("文件加密失败4,请重新安装密楔驱动程序\n\n银行公钥文件%1不是有效的银行公钥，请换用银行提供的PKB.dat后重试")
             .arg(folder.pkb()),
         "old.M"},
        {"a folder in PKB.dat's place", [&] {
             // A folder stands where PKB.dat should be, so reading fails because it is not a
             // regular file.
             QFile::remove(folder.pkb());
             QDir().mkpath(folder.pkb());
         },
         QStringLiteral("文件加密失败4,请重新安装密楔驱动程序\n\n无法读取银行公钥文件%1（不是普通文件），请将银行提供的PKB.dat放入数据文件夹%2后重试")
             .arg(folder.pkb(), QFileInfo(folder.pkb()).path()),
         "old.M"},
        // A fault of the user's key file is told alone, naming the file and
        // the mend: no driver is at fault.
        {"user key file a link",
         [&] {
             // The link's target does not need to exist: the link itself is refused.
             QDir().mkpath(QFileInfo(folder.keyFile()).path());
             QFile::link(Path(QStringLiteral("elsewhere.pem")), folder.keyFile());
         },
         QStringLiteral("密钥文件%1是指向%2的符号链接，不能使用；"
                        "请在该位置放入密钥文件本身（权限600）后重试")
             .arg(folder.keyFile(), Path(QStringLiteral("elsewhere.pem"))),
         "old.M"},
        {"user key folder a link",
         [&] {
             // The key folder is replaced by a link to a real folder; it is refused even though
             // its target is a folder.
             QDir().mkpath(Path(QStringLiteral("realkeys")));
             QDir(QFileInfo(folder.keyFile()).path()).removeRecursively();
             QFile::link(Path(QStringLiteral("realkeys")), QFileInfo(folder.keyFile()).path());
         },
         QStringLiteral("密钥文件夹%1是指向%2的符号链接，不能使用；"
                        "请在该位置放入该文件夹本身（权限700）后重试")
             .arg(QFileInfo(folder.keyFile()).path(), Path(QStringLiteral("realkeys"))),
         "old.M"},
        {"user key file damaged",
         [&] {
             // Cutting the PEM to its first 200 bytes leaves a file that no longer yields a
             // private key.
             putKey(MakeRsaKey(1024).get());
             WriteBytes(folder.keyFile(), ReadBytes(folder.keyFile()).left(200));
         },
         QStringLiteral("密钥文件%1已损坏，读不出其中的私钥；%2").arg(folder.keyFile(), moveAside), "old.M"},
        {"user key not RSA",
         [&] { putKey(qf::EvpPkeyPtr(EVP_EC_gen("P-256")).get()); },
         QStringLiteral("密钥文件%1中的私钥不是RSA密钥（EC），不能用于签名；%2").arg(folder.keyFile(), moveAside),
         "old.M"},
        {"no room for the new key pair", [] {},
         QStringLiteral("无法写入新的密钥文件%1（文件过大），请腾出磁盘空间后重试").arg(folder.keyFile()), "old.M", 64},
        {"a folder that cannot be written", [&] { WriteBytes(Path(QStringLiteral("plain")), "a file, no folder"); },
         QStringLiteral("保存文件失败！\n\n无法保存文件%1：路径中有一项不是文件夹").arg(Path(QStringLiteral("plain/new.M"))),
         "plain/new.M"},
    };
    // Each case rewrites old.M and keeps PKB.dat's bytes before arranging, so the restore at the
    // end of the loop can put them back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path(QStringLiteral("old.M")), before);
        const QByteArray pkb = ReadBytes(folder.pkb());
        c.arrange();
        {
            // When room is set, a DiskFull object exists only around the save call; leaving the
            // block destroys it before the files are read back.
            std::optional<DiskFull> full;
            if (c.room >= 0)
                full.emplace(c.room);
            EXPECT_EQ(Save(QString::fromLatin1(c.chosen)), 0);
        }
        EXPECT_EQ(prompt->messages(), QStringList{c.message});
        // The last call is the failure message box, which must carry the app title.
        EXPECT_EQ(prompt->calls().last().caption, qf::AppTitle());
        EXPECT_EQ(ReadBytes(Path(QStringLiteral("old.M"))), before);
        // No case may leave plain/new.M behind, including the case that chose it while plain was a
        // regular file.
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("plain/new.M"))));
        // A name in the key folder containing .exchange-key would be a temporary key file left
        // behind by the failed save.
        EXPECT_EQ(QDir(keys).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".exchange-key")),
                  QStringList())
            << "no temporary key file left";
        // Only old.M may match *.M* next to PKB.dat, so any temporary output file left behind
        // would show up here.
        EXPECT_EQ(QFileInfo(folder.pkb()).dir().entryList({QStringLiteral("*.M*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("old.M")})
            << "no temporary file left";
        // Put back what the case took away.
        QFile::remove(folder.keyFile());
        // Removes a link standing where the key folder was; on a real folder QFile::remove fails
        // and leaves it in place.
        QFile::remove(QFileInfo(folder.keyFile()).path()); // a link in the folder's place
        // Clears a folder left in PKB.dat's place before PKB.dat is written again below.
        QDir(folder.pkb()).removeRecursively();
        // Puts the key folder back to 700 after the case that made it writable by others.
        if (QFileInfo(QFileInfo(folder.keyFile()).path()).isDir())
            ::chmod(QFile::encodeName(QFileInfo(folder.keyFile()).path()).constData(), 0700);
        QFile::remove(Path(QStringLiteral("plain")));
        WriteBytes(folder.pkb(), pkb);
        // Clears the failing session key source so later cases, and the final save, use the
        // default one.
        CEncryptOptions options = CEncryptClass::Options();
        options.sessionKeySource = nullptr;
        CEncryptClass::SetOptions(options);
    }
    // With everything back the same file is written.
    EXPECT_EQ(Save(QStringLiteral("old.M")), 1);
    EXPECT_EQ(ReadAsBank(ReadBytes(Path(QStringLiteral("old.M"))), bankKey.get()).error, QString());
}

TEST_F(EncryptedPayrollFileSave, KeysLiveForOneSave)
{
    folder.putCertificateFile("bank.pem", Pem({Named(QStringLiteral("ZEDEZE"))}));
    // Both a completed save and a cancelled one must leave the crypt object holding no exchange
    // key and no session key.
    for (const char* chosen : {"first.M", ""}) {
        SCOPED_TRACE(chosen);
        Save(QString::fromLatin1(chosen));
        EXPECT_FALSE(crypt.HasExchangeKey()) << "the user's private key is freed";
        qf::ByteVector out;
        std::uint32_t length = 0;
        // With no session key left, both encryption and export of the session key return 0.
        EXPECT_EQ(crypt.EncryptData(nullptr, out, length), 0) << "no session key is left";
        EXPECT_EQ(crypt.ExportSessionKey(out, length), 0);
    }
}

TEST(EncryptedPayrollFile, RecordsAreBase64LinesEndedByOneCr)
{
    // Empty input gives empty output, and padding '=' characters are kept.
    EXPECT_EQ(qf::ToBase64Line(QByteArray()), QByteArray());
    EXPECT_EQ(qf::ToBase64Line("f"), QByteArray("Zg=="));
    EXPECT_EQ(qf::ToBase64Line("foob"), QByteArray("Zm9vYg=="));
    const QByteArray long_(200, '\xff');
    // 200 bytes of 0xff are 66 whole groups of three, giving 264 '/', and the last two bytes give
    // "//8=", so the result is 266 '/' then "8=" with no line break.
    EXPECT_EQ(qf::ToBase64Line(long_), QByteArray(266, '/') + "8=") << "one line, however long";

    // FileBytes writes T, K, C, S and N in that order, each as one Base64 line ended by a single
    // CR; the empty C gives an empty line, so two CRs meet.
    qf::EncryptedPayrollFile file;
    file.T = "t";
    file.K = "kk";
    file.C = QByteArray();
    file.S = "sss";
    file.N = long_;
    EXPECT_EQ(file.FileBytes(), "dA==\ra2s=\r\rc3Nz\r" + qf::ToBase64Line(long_) + "\r");
}

} // namespace
