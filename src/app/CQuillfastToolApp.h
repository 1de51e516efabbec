#pragma once

#include <QString>

#include <memory>

class CMainFrame;
class CMyMessageBox;
class QWidget;
namespace qf {
class SingleInstanceLock;
}

// Start-up and shut-down of the program.
class CQuillfastToolApp {
public:
    CQuillfastToolApp();
    ~CQuillfastToolApp();

    // False ends the program (ExitInstance still runs). A second instance
    // of the same user, or a second program on the same data folder
    // whoever starts it, says so and ends the process with 0 at once.
    bool InitInstance();
    int ExitInstance();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    // Commands that neither the views nor the frame handle: 57664 runs the
    // application's about box. False for any other command.
    static bool OnCommand(int command, QWidget* mainWindow);
    static void OnAppAbout(QWidget* mainWindow);

    // Checks the data folder once: a folder $QUILLFAST_HOME names that is
    // the empty mount place of a stick, or lies below one (a mount point the
    // system knows with nothing mounted), is told as a stick not plugged in
    // and never used. One that is not there is made only when the user says
    // so, and only where the folder above it is there and is no empty mount
    // place of a stick nor a link to nothing (each told as such); else the
    // user starts with the default data folder or quits (false). A folder
    // that cannot be made or written is told, with why. Then locks the data
    // folder: when another program holds it, says so (naming the folder) and
    // ends the process with 0 at once. Then removes what killed saves of the
    // program's own files left, fills it from the defaults beside the
    // program, only with the files it lacks, and keeps Qt's own settings there.
    static bool PrepareDataFolder();

    // Removes the temporaries that killed saves left beside each file the
    // program keeps in dataFolder (with a trailing '/'): its own files and
    // those of defaultsFolder.
    static void RemoveKilledSaveLeftovers(const QString& dataFolder, const QString& defaultsFolder);

    // The hidden notice box over the main window, with the program icon.
    static CMyMessageBox* CreateNoticeBox(QWidget* mainWindow);

private:
    std::unique_ptr<qf::SingleInstanceLock> m_instanceLock;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
