#pragma once

#include "app/CQuillfastToolDoc.h"

#include <QMainWindow>
#include <QMap>
#include <QSize>

class CBusinessView;
class CQuillfastToolView;
class QAction;
class CMySplitter;

// The main window: title, menu, status bar and the two fixed rows, the
// 60-pixel button bar above the business view.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CQuillfastToolView* m_pTopView = nullptr;
    CBusinessView* m_pBusinessView = nullptr;
    CQuillfastToolDoc m_document;

    // Runs a command by its number, as the menu, the accelerators or the
    // framework would; false when nothing handles it.
    bool OnCommand(int command);
    QAction* Action(int command) const { return m_actions.value(command); }

    // The recent-file list (4 entries), newest first.
    static QStringList RecentFiles();

    // The frame's accelerators: new, open, save and the two pane moves.
    static constexpr int kAccelerators[] = {57600, 57601, 57603, 57680, 57681};

    // The least window, its frame included: the smallest screen's.
    static constexpr QSize kLeastWindow{800, 600};

protected:
    void closeEvent(QCloseEvent* event) override;
    // The frame's size is known once the window shows and each time the
    // window manager moves or redraws it: the least size follows it.
    bool event(QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    QAction* addCommand(QMenu* menu, const QString& text, int command);
    void pageCommand(int pageCode);
    void newDocument();
    void openDocument();
    void saveDocument();
    void initialUpdate();
    // Enables the accelerators unless the focus is inside a page.
    void scopeAccelerators(QWidget* focus);
    // The view that has the focus (the top view when neither has).
    QWidget* activeView() const;
    static void addRecentFile(const QString& path);
    // The least size of the window's inside: the least window less its frame.
    void fitLeastSize();

    CMySplitter* m_wndSplitter = nullptr;
    QMap<int, QAction*> m_actions;
    QMetaObject::Connection m_focusWatch;
};
