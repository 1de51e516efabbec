/*
 * Tests the two table import commands end to end. OnTableImportCommand opens a file-input dialog
 * modally; a zero-delay timer queued beforehand drives that dialog. The picked file is checked,
 * converted to GBK when needed and written over the table file in the program's system folder, and
 * the RefTableLoader reloads it. The scripted prompt supplies the picked file and the answers and
 * records every message, so the tests compare the messages, the bytes of the table files and the
 * loaded tables before and after. Hooks on the loader and the worker hold the import at set points
 * to test the progress box and cancelling.
 */
#include "TableChooserTestSupport.h"

#include "framework/CProgressDlg.h"
#include "framework/ReadFileLine.h"
#include "framework/WorkerProgress.h"
#include "platform/ManualResetEvent.h"
#include "refdata/CFileInputDlg.h"
#include "refdata/TableImport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>

using qf::RefTable;
using qf::RefTableLoader;
using qf::test::ChooserDriver;

namespace {

// The refusal shown when 确定 is pressed before a path has been picked with 浏览.
const QString kBadPath = QStringLiteral("路径不合法，请使用浏览选择导入文件！");

void Click(QWidget* dialog, const char* id)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// What each import command works on.
struct Command {
    int id;
    const char* dialogClass;
    QString target;      // in the program folder
    QString oldFixture;  // installed first
    QString newFixture;  // picked
    QString succeeded;
    QString failed;
};

// 32788 imports the bank table and 32882 the member-code table; the tests below take [0] as bank
// and [1] as member.
const Command kCommands[] = {
    {32788, "CFileInputDlg", "system/roleid.txt", "choosers-bank/roleid.txt", "choosers-bank/roleid-import.txt",
     "导入联行号文件成功", "导入联行号文件失败"},
    {32882, "CFileNewInputDlg", "system/vipcode.txt", "refdata/vipcode.txt", "choosers-bank/vipcode-import.txt",
     "导入供应链会员代码文件成功", "导入供应链会员代码文件失败"},
};

class TableImportTest : public qf::test::TableChooserTest {
protected:
    // Runs the command; `drive` works the import dialog while it runs modally.
    void runCommand(int command, const std::function<void(CTableFileInputDlg*)>& drive)
    {
        // The timer is queued before the command runs, so it fires inside the modal dialog's own
        // event loop. Afterwards, driven tells whether the dialog was ever reached, and waiting
        // for the loader lets a reload started by the import finish before the checks.
        bool driven = false;
        QTimer::singleShot(0, [&] {
            // If no modal dialog is up, the ASSERT returns only from this lambda; driven stays
            // false and the check after the command fails.
            auto* dialog = qobject_cast<CTableFileInputDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            driven = true;
            drive(dialog);
            // Whatever happened, the dialog ends.
            if (dialog->isVisible())
                dialog->reject();
        });
        EXPECT_TRUE(qf::OnTableImportCommand(command, &m_view));
        EXPECT_TRUE(driven);
        ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
    }

    // Picks the file with 浏览 and presses 确定.
    void importFile(int command, const QString& path)
    {
        // Queues the path that the next open-file prompt returns; 1409 is 浏览 and 1 is 确定.
        m_prompt->pushFile(path);
        runCommand(command, [](CTableFileInputDlg* dialog) {
            Click(dialog, "1409");
            Click(dialog, "1");
        });
    }

    // Passed to each command as its window.
    QWidget m_view;
};

} // namespace

