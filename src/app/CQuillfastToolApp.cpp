#include "app/CQuillfastToolApp.h"

#include "app/CMainFrame.h"
#include "app/CQuillfastToolView.h"
#include "framework/CMyMessageBox.h"
#include "platform/Prompt.h"
#include "refdata/TableLoader.h"
#include "platform/Settings.h"
#include "platform/SingleInstanceLock.h"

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
    QApplication::setApplicationName(qf::AppTitle());
    QApplication::setOrganizationName(qf::SettingsOrganization());

    // Each initial update of the top view starts a run of the reference-table loader.
    CQuillfastToolView::SetLoaderStarter([] { qf::StartTableLoader(); });
    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->showMaximized();

    // The one notice box of the pages, hidden until a page shows it.
    g_pNoticeBox = new CMyMessageBox(m_mainFrame.get());
    g_pNoticeBox->setWindowTitle(QStringLiteral("欢迎使用澜屿银行汇笺"));
    g_pNoticeBox->adjustSize();
    g_pNoticeBox->move(m_mainFrame->geometry().center() - g_pNoticeBox->rect().center());
    return true;
}

int CQuillfastToolApp::ExitInstance()
{
    // No window or bar state survives from one run to the next.
    qf::AppSettings()->remove(QStringLiteral("Workspace"));
    delete g_pNoticeBox;
    g_pNoticeBox = nullptr;
    m_mainFrame.reset();
    qf::RefTableLoader::instance().shutdown();
    return 0;
}
