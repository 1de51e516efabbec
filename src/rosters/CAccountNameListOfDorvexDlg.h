#pragma once

#include "framework/CBaseDialog.h"

#include <QVector>

class CAccountListOfPaymentDlg;
class CAccountListOfReceivablesDlg;
class CPayrollCreditAccountListDlg;
class CProxyReimbursementListDlg;
class QTabBar;

// "账户名册": four roster pages of its own under one tab control 1002. Leaving
// it, or another tab, asks the page shown. In choose mode (WM_CHOOSE_MODE,
// wParam the requesting page, lParam a code) the tab stays put until a
// roster hands its choice up through OnAccountChosen.
class CAccountNameListOfDorvexDlg : public CBaseDialog {
    Q_OBJECT
public:
    static constexpr int kDisbursementCode = 205;

    explicit CAccountNameListOfDorvexDlg(QWidget* parent = nullptr);
    ~CAccountNameListOfDorvexDlg() override;

    int OnAccountChosen(CListControl* rosterList) override;

    int CurrentTab() const { return m_nCurrentTab; }
    const QVector<CBaseDialog*>& Pages() const { return m_pages; }
    CBaseDialog* RequestingPage() const { return m_pRequestingPage; }

    CBaseDialog* m_pRequestingPage = nullptr;
    QVector<CBaseDialog*> m_pages; // tab order
    int m_nCurrentTab = 0;
    QWidget* m_tabControl = nullptr; // 1002: the tabs and the pages' area below them
    QTabBar* m_tabBar = nullptr;
    QWidget* m_client = nullptr; // the pages' area below the tabs
    CPayrollCreditAccountListDlg* m_payroll = nullptr;     // tab 0
    CAccountListOfPaymentDlg* m_collection = nullptr;      // tab 2
    CAccountListOfReceivablesDlg* m_payee = nullptr;       // tab 3
    CProxyReimbursementListDlg* m_disbursement = nullptr;  // tab 1

protected:
    qf::LeaveAnswer AskLeave() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTabChange(int index);
    int OnChooseMode(CBaseDialog* requester, long long code);
    // Puts the tab control back on the current tab without a change notice.
    void SelectCurrentTab();
    // Lays the tabs and the pages' area out over `size`.
    void LayoutTabs(const QSize& size);
    CBaseDialog* CurrentPage() const { return m_pages.value(m_nCurrentTab); }
};