TEST_F(TableImportTest, TheTwoDialogsAcceptOnlyAPathPickedWithBrowse)
{
    CFileInputDlg bank;
    CFileNewInputDlg member;
    EXPECT_EQ(bank.windowTitle(), QStringLiteral("支付系统行号表导入"));
    EXPECT_EQ(member.windowTitle(), QStringLiteral("供应链会员代码表导入"));
    EXPECT_EQ(bank.TemplateId(), 397);
    EXPECT_EQ(member.TemplateId(), 421);
    EXPECT_EQ(bank.findChild<QLabel*>(QStringLiteral("staticTip"))->text(),
              QStringLiteral("温馨提示：请在澜屿银行官网首页的下载中心\r\n下载《跨行行名行号信息》后导入。"));
    EXPECT_EQ(member.findChild<QLabel*>(QStringLiteral("staticTip")), nullptr);

    // The same steps run on both dialogs through their common base class.
    for (CTableFileInputDlg* dlg : {static_cast<CTableFileInputDlg*>(&bank), static_cast<CTableFileInputDlg*>(&member)}) {
        SCOPED_TRACE(dlg->objectName().toStdString());
        m_prompt->clear();
        // open() shows the dialog window-modally and returns at once, so the test can click in it
        // without a nested loop of its own.
        dlg->open();
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("1407"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("staticPath"))->text(), QStringLiteral("文件路径"));

        // 确定 before 浏览 is refused, and the path box takes no typing (nor
        // a paste): the dialog stays.
        Click(dlg, "1");
        EXPECT_TRUE(edit->isReadOnly());
        edit->setFocus();
        // The box is read-only, so neither the typed text nor the pasted text gets in.
        QTest::keyClicks(edit, QStringLiteral("/tmp/typed.txt"));
        QApplication::clipboard()->setText(QStringLiteral("/tmp/pasted.txt"));
        QTest::keySequence(edit, QKeySequence::Paste);
        EXPECT_EQ(edit->text(), QString());
        Click(dlg, "1");
        // The two presses of 确定, one before and one after the typing, give two refusals.
        EXPECT_EQ(m_prompt->messages(), (QStringList{kBadPath, kBadPath}));
        EXPECT_EQ(m_prompt->calls().at(0).caption, QStringLiteral("QuillfastTool"));
        EXPECT_TRUE(dlg->isVisible());

        // 浏览 cancelled keeps nothing.
        Click(dlg, "1409");
        // The open-file prompt is the third call; with no file queued after the clear it returns
        // nothing, so the path stays empty.
        EXPECT_TRUE(dlg->GetFilePath().isEmpty());
        ASSERT_EQ(m_prompt->calls().size(), 3);
        EXPECT_EQ(m_prompt->calls().at(2).kind, qf::ScriptedPrompt::Kind::OpenFile);
        EXPECT_EQ(m_prompt->calls().at(2).filter, QStringLiteral("Text Files (*.txt)|*.txt||"));

        m_prompt->pushFile(QStringLiteral("/data/picked.txt"));
        Click(dlg, "1409");
        EXPECT_EQ(edit->text(), QStringLiteral("/data/picked.txt"));
        // Editing at the end of the path changes nothing, because the box is read-only.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("x"));
        EXPECT_EQ(edit->text(), QStringLiteral("/data/picked.txt")) << "the box shows what is imported";
        Click(dlg, "1");
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->GetFilePath(), QStringLiteral("/data/picked.txt"));
    }
}

TEST_F(TableImportTest, AnImportCopiesTheFileByteForByteAndTheChooserListsTheNewRows)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.id);
        installFixture(c.oldFixture, c.target);
        // The loader runs on the old fixture and is waited on, so the import replaces a table that
        // is already loaded.
        qf::StartTableLoader();
        ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
        m_prompt->clear();

        importFile(c.id, qf::test::FixturePath(c.newFixture));
        EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(c.target)), qf::test::ReadBytes(qf::test::FixturePath(c.newFixture)));
        ASSERT_EQ(m_prompt->messages(), QStringList{c.succeeded});
        EXPECT_EQ(m_prompt->calls().last().caption, QStringLiteral("提示"));
    }

    // With the kind filter "0", 1412 lists the bank rows of the imported file; one row is
    // expected.
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg bank;
    ChooserDriver bankUi(bank);
    bank.open();
    bankUi.click("1412");
    EXPECT_EQ(bankUi.rows(), QStringList{"777700000001|新行号表测试银行"});

    CVipCodeChooseDlg member;
    ChooserDriver memberUi(member);
    member.open();
    memberUi.click("1412");
    EXPECT_EQ(memberUi.rows(), (QStringList{"N002|又一会员公司", "N001|新会员公司"}));
}

