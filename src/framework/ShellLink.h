#pragma once

#include <QEvent>

class QObject;
class QWidget;

// The shell's messages, with the numbers the pages and views have always
// used (WM_USER + n), as Qt event types.
constexpr int kWmUser = 0x0400;
constexpr QEvent::Type WM_SHOW_PAGE = static_cast<QEvent::Type>(kWmUser + 100);
constexpr QEvent::Type WM_PAGE_SHOWN = static_cast<QEvent::Type>(kWmUser + 101);
constexpr QEvent::Type WM_CHOOSE_MODE = static_cast<QEvent::Type>(kWmUser + 102);

// A message with its two parameters; a handler may leave a result in it
// for a sender that sent rather than posted.
class PageMessageEvent : public QEvent {
public:
    PageMessageEvent(QEvent::Type type, long long wParam, long long lParam)
        : QEvent(type), m_wParam(wParam), m_lParam(lParam)
    {
    }
    long long wParam() const { return m_wParam; }
    long long lParam() const { return m_lParam; }
    int result = 0;

private:
    long long m_wParam;
    long long m_lParam;
};

namespace qf {

// What pages need of the shell. The application registers its two views at
// start-up, so pages never depend on the application's own classes.
void RegisterShellViews(QObject* businessView, QObject* topView, QWidget* mainWindow);

QObject* BusinessViewObject();
QObject* TopViewObject();
QWidget* MainWindow();

// Queues WM_SHOW_PAGE for the business view.
void PostShowPage(int pageCode, int wParam = 0);
// Delivers WM_SHOW_PAGE at once and returns the view's answer (-1 refused).
int SendShowPage(int pageCode, int wParam = 0);
// Queues WM_PAGE_SHOWN for the top view (0 after a switch, a page's own
// code when it refused to be left).
void PostPageShown(int pageCode);

} // namespace qf
