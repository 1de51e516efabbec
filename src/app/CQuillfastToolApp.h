#pragma once

#include <memory>

class CMainFrame;
namespace qf {
class SingleInstanceLock;
}

// Start-up and shut-down of the program.
class CQuillfastToolApp {
public:
    CQuillfastToolApp();
    ~CQuillfastToolApp();

    // False ends the program (ExitInstance still runs). A second instance
    // in the same user session says so and ends the process with 0 at once.
    bool InitInstance();
    int ExitInstance();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

private:
    std::unique_ptr<qf::SingleInstanceLock> m_instanceLock;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