TEST_F(TableImportTest, CancelAMissingOrUnreadableFileChangeNothing)
{
    const QDir folder(m_app->path());
    // A directory named like a text file, so a name ending in .txt is not enough to pass.
    ASSERT_TRUE(folder.mkpath(QStringLiteral("adirectory.txt")));
    // Read, a FIFO would wait for a writer that never comes.
    const qf::test::ScopedFifo fifo(folder.filePath(QStringLiteral("afifo.txt")));
    ASSERT_TRUE(fifo.made());
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.id);
        installFixture(c.oldFixture, c.target);
        qf::StartTableLoader();
        ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
        const QByteArray before = qf::test::ReadBytes(m_app->filePath(c.target));

        m_prompt->clear();
        // 2 is the dialog's cancel button; the objectName check shows which dialog class each
        // command opens.
        runCommand(c.id, [&c](CTableFileInputDlg* dialog) {
            EXPECT_EQ(dialog->objectName(), QLatin1String(c.dialogClass));
            Click(dialog, "2");
        });
        EXPECT_TRUE(m_prompt->calls().isEmpty()) << "a cancelled import says nothing";
        EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(c.target)), before);

        // The reason after the failure line: a path that does not exist, or one that is not a
        // regular file.
        const std::pair<QString, QString> refusals[] = {
            {QStringLiteral("missing.txt"), QStringLiteral("文件或文件夹不存在")},
            {QStringLiteral("adirectory.txt"), QStringLiteral("不是普通文件")},
            {QStringLiteral("afifo.txt"), QStringLiteral("不是普通文件")},
        };
        for (const auto& [name, why] : refusals) {
            const QString picked = m_app->filePath(name);
            SCOPED_TRACE(picked.toStdString());
            m_prompt->clear();
            importFile(c.id, picked);
            EXPECT_EQ(m_prompt->messages(), QStringList{c.failed + QLatin1Char('\n') + why});
            EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(c.target)), before);
            // After the bank setup the system folder holds roleid.txt alone; the member pass adds
            // vipcode.txt, hence 1 or 2 files.
            EXPECT_EQ(QDir(m_app->filePath(QStringLiteral("system"))).entryList(QDir::Files).size(),
                      c.id == 32788 ? 1 : 2)
                << "no temporary file is left behind";
        }
    }
    // No reader ever blocked on the FIFO, so it was refused for its kind before anything was read
    // from it.
    EXPECT_FALSE(fifo.waited());
    // The old tables stay loaded.
    EXPECT_FALSE(BankTable().isEmpty());
    EXPECT_FALSE(MemberCodeTable().isEmpty());
}

