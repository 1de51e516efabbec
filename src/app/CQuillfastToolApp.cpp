#include "app/CQuillfastToolApp.h"

#include "app/BankLogo.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CQuillfastToolView.h"
#include "counter/CEncryptClass.h"
#include "framework/CMyMessageBox.h"
#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"
#include "platform/InterfaceLanguage.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/Settings.h"
#include "platform/SingleInstanceLock.h"
#include "platform/SystemError.h"
#include "refdata/BankDataUpdate.h"
#include "refdata/TableLoader.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>

#include <cstdlib>

namespace {

// The files the program itself keeps in the data folder, besides those it
// is seeded with: the tables it imports, the rosters, the card-BIN list, its
// configuration.
const char* const kOwnDataFiles[] = {
    "system/roleid.txt",      "system/vipcode.txt",        "system/cardbin.txt",
    "system/recacc.txt",      "system/payacc.txt",         "system/citynum.txt",
    "system/config.ini",      "system/QtProject.conf",     "system/PayrollCreditAccount.txt",
    "system/draweracc.txt",   "system/acceptoracc.txt",    "system/payeeacc.txt",
    "system/dtacceptoracc.txt", "cardbin.txt",             "QuickAccount.txt",
    "UrgentAccount.txt",      "NormalAccount.txt",         "OutsideCollectionAccount.txt",
    "InsideAccount.txt",
};

// Refuses this start: another program runs, on the data folder named.
[[noreturn]] void AlreadyRunning(const QString& folder)
{
    qf::Prompt::instance().message(nullptr, QStringLiteral("客户端已经启动（数据文件夹%1）").arg(folder));
    std::exit(0);
}

// The lock of the data folder this process runs with: one at a time.
std::unique_ptr<qf::DataFolderLock> g_dataFolderLock;

// Locks the data folder for this process, unless it holds it already (a
// second lock of its own would find it held).
void LockDataFolder(const QString& folder)
{
    if (g_dataFolderLock && g_dataFolderLock->acquired() && g_dataFolderLock->folder() == QDir::cleanPath(folder))
        return;
    g_dataFolderLock.reset();
    g_dataFolderLock = std::make_unique<qf::DataFolderLock>(folder);
}

} // namespace

CQuillfastToolApp::CQuillfastToolApp() = default;

CQuillfastToolApp::~CQuillfastToolApp() = default;

