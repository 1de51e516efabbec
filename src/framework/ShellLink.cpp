/*
 * Keeps the views the shell registers and routes page messages to them. Each pointer is a
 * QPointer, so it reads null once its object is destroyed. Until RegisterShellViews runs, or after
 * a view is gone, posting does nothing and sending returns 0. The page code always travels as
 * lParam.
 */
#include "framework/ShellLink.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace qf {
namespace {
QPointer<QObject> g_businessView;
QPointer<QObject> g_topView;
QPointer<QWidget> g_mainWindow;
} // namespace

void RegisterShellViews(QObject* businessView, QObject* topView, QWidget* mainWindow)
{
    g_businessView = businessView;
    g_topView = topView;
    g_mainWindow = mainWindow;
}

QObject* BusinessViewObject()
{
    return g_businessView;
}

QObject* TopViewObject()
{
    return g_topView;
}

QWidget* MainWindow()
{
    return g_mainWindow;
}

void PostShowPage(int pageCode, int wParam)
{
    if (g_businessView)
        QCoreApplication::postEvent(g_businessView, new PageMessageEvent(WM_SHOW_PAGE, wParam, pageCode));
}

int SendShowPage(int pageCode, int wParam)
{
    if (!g_businessView)
        return 0;
    // Built on the stack and sent, not posted, so the handler's result can be read back after
    // delivery.
    PageMessageEvent event(WM_SHOW_PAGE, wParam, pageCode);
    QCoreApplication::sendEvent(g_businessView, &event);
    return event.result;
}

void PostPageShown(int pageCode)
{
    if (g_topView)
        QCoreApplication::postEvent(g_topView, new PageMessageEvent(WM_PAGE_SHOWN, 0, pageCode));
}

} // namespace qf