// A file that is no table of its kind is refused naming its first bad line
// (counted as an editor counts, blank lines too); the old file and the
// loaded table stay, and nothing says success.
TEST_F(TableImportTest, AFileThatIsNoTableOfItsKindIsRefusedAndTheOldTableStays)
{
    // Encodes text into the form the tables are kept in.
    const auto gbk = [](const QString& text) { return qf::AnsiCodec::encode(text); };
    const QString bankLines = QStringLiteral("0|777700000001|新行号表测试银行|777700000001\r\n"
                                             "1|777700000002|新行号表测试支行|777700000002\r\n");
    const QString memberLines = QStringLiteral("会员代码|会员名称\r\nN001|新会员公司\r\nN002|又一会员公司\r\n");
    const QByteArray html = "<!DOCTYPE html>\r\n<html><body>404 Not Found</body></html>\r\n";
    const QByteArray cardBins = "622200,1234\r\n622201,5678\r\n";
    // Takes the expected text from the decoder itself, so the test checks only that the message
    // names the given line as the first in the other encoding, not its whole wording.
    const auto mixed = [](const QByteArray& bytes, int line) {
        const QString told = qf::ImportLineReader::UndecidedEncodingMessage(qf::DecideTextEncoding(bytes));
        EXPECT_TRUE(told.startsWith(QStringLiteral("第%1行与前面的行编码不同").arg(line))) << told.toStdString();
        return told;
    };
    struct Case {
        const char* name;
        QByteArray bank;   // picked for 32788
        QString bankWhy;   // after the failure line
        QByteArray member; // picked for 32882
        QString memberWhy;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), "文件为空", QByteArray(), "文件为空"},
        {"blank lines and a header only", "\r\n\n", "文件为空", gbk(QStringLiteral("会员代码|会员名称\r\n\r\n")),
         "文件为空"},
        {"an HTML page", html, "第1行格式不正确", html, "第2行格式不正确"},
        {"a malformed line after a blank one",
         gbk(bankLines + QStringLiteral("\r\n0|77770000000X|坏行号银行|777700000003\r\n") + bankLines),
         "第4行格式不正确",
         gbk(QStringLiteral("会员代码|会员名称\r\nN001|新会员公司\r\n\r\nN003 没有名称\r\nN002|又一会员公司\r\n")),
         "第4行格式不正确"},
        {"a card-BIN table", cardBins, "第1行格式不正确", cardBins, "第2行格式不正确"},
        {"a UTF-8 line holding what GBK cannot write", bankLines.toUtf8() + "0|777700000009|\xF0\x9F\x98\x80\r\n",
         "第3行含有无法保存的字符“\xF0\x9F\x98\x80”(U+1F600)", memberLines.toUtf8() + "N9|\xF0\xA0\x80\x80\r\n",
         "第4行含有无法保存的字符“\xF0\xA0\x80\x80”(U+20000)"},
        // Lines of both kinds: the first of the other kind, shown both ways.
        {"a UTF-8 line, then a GBK line", bankLines.toUtf8() + gbk(bankLines),
         mixed(bankLines.toUtf8() + gbk(bankLines), 3),
         memberLines.toUtf8() + gbk(QStringLiteral("N3|第三会员公司\r\n")),
         mixed(memberLines.toUtf8() + gbk(QStringLiteral("N3|第三会员公司\r\n")), 4)},
        {"neither GBK nor UTF-8", "0|777700000001|\xD5\xC5\xFF|1\r\n", "第1行不是GBK编码的文本",
         "code|name\r\nN1|\xD5\xC5\xFF\r\n", "第2行不是GBK编码的文本"},
        {"a line longer than a table line", gbk(bankLines) + "0|1|" + QByteArray(1020, 'a') + "|1\r\n",
         "第3行格式不正确", gbk(memberLines) + "N9|" + QByteArray(1021, 'a') + "\n", "第4行格式不正确"},
    };
    const Command& bank = kCommands[0];
    const Command& member = kCommands[1];
    installFixture(bank.oldFixture, bank.target);
    installFixture(member.oldFixture, member.target);
    qf::StartTableLoader();
    ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
    // Snapshots of both loaded tables and both files; every refused import, for either command,
    // must leave all four unchanged.
    const QList<BankRecord> banksBefore = BankTable().select(nullptr);
    const QList<qf::MemberCode> membersBefore = MemberCodeTable().select(nullptr);
    ASSERT_FALSE(banksBefore.isEmpty());
    ASSERT_FALSE(membersBefore.isEmpty());
    const QByteArray bankBytes = qf::test::ReadBytes(m_app->filePath(bank.target));
    const QByteArray memberBytes = qf::test::ReadBytes(m_app->filePath(member.target));
    const QString picked = m_app->filePath(QStringLiteral("picked.txt"));

    for (const Case& c : cases) {
        // Each case runs for both commands on the same picked.txt, rewritten each time.
        for (const auto& [command, bytes, why] : {std::tuple(&bank, c.bank, c.bankWhy),
                                                  std::tuple(&member, c.member, c.memberWhy)}) {
            SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(command->id));
            qf::test::WriteBytes(picked, bytes);
            m_prompt->clear();
            importFile(command->id, picked);
            EXPECT_EQ(m_prompt->messages(), QStringList{command->failed + QLatin1Char('\n') + why});
            EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(bank.target)), bankBytes);
            EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(member.target)), memberBytes);
            EXPECT_EQ(BankTable().select(nullptr), banksBefore);
            EXPECT_EQ(MemberCodeTable().select(nullptr), membersBefore);
            // Exactly the two table files; QDir::Hidden is included so that a leftover hidden file
            // would be counted too.
            EXPECT_EQ(QDir(m_app->filePath(QStringLiteral("system"))).entryList(QDir::Files | QDir::Hidden).size(), 2)
                << "nothing is left behind";
        }
    }

    // A file over the bound is refused before it is read.
    QFile large(picked);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte over 64 MiB, 67108865 bytes; resize extends the file without the test writing its
    // content.
    ASSERT_TRUE(large.resize(64ll * 1024 * 1024 + 1));
    large.close();
    m_prompt->clear();
    importFile(bank.id, picked);
    EXPECT_EQ(m_prompt->messages(), QStringList{bank.failed + QStringLiteral("\n文件超过64MB")});
    EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(bank.target)), bankBytes);
    QFile::remove(picked);
}

