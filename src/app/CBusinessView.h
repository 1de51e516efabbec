#pragma once

#include "framework/UnsavedQuestion.h"

#include <QList>
#include <QMap>
#include <QWidget>

class CBaseDialog;
class CWelcomeDlg;
class QScrollArea;

// The lower row of the main window: owns the welcome page and every
// business page, shows exactly one, and switches by page code after asking
// the shown page whether it may be left. A page that needs more room than
// the window gives scrolls, sideways and down.
class CBusinessView : public QWidget {
    Q_OBJECT
public:
    explicit CBusinessView(QWidget* parent = nullptr);
    ~CBusinessView() override;

    // -1 when the shown page refuses to be left, else 0.
    int OnShowPage(long long pageCode);
    // At the exit: what leaving the shown page would do, as the page
    // answers it once; nothing is switched or carried out yet.
    qf::LeaveAnswer AnswerLeave() const;

    CBaseDialog* CurrentPage() const { return m_pCurrentPage; }
    CBaseDialog* PageForCode(long long pageCode) const;
    CBaseDialog* PageByTemplate(int templateId) const;
    CWelcomeDlg* WelcomePage() const { return m_welcome; }
    QList<CBaseDialog*> Pages() const;
    // Makes the pages besides the welcome page, unless they are made.
    void EnsurePages() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addPage(CBaseDialog* page);
    // Gives the pages the view's room, or the room the shown page needs.
    void FitPages();
    void QueueFitPages();

    // The pages sit on m_canvas, which m_scroll scrolls.
    QScrollArea* m_scroll;
    QWidget* m_canvas;
    bool m_fitQueued = false;

    CWelcomeDlg* m_welcome;
    CBaseDialog* m_pCurrentPage = nullptr;
    // Member order, the welcome page first; the others are made by
    // EnsurePages, which the const look-ups call too.
    mutable QList<CBaseDialog*> m_pages;
    mutable QMap<int, CBaseDialog*> m_byTemplate;
    mutable bool m_pagesMade = false;
    bool m_pagesQueued = false;
    bool m_shown = false; // the view's first show has laid the pages out
};
