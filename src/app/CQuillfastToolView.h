#pragma once

#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

// The 60-pixel bar above the pages: four page buttons and the exit button.
// A page button greys itself and asks the business view for its page; the
// business view's WM_PAGE_SHOWN enables them again.
class CQuillfastToolView : public QWidget {
    Q_OBJECT
public:
    explicit CQuillfastToolView(QWidget* parent = nullptr);

    // Runs when the main window is set up and again after the document's
    // new and open commands: starts a run of the reference-table loader.
    void OnInitialUpdate();
    void OnPageShown(long long pageCode);

    // The page commands both views handle (32793 to 32800, menu 32794, 32795).
    bool OnViewPageCommand(int command);
    // Enables 1004, 1005, 1009, 1008 and 1410.
    void EnablePageButtons();
    void GreyButton(int id);
    QPushButton* Button(int id) const { return m_buttons.value(id); }

    // What the initial update starts; the application sets it.
    static void SetLoaderStarter(std::function<void()> start);

    static constexpr int kPageButtons[] = {1004, 1005, 1009, 1008, 1410};

    // The three table choosers the pages run (also reachable through
    // qf::TopViewBankChooser() and its twins).
    CBankChooseDlg& BankChooser();
    CBankzrChooseDlg& OwnBankChooser();
    CVipCodeChooseDlg& MemberCodeChooser();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onPageButton(int id, int pageCode);
    void onExit();

    QMap<int, QPushButton*> m_buttons;
    // Made when one is first asked for: none is shown at the start.
    void makeChoosers();
    std::unique_ptr<CBankChooseDlg> m_bankChooser;
    std::unique_ptr<CBankzrChooseDlg> m_ownBankChooser;
    std::unique_ptr<CVipCodeChooseDlg> m_memberCodeChooser;
};