// A table in the forms its loader reads passes: a bank line without its
// clearing number, a member code of any text. A table is read in its
// encoding, decided as for every file from outside, and kept in GBK, which
// the loader reads: a UTF-8 table is converted, a GBK table copied byte for
// byte.
TEST_F(TableImportTest, TablesAsClerksMakeThemAreTakenAndKeptInGbk)
{
    struct Case {
        const char* name;
        QByteArray bank, bankKept;
        QStringList banks; // as the chooser lists them
        QByteArray member, memberKept;
        QStringList members;
    };
    const QByteArray zhangsanUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";
    const QByteArray zhangsanGbk = "\xD5\xC5\xC8\xFD";
    // GBK 小 (D0 A1) is also well-formed UTF-8, Cyrillic С (GBK A7 B3).
    const QByteArray xiaoGbk = "\xD0\xA1";
    // Copies the string's UTF-16 code units as raw bytes, two per unit; utf16be swaps every pair.
    const auto utf16le = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const auto utf16be = [&](const QString& text) {
        QByteArray bytes = utf16le(text);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        return bytes;
    };
    // In the third case the byte-order mark is dropped from the kept file. The member file's first
    // line N0 is taken as its header, so the chooser lists only N1. Line ends are kept as they
    // came, CRLF or LF.
    const Case cases[] = {
        {"GBK, no clearing number, a code with '-'", "0|777700000001|" + zhangsanGbk + "\r\n",
         "0|777700000001|" + zhangsanGbk + "\r\n", {"777700000001|张三"},
         "code|name\r\nN-001 A|" + zhangsanGbk + "\r\n", "code|name\r\nN-001 A|" + zhangsanGbk + "\r\n",
         {"N-001 A|张三"}},
        {"UTF-8", "0|777700000001|" + zhangsanUtf8 + "|777700000001\n", "0|777700000001|" + zhangsanGbk + "|777700000001\n",
         {"777700000001|张三"}, "code|name\nN1|" + zhangsanUtf8 + "\n", "code|name\nN1|" + zhangsanGbk + "\n", {"N1|张三"}},
        {"UTF-8 with the mark", "\xEF\xBB\xBF" "0|777700000001|" + zhangsanUtf8 + "\r\n",
         "0|777700000001|" + zhangsanGbk + "\r\n", {"777700000001|张三"},
         "\xEF\xBB\xBF" "N0|" + zhangsanUtf8 + "\r\nN1|" + zhangsanUtf8 + "\r\n",
         "N0|" + zhangsanGbk + "\r\nN1|" + zhangsanGbk + "\r\n", {"N1|张三"}},
        {"GBK with a short wide line that is UTF-8 too",
         "0|777700000001|" + xiaoGbk + "\r\n0|777700000002|" + zhangsanGbk + "\r\n",
         "0|777700000001|" + xiaoGbk + "\r\n0|777700000002|" + zhangsanGbk + "\r\n",
         {"777700000001|小", "777700000002|张三"},
         "code|name\r\nN1|" + xiaoGbk + "\r\nN2|" + zhangsanGbk + "\r\n",
         "code|name\r\nN1|" + xiaoGbk + "\r\nN2|" + zhangsanGbk + "\r\n", {"N1|小", "N2|张三"}},
        // Bytes that read both ways but hold no character of three bytes
        // in UTF-8: GBK, as every other road reads that file.
        {"GBK whose pairs all pass as two-byte UTF-8", "0|777700000001|" + xiaoGbk + "\r\n",
         "0|777700000001|" + xiaoGbk + "\r\n", {"777700000001|小"}, "code|name\r\nN1|" + xiaoGbk + "\r\n",
         "code|name\r\nN1|" + xiaoGbk + "\r\n", {"N1|小"}},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16le("0|777700000001|张三\r\n"), "0|777700000001|" + zhangsanGbk + "\r\n",
         {"777700000001|张三"}, "\xFE\xFF" + utf16be("code|name\nN1|张三\n"), "code|name\nN1|" + zhangsanGbk + "\n",
         {"N1|张三"}},
    };
    const QString picked = m_app->filePath(QStringLiteral("picked.txt"));
    g_bankKindFilter = QStringLiteral("0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [command, bytes, kept] : {std::tuple(&kCommands[0], c.bank, c.bankKept),
                                                   std::tuple(&kCommands[1], c.member, c.memberKept)}) {
            qf::test::WriteBytes(picked, bytes);
            m_prompt->clear();
            importFile(command->id, picked);
            EXPECT_EQ(m_prompt->messages(), QStringList{command->succeeded});
            // Compared in hex so that a mismatch prints readable bytes.
            EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(command->target)).toHex(), kept.toHex());
        }
        CBankChooseDlg bank;
        ChooserDriver bankUi(bank);
        bank.open();
        bankUi.click("1412");
        EXPECT_EQ(bankUi.rows(), c.banks);
        // Each chooser is closed before the next case's imports.
        bank.reject();
        CVipCodeChooseDlg member;
        ChooserDriver memberUi(member);
        member.open();
        memberUi.click("1412");
        EXPECT_EQ(memberUi.rows(), c.members);
        member.reject();
    }
}

