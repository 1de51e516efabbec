#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class CBaseDialog;
class CWelcomeDlg;

// The lower row of the main window: owns the welcome page and every
// business page, shows exactly one, and switches by page code after asking
// the shown page whether it may be left.
class CBusinessView : public QWidget {
    Q_OBJECT
public:
    explicit CBusinessView(QWidget* parent = nullptr);
    ~CBusinessView() override;

    // -1 when the shown page refuses to be left, else 0.
    int OnShowPage(long long pageCode);

    CBaseDialog* CurrentPage() const { return m_pCurrentPage; }
    CBaseDialog* PageForCode(long long pageCode) const;
    CBaseDialog* PageByTemplate(int templateId) const;
    CWelcomeDlg* WelcomePage() const { return m_welcome; }
    QList<CBaseDialog*> Pages() const { return m_pages; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CWelcomeDlg* m_welcome;
    CBaseDialog* m_pCurrentPage = nullptr;
    QList<CBaseDialog*> m_pages; // member order, the welcome page first
    QMap<int, CBaseDialog*> m_byTemplate;
};
