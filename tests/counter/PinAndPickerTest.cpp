/*
 * Tests the PIN check through an external library, the fatal-error report and the certificate
 * chooser. The PIN tests point the crypto options at a test library folder whose stub returns the
 * number in QF_TEST_PIN_RESULT, so each case sets the answer through the environment. The chooser
 * test answers the modal dialog from a zero-delay timer queued before the call that opens it.
 */
#include "CounterCryptoSupport.h"

#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cerrno>
#include <cstdio>

using namespace qf::test;

namespace {

// Changes only the PIN library folder and keeps the rest of the current options.
void UsePinLibraryFolder(const QString& folder)
{
    CEncryptOptions options = CEncryptClass::Options();
    options.pinLibraryFolder = folder;
    CEncryptClass::SetOptions(options);
}

TEST(VerifyPinViaDll, TheLibraryAnswerDecides)
{
    CryptoFixtureFolder folder;
    UsePinLibraryFolder(QStringLiteral(QF_TEST_PINLIB_DIR));
    const struct {
        QByteArray answer;
        bool verified;
    } cases[] = {{"0", true}, {"2", false}, {"-100", false}};
    for (const auto& c : cases) {
        qf::ScopedScriptedPrompt prompt;
        ScopedEnv env("QF_TEST_PIN_RESULT", c.answer);
        EXPECT_EQ(VerifyPinViaDll(), c.verified) << c.answer.constData();
        EXPECT_TRUE(prompt->messages().isEmpty());
    }
}

TEST(VerifyPinViaDll, MissingLibraryOrExportSaysLoadFail)
{
    // A library without the export, a folder with no library and a relative folder name each end
    // in the same single message.
    const QString cases[] = {
        QStringLiteral(QF_TEST_PINLIB_NOEXPORT_DIR),
        QStringLiteral(QF_TEST_PINLIB_DIR "/nowhere"),
        // Relative: never searched for beyond the program's own folder.
        QStringLiteral("pinlib"),
    };
    for (const QString& libraryFolder : cases) {
        CryptoFixtureFolder folder;
        UsePinLibraryFolder(libraryFolder);
        qf::ScopedScriptedPrompt prompt;
        EXPECT_FALSE(VerifyPinViaDll()) << libraryFolder.toStdString();
        EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("Load fail")});
    }
}

TEST(ReportFatalErrorDeathTest, PrintsTheErrorInGbkAndExitsWithOne)
{
    // The threadsafe style re-runs the test binary for the death statement, so the child process
    // starts from a clean state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString report = QStringLiteral(QF_BUILD_DIR "/counter-fatal-report.txt");
    QFile::remove(report);
    // Inside the child, stdout is redirected into the report file and errno is set to 0x2a, and
    // the report must end the process with exit code 1; the parent then reads the file.
    EXPECT_EXIT(
        {
            std::freopen(QFile::encodeName(report).constData(), "w", stdout);
            errno = 0x2a;
            ReportFatalError(QStringLiteral("密钥 missing"));
        },
        ::testing::ExitedWithCode(1), "");
    // The report is GBK-encoded and shows errno in hex, so 0x2a appears as 2a.
    EXPECT_EQ(qf::AnsiCodec::decode(ReadBytes(report)),
              QStringLiteral("程序执行发生错误!\n密钥 missing\n错误代码为: 2a.\n程序终止执行!\n"));
    EXPECT_TRUE(ReadBytes(report).contains(qf::AnsiCodec::encode(QStringLiteral("程序执行发生错误"))));
}

// Answers the certificate chooser once it is shown: the row to pick, or -1
// to cancel it.
void AnswerChooser(int row)
{
    // The zero-delay timer fires from the event loop of the modal dialog that PickBankCertificate
    // opens, once that dialog is the active modal widget.
    QTimer::singleShot(0, qApp, [row] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("CertificateSelectDialog"));
        if (row < 0) {
            dialog->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
            return;
        }
        auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("certificateList"));
        list->selectRow(row);
        dialog->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
}

TEST(PickBankCertificate, ChoiceCancelOrWrongCertificate)
{
    CryptoFixtureFolder folder;
    // Row 0 is a certificate without the marker, and row 1 carries the marker but expired ten days
    // ago.
    folder.putCertificateFile("a.pem", Pem({Named("Other bank"), Named("ZEDEZE 赵六", -400, -10)}));
    const struct {
        int row;
        int result;
        QString name;
        QStringList messages;
    } cases[] = {
        {-1, 0, "unchanged", {QStringLiteral("请选择一个证书再导出代发文件")}},
        {0, 0, "unchanged", {QStringLiteral("证书选择错误,请选择澜屿银行颁发的证书,导出失败")}},
        // The user's own choice is not held to the validity period.
        {1, 1, QStringLiteral("ZEDEZE 赵六"), {}},
    };
    for (const auto& c : cases) {
        qf::ScopedScriptedPrompt prompt;
        CEncryptClass crypt;
        QString name = QStringLiteral("unchanged");
        AnswerChooser(c.row);
        EXPECT_EQ(crypt.PickBankCertificate(name), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(prompt->messages(), c.messages);
        // A successful pick leaves an exchange key, and signing succeeds only then; on cancel or a
        // wrong choice the name stays as it was.
        EXPECT_EQ(crypt.HasExchangeKey(), c.result == 1);
        qf::ByteVector signature;
        std::uint32_t length = 0;
        EXPECT_EQ(crypt.SignData({}, signature, length), c.result);
    }
}

} // namespace
