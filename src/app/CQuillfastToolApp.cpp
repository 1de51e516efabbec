#include "app/CQuillfastToolApp.h"

#include "app/BankLogo.h"
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CQuillfastToolView.h"
#include "framework/CMyMessageBox.h"
#include "platform/AppDirectory.h"
#include "platform/InterfaceLanguage.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/SingleInstanceLock.h"
#include "refdata/BankDataUpdate.h"
#include "refdata/TableLoader.h"

#include <QApplication>
#include <QSettings>

#include <cstdlib>

CQuillfastToolApp::CQuillfastToolApp() = default;

CQuillfastToolApp::~CQuillfastToolApp() = default;

bool CQuillfastToolApp::InitInstance()
{
    m_instanceLock = std::make_unique<qf::SingleInstanceLock>(QStringLiteral("DorvexClient.exe"));
    // Only a lock another instance holds stops the start; a session whose
    // lock file cannot be made runs without the check rather than not at all.
    if (m_instanceLock->heldElsewhere()) {
        qf::Prompt::instance().message(nullptr, QStringLiteral("客户端已经启动"));
        std::exit(0);
    }
    // The application name alone names the data folder
    // (~/.local/share/QuillfastTool); the settings name their organisation
    // themselves.
    QApplication::setApplicationName(qf::AppTitle());
    QApplication::setWindowIcon(ProgramIcon());
    qf::InstallChineseQtTexts(qApp);
    // Before any page exists: the first page built reads the card-BIN table.
    PrepareDataFolder();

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

void CQuillfastToolApp::PrepareDataFolder()
{
    const QString system = QStringLiteral("system");
    const QStringList failed =
        qf::SeedDataFolder(qf::ProgramDirectory() + system, qf::GetAppDirectory() + system);
    // A file that could not be copied reads as a missing table, as it would
    // on any start; the reason is left for whoever looks at the log.
    for (const QString& file : failed)
        qWarning("cannot prepare %s", qPrintable(file));
    qf::KeepQtSettingsIn(qf::GetAppDirectory() + system);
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
