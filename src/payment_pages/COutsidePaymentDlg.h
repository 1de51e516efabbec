#pragma once

#include "framework/CBaseDialog.h"

#include <array>

class QTabBar;
class QWidget;

// A page that holds the three single-entry pages of the inter-bank
// clearing channels under a tab bar (id 1036) and hides and shows them
// itself.
class CPaymentTabHost : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kTabs = 3;

    // Puts a page into a tab (the tab's old page goes); the page gets this
    // host.
    void SetPage(int tab, CBaseDialog* page);
    CBaseDialog* Page(int tab) const { return m_pages.at(static_cast<size_t>(tab)); }
    int CurrentTab() const { return m_currentTab; }
    QTabBar* TabBar() const { return m_tabs; }

protected:
    qf::LeaveAnswer AskLeave() override;
    CPaymentTabHost(int templateId, const QString& className, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTabChanged(int tab);
    void placePage(QWidget* page);

    QTabBar* m_tabs;
    QWidget* m_pageArea;
    std::array<CBaseDialog*, kTabs> m_pages{};
    int m_currentTab = 0;
};

// The ordinary payments' host: large/small-value, real-time, same-town.
class COutsidePaymentDlg : public CPaymentTabHost {
    Q_OBJECT
public:
    explicit COutsidePaymentDlg(QWidget* parent = nullptr);
};

// The agency payments' host, over the agency twins.
class COutsideProxyPaymentDlg : public CPaymentTabHost {
    Q_OBJECT
public:
    explicit COutsideProxyPaymentDlg(QWidget* parent = nullptr);
};
