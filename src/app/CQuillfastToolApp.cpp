#include "app/CQuillfastToolApp.h"

#include "app/CMainFrame.h"
#include "platform/Prompt.h"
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
    if (!m_instanceLock->acquired()) {
        qf::Prompt::instance().message(nullptr, QStringLiteral("客户端已经启动"));
        std::exit(0);
    }
    QApplication::setApplicationName(qf::AppTitle());
    QApplication::setOrganizationName(qf::SettingsOrganization());

    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->showMaximized();
    return true;
}

int CQuillfastToolApp::ExitInstance()
{
    // No window or bar state survives from one run to the next.
    qf::AppSettings()->remove(QStringLiteral("Workspace"));
    m_mainFrame.reset();
    return 0;
}