// The import waits here for a load that reads the table file; the window
// keeps answering meanwhile and shows the progress box.
TEST_F(TableImportTest, TheImportRunsBehindTheProgressBoxWhileTheWindowAnswers)
{
    const Command& c = kCommands[0];
    installFixture(c.oldFixture, c.target);
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    RefTableLoader::instance().setLineHook([&](RefTable table, int line) {
        if (table != RefTable::Banks || line != 2)
            return;
        holding = true;
        for (int waited = 0; !released && waited < 3000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // A load of the bank table only: the mask has the one bit for RefTable::Banks.
    RefTableLoader::instance().startRun(1u << unsigned(RefTable::Banks));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 10000));

    QString shown;
    QTimer poll;
    // The poll runs only while the import keeps the event loop turning. The first poll that finds
    // a visible progress box records its title and releases the hook, so that the held load and
    // then the import can go on.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CProgressDlg*>(widget) && widget->isVisible()) {
                shown = widget->windowTitle();
                released = true;
            }
        }
    });
    poll.start(5);
    importFile(c.id, qf::test::FixturePath(c.newFixture));
    poll.stop();

    EXPECT_EQ(shown, QStringLiteral("支付系统行号表导入"));
    EXPECT_EQ(m_prompt->messages(), QStringList{c.succeeded});
    EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(c.target)), qf::test::ReadBytes(qf::test::FixturePath(c.newFixture)));
}