bool CQuillfastToolApp::InitInstance()
{
    // The application name alone names the data folder
    // (~/.local/share/QuillfastTool); the settings name their organisation
    // themselves.
    QApplication::setApplicationName(qf::AppTitle());
    m_instanceLock = std::make_unique<qf::SingleInstanceLock>(QStringLiteral("DorvexClient.exe"));
    // Only a lock another instance holds stops the start; a session whose
    // lock file cannot be made runs without the check rather than not at
    // all, but the clerk is told so and why.
    if (m_instanceLock->heldElsewhere()) {
        // The folder the running one works in, as it left it in the lock;
        // this start's own when it has not said yet.
        QString folder = m_instanceLock->note();
        if (folder.isEmpty())
            folder = QDir::cleanPath(qf::GetAppDirectory());
        AlreadyRunning(folder);
    }
    // Said at once (a killed run may have left another folder there), and
    // again once the clerk has chosen the folder.
    m_instanceLock->SetNote(QDir::cleanPath(qf::GetAppDirectory()));
    QApplication::setWindowIcon(ProgramIcon());
    qf::InstallChineseQtTexts(qApp);
    // Before any page exists: the first page built reads the card-BIN table.
    if (!PrepareDataFolder())
        return false;
    m_instanceLock->SetNote(QDir::cleanPath(qf::GetAppDirectory()));
    // The data folder's lock guards the clerk's files whoever starts the
    // program, so a per-user lock that cannot be had costs nothing while it
    // is held. Only with neither is the clerk told, once, why.
    if (!m_instanceLock->acquired() && !(g_dataFolderLock && g_dataFolderLock->acquired())) {
        QStringList why{m_instanceLock->failure()};
        if (g_dataFolderLock)
            why << g_dataFolderLock->failure();
        why.removeAll(QString());
        qf::Prompt::instance().message(
            nullptr,
            QStringLiteral("无法检查客户端是否已经启动（%1），请勿同时运行两个客户端。").arg(why.join(QStringLiteral("；"))),
            QString(), qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
    }

    // Each initial update of the top view starts a run of the reference-table loader.
    CQuillfastToolView::SetLoaderStarter([] { qf::StartTableLoader(); });
    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->showMaximized();

    // The one notice box of the pages, hidden until a page shows it.
    g_pNoticeBox = CreateNoticeBox(m_mainFrame.get());
    return true;
}

int CQuillfastToolApp::ExitInstance()
{
    // No window or bar state survives from one run to the next.
    qf::AppSettings()->remove(QStringLiteral("Workspace"));
    delete g_pNoticeBox;
    g_pNoticeBox = nullptr;
    qf::StopUpdateWorkers();
    m_mainFrame.reset();
    qf::RefTableLoader::instance().shutdown();
    g_dataFolderLock.reset();
    return 0;
}

bool CQuillfastToolApp::OnCommand(int command, QWidget* mainWindow)
{
    if (command != 57664)
        return false;
    OnAppAbout(mainWindow);
    return true;
}

void CQuillfastToolApp::OnAppAbout(QWidget* mainWindow)
{
    CAboutDlg about(mainWindow);
    about.exec();
}

bool CQuillfastToolApp::PrepareDataFolder()
{
    // A folder that is there may still be the empty mount place of a stick
    // (or lie on the local disk below one): it is told as a stick not
    // plugged in too.
    while (!qEnvironmentVariableIsEmpty("QUILLFAST_HOME")
           && (qf::NothingAt(qf::DataDirectory()) || !qf::UnmountedMountPointOn(qf::DataDirectory()).isEmpty())) {
        // A stick that is not plugged in, or a mistyped name: made behind the
        // clerk's back, the folder would stand on the local disk, the
        // clerk's rosters and tables would seem gone, and what is saved would
        // be hidden again once the stick is back. So it is made only when the
        // clerk says so (a new stick being prepared), and only where the
        // folder above it is there: a missing one is a stick not plugged in.
        const QString home = QDir::cleanPath(qf::DataDirectory());
        const QString fallback = QDir::cleanPath(qf::DefaultDataDirectory());
        const QString useDefault = QStringLiteral("是否使用默认数据文件夹%1启动？选择“否”将退出程序。").arg(fallback);
        // A link to a stick that is not plugged in, or the empty mount place
        // of one: the folder is not made there, where it would stand on the
        // local disk (a link's place cannot take a folder at all).
        const qf::DanglingLink link = qf::DanglingLinkOn(home);
        QString mountPlace;
        if (link.link.isEmpty()) {
            mountPlace = qf::UnmountedMountPointOn(home);
            if (mountPlace.isEmpty())
                mountPlace = qf::EmptyMountPlaceOn(home);
        }
        const bool canMake = link.link.isEmpty() && mountPlace.isEmpty() && QFileInfo(QFileInfo(home).path()).isDir();
        QString question;
        if (!link.link.isEmpty())
            question = QStringLiteral("数据文件夹%1不存在：%2是指向%3的链接，而%3不存在（请检查U盘是否已插入）。\n\n%4")
                           .arg(home, link.link, link.target, useDefault);
        else if (!mountPlace.isEmpty())
            question = QStringLiteral("数据文件夹%1不存在：%2是U盘等移动磁盘的挂载位置，现在没有磁盘挂载在那里"
                                      "（请检查U盘是否已插入）。\n\n%3")
                           .arg(home, mountPlace, useDefault);
        else if (canMake)
            question = QStringLiteral("数据文件夹%1不存在（请检查U盘是否已插入、路径是否正确）。\n\n"
                                      "是否新建该文件夹？选择“否”将使用默认数据文件夹%2启动，选择“取消”将退出程序。")
                           .arg(home, fallback);
        else
            question = QStringLiteral("数据文件夹%1不存在（请检查U盘是否已插入、路径是否正确）。\n\n%2").arg(home, useDefault);
        const qf::Prompt::Answer answer =
            qf::Prompt::instance().message(nullptr, question, QString(),
                                           canMake ? qf::Prompt::Buttons::YesNoCancel : qf::Prompt::Buttons::YesNo,
                                           qf::Prompt::Icon::Question);
        if (canMake && answer == qf::Prompt::Answer::Yes) {
            // Only the folder named; the question comes again if it cannot be made.
            if (const int error = qf::MakeFolder(home))
                qf::Prompt::instance().message(
                    nullptr, QStringLiteral("无法新建数据文件夹%1（%2）。").arg(home, qf::SystemErrorText(error)),
                    QString(), qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
            continue;
        }
        if (answer != (canMake ? qf::Prompt::Answer::No : qf::Prompt::Answer::Yes))
            return false;
        qunsetenv("QUILLFAST_HOME");
    }
    const QString folder = QDir::cleanPath(qf::GetAppDirectory());
    const QString system = qf::GetAppDirectory() + QStringLiteral("system");
    // The default folder is made with whatever it lacks above it; a folder
    // the user named is there, and only its system/ is made.
    QString told = folder;
    int error = qf::MakeFolder(system, qEnvironmentVariableIsEmpty("QUILLFAST_HOME"));
    // Before anything in the folder is cleaned or written: another program
    // on it (another user's too) keeps it, and this one ends at once.
    LockDataFolder(folder);
    if (g_dataFolderLock->heldElsewhere())
        AlreadyRunning(folder);
    if (error == 0)
        error = qf::FolderWriteError(folder);
    if (error == 0) {
        told = system;
        error = qf::FolderWriteError(system);
    }
    QStringList warnings;
    if (error != 0) {
        warnings << QStringLiteral("数据文件夹%1无法写入（%2），名册、导入的表格和设置将无法保存。")
                        .arg(told, qf::SystemErrorText(error));
    } else {
        RemoveKilledSaveLeftovers(qf::GetAppDirectory(), qf::ProgramDirectory() + QStringLiteral("system"));
    }
    // A bank-data update killed between its two tables, that this start
    // cannot complete: the program runs on that update's two tables.
    const QString unfinished = qf::FinishInterruptedUpdates();
    if (error == 0) {
        const QStringList failed = qf::SeedDataFolder(qf::ProgramDirectory() + QStringLiteral("system"), system);
        // A file that could not be copied reads as a missing table, as it
        // would on any start; the reason is left for whoever looks at the log.
        for (const QString& file : failed)
            qWarning("cannot prepare %s", qPrintable(file));
    }
    if (!unfinished.isEmpty())
        warnings << QStringLiteral("上次的银行数据更新在替换卡BIN表（cardbin.txt）和行号表（roleid.txt）时中断，本次启动无法完成（%1）。"
                                   "本次运行使用该次更新的两个表；请处理后重新启动程序，以完成更新。")
                        .arg(unfinished);
    // Told once, together, before a page finds a table it cannot read or a
    // roster it cannot save.
    if (!warnings.isEmpty())
        qf::Prompt::instance().message(nullptr, warnings.join(QStringLiteral("\n\n")), QString(),
                                       qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
    qf::KeepQtSettingsIn(system);
    return true;
}

void CQuillfastToolApp::RemoveKilledSaveLeftovers(const QString& dataFolder, const QString& defaultsFolder)
{
    // A save killed on a stick whose file system has no nameless files
    // leaves its temporary beside its file, taking the room every later save
    // needs. Each known file's own temporary names are removed, as its next
    // save would; no file of the clerk's goes.
    QStringList files;
    for (const char* name : kOwnDataFiles)
        files << dataFolder + QString::fromLatin1(name);
    const QDir defaults(defaultsFolder);
    QDirIterator it(defaultsFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << dataFolder + QStringLiteral("system/") + defaults.relativeFilePath(it.next());
    files.removeDuplicates();
    files << CEncryptClass::ExchangeKeyPath();
    for (const QString& file : files)
        qf::FileSaver::RemoveLeftoversOf(file);
}

CMyMessageBox* CQuillfastToolApp::CreateNoticeBox(QWidget* mainWindow)
{
    auto* box = new CMyMessageBox(mainWindow);
    box->setWindowIcon(ProgramIcon());
    box->setWindowTitle(QStringLiteral("欢迎使用澜屿银行汇笺"));
    box->adjustSize();
    if (mainWindow)
        box->move(mainWindow->geometry().center() - box->rect().center());
    return box;
}