// Presses 取消 on the progress box at the first turn of the event loop that
// finds it up.
void CancelWhenTheBoxIsUp(std::shared_ptr<bool> pressed)
{
    // Re-queues itself on each turn until it finds the box or the shared flag is set. Each queued
    // lambda holds a copy of the flag, so it outlives this frame, and the test sets it after
    // runCommand to end any chain still queued.
    QTimer::singleShot(0, [pressed] {
        if (*pressed)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CProgressDlg*>(widget) && widget->isVisible()) {
                *pressed = true;
                Click(widget, "2");
                return;
            }
        }
        CancelWhenTheBoxIsUp(pressed);
    });
}

// 取消 in the progress box, "是否取消任务？" answered only once the worker has
// checked the file and stands where it would replace the table: 是 keeps the
// old file and the loaded table and says nothing of success; 否 lets the
// import finish.
TEST_F(TableImportTest, ACancelConfirmedAfterTheCheckKeepsTheOldTable)
{
    qf::ManualResetEvent atPause;
    // The worker calls this hook where it would replace the table; the event marks that it got
    // there.
    qf::SetWorkerPauseHook([&atPause] { atPause.set(); });
    for (const Command& c : kCommands) {
        for (const qf::Prompt::Answer answer : {qf::Prompt::Answer::Yes, qf::Prompt::Answer::No}) {
            SCOPED_TRACE(std::to_string(c.id) + (answer == qf::Prompt::Answer::Yes ? " 是" : " 否"));
            installFixture(c.oldFixture, c.target);
            qf::StartTableLoader();
            ASSERT_TRUE(RefTableLoader::instance().waitUntilIdle(10000));
            const QList<BankRecord> banksBefore = BankTable().select(nullptr);
            const QList<qf::MemberCode> membersBefore = MemberCodeTable().select(nullptr);
            const QByteArray oldBytes = qf::test::ReadBytes(m_app->filePath(c.target));
            const QByteArray newBytes = qf::test::ReadBytes(qf::test::FixturePath(c.newFixture));
            ASSERT_NE(oldBytes, newBytes);

            m_prompt->clear();
            atPause.reset();
            // Runs before the queued answer is given; for the cancel question it waits up to 10
            // seconds for the worker's pause, so the answer comes after the file has been checked.
            m_prompt->setBeforeAnswer([&atPause](const QString& text) {
                if (text == QStringLiteral("是否取消任务？")) {
                    EXPECT_TRUE(atPause.waitFor(10000)) << "the worker reached the point of replacing";
                }
            });
            // Queued in order: Yes or No for the cancel question, then the file for 浏览.
            m_prompt->pushAnswer(answer);
            m_prompt->pushFile(qf::test::FixturePath(c.newFixture));
            const auto pressed = std::make_shared<bool>(false);
            runCommand(c.id, [pressed](CTableFileInputDlg* dialog) {
                Click(dialog, "1409");
                Click(dialog, "1");
                CancelWhenTheBoxIsUp(pressed);
            });
            *pressed = true;

            if (answer == qf::Prompt::Answer::Yes) {
                EXPECT_EQ(m_prompt->messages(), QStringList{QStringLiteral("是否取消任务？")});
                EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(c.target)), oldBytes);
                EXPECT_EQ(BankTable().select(nullptr), banksBefore);
                EXPECT_EQ(MemberCodeTable().select(nullptr), membersBefore);
            } else {
                EXPECT_EQ(m_prompt->messages(), (QStringList{QStringLiteral("是否取消任务？"), c.succeeded}));
                EXPECT_EQ(qf::test::ReadBytes(m_app->filePath(c.target)), newBytes);
            }
        }
    }
    // Cleared so that later tests do not run into the hook.
    qf::SetWorkerPauseHook({});
}

TEST_F(TableImportTest, OtherCommandsAreNotImports)
{
    // 32842 is neither import id, so the command is declined without any prompt.
    EXPECT_FALSE(qf::OnTableImportCommand(32842, &m_view));
    EXPECT_TRUE(m_prompt->calls().isEmpty());
}
