#include "app/CMainFrame.h"

#include "app/BankLogo.h"
#include "app/CAboutDlg.h"
#include "app/CBusinessView.h"
#include "app/CQuillfastToolApp.h"
#include "app/CQuillfastToolView.h"
#include "framework/CCardBinManageDlg.h"
#include "framework/CMySplitter.h"
#include "framework/ShellLink.h"
#include "framework/UnsavedQuestion.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "refdata/CUpdateInfoDlg.h"
#include "refdata/TableImport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>

namespace {

constexpr int kRecentFileCount = 4;
const QString kRecentGroup = QStringLiteral("Recent File List");

// Menu commands of the frame that ask for a page, and its code.
const QMap<int, int>& framePageCommands()
{
    static const QMap<int, int> commands{
        {32809, 108}, {32810, 113}, {32853, 122}, {32845, 114}, {32834, 115}, {32835, 116},
        {32848, 117}, {32837, 118}, {32839, 119}, {32850, 120}, {32852, 121}, {32854, 123},
        {32877, 124}, {32878, 125}, {32880, 127}, {32881, 126},
        // Commands that no menu carries.
        {32813, 108}, {32814, 104}, {32815, 107}, {32820, 111}, {32821, 112}, {32823, 110}, {32824, 109},
    };
    return commands;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("欢迎使用澜屿银行汇笺"));
    setWindowIcon(ProgramIcon());
    fitLeastSize();

    m_wndSplitter = new CMySplitter(Qt::Vertical, this);
    m_wndSplitter->setObjectName(QStringLiteral("59648"));
    m_wndSplitter->setChildrenCollapsible(false);
    m_pTopView = new CQuillfastToolView(m_wndSplitter);
    m_pBusinessView = new CBusinessView(m_wndSplitter);
    m_wndSplitter->addWidget(m_pTopView);
    m_wndSplitter->addWidget(m_pBusinessView);
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_wndSplitter);

    qf::RegisterShellViews(m_pBusinessView, m_pTopView, this);
    qf::RegisterReferenceDocument(&m_document);
    buildMenu();
    buildStatusBar();
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { scopeAccelerators(now); });
    initialUpdate();
}

void CMainFrame::fitLeastSize()
{
    // What the window manager adds around the window (nothing before it shows).
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize least = (kLeastWindow - frame).expandedTo(QSize(0, 0));
    if (minimumSize() != least)
        setMinimumSize(least);
}

bool CMainFrame::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        fitLeastSize();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

CMainFrame::~CMainFrame()
{
    // The views go before QObject would drop the connection; focus moves
    // while they are destroyed.
    disconnect(m_focusWatch);
    qf::RegisterShellViews(nullptr, nullptr, nullptr);
    qf::RegisterReferenceDocument(nullptr);
}

QAction* CMainFrame::addCommand(QMenu* menu, const QString& text, int command)
{
    QAction* action = menu ? menu->addAction(text) : new QAction(text, this);
    action->setObjectName(QString::number(command));
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    m_actions.insert(command, action);
    if (!menu)
        addAction(action);
    return action;
}

void CMainFrame::buildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* system = bar->addMenu(QStringLiteral("系统(&S)"));
    addCommand(system, QStringLiteral("支付系统行号表导入"), 32788);
    addCommand(system, QStringLiteral("供应链会员代码表导入"), 32882);
    system->addSeparator();
    addCommand(system, QStringLiteral("退出(&X)"), 32811)->setStatusTip(QStringLiteral("退出应用程序；提示保存文档"));

    QMenu* accounts = bar->addMenu(QStringLiteral("收付款账号维护(&M)"));
    addCommand(accounts, QStringLiteral("收款账号维护"), 32795);

    QMenu* ebank = bar->addMenu(QStringLiteral("企业网银相关业务"));
    QMenu* transfer = ebank->addMenu(QStringLiteral("批量转账"));
    addCommand(transfer, QStringLiteral("本行批量转账录入"), 32809);
    addCommand(transfer, QStringLiteral("跨行批量转账录入"), 32810);
    QMenu* payroll = ebank->addMenu(QStringLiteral("工资发放"));
    addCommand(payroll, QStringLiteral("本行工资发放录入"), 32794);
    addCommand(payroll, QStringLiteral("跨行工资发放录入"), 32853);
    QMenu* pool = ebank->addMenu(QStringLiteral("票据池"));
    addCommand(pool, QStringLiteral("批量导入票据"), 32845);
    pool->addSeparator();
    addCommand(pool, QStringLiteral("出票人信息维护"), 32834);
    addCommand(pool, QStringLiteral("承兑人信息维护"), 32835);
    QMenu* ebill = ebank->addMenu(QStringLiteral("电子票据"));
    addCommand(ebill, QStringLiteral("批量出票"), 32848);
    ebill->addSeparator();
    addCommand(ebill, QStringLiteral("收款人账户维护"), 32837);
    addCommand(ebill, QStringLiteral("承兑人账户维护"), 32839);
    QMenu* collect = ebank->addMenu(QStringLiteral("批量代收"));
    addCommand(collect, QStringLiteral("代收协议签约管理"), 32850);
    addCommand(collect, QStringLiteral("收款指令提交"), 32852);
    QMenu* staff = ebank->addMenu(QStringLiteral("员工开卡信息管理"));
    addCommand(staff, QStringLiteral("批量上传员工信息"), 32854);

    QMenu* counter = bar->addMenu(QStringLiteral("柜面相关业务"));
    addCommand(counter, QStringLiteral("本行代发工资"), 32877);
    addCommand(counter, QStringLiteral("跨行代发工资"), 32878);
    counter->addSeparator();
    addCommand(counter, QStringLiteral("批量开户录入（全要素）"), 32880);
    addCommand(counter, QStringLiteral("批量开户录入（四要素）"), 32881);

    QMenu* about = bar->addMenu(QStringLiteral("关于(A)"));
    addCommand(about, QStringLiteral("关于"), 32812);

    // Accelerators of the frame.
    addCommand(nullptr, QStringLiteral("新建"), 57600)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(nullptr, QStringLiteral("打开"), 57601)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addCommand(nullptr, QStringLiteral("保存"), 57603)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(nullptr, QStringLiteral("下一窗格"), 57680)->setShortcut(QKeySequence(Qt::Key_F6));
    addCommand(nullptr, QStringLiteral("上一窗格"), 57681)->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));
    for (int command : kAccelerators)
        m_actions.value(command)->setShortcutContext(Qt::WindowShortcut);
}

void CMainFrame::scopeAccelerators(QWidget* focus)
{
    // The frame's keys belong to the top view and the frame itself: inside a
    // page, Ctrl+S typed in an edit must not save (and so empty) a file.
    const bool inPage = focus && focus != m_pBusinessView && m_pBusinessView->isAncestorOf(focus);
    for (int command : kAccelerators)
        m_actions.value(command)->setEnabled(!inPage);
}

QWidget* CMainFrame::activeView() const
{
    return m_pBusinessView->isAncestorOf(focusWidget()) ? static_cast<QWidget*>(m_pBusinessView) : m_pTopView;
}

void CMainFrame::buildStatusBar()
{
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("59393"));
    status->showMessage(QStringLiteral("就绪"));
    connect(status, &QStatusBar::messageChanged, status, [status](const QString& text) {
        if (text.isEmpty())
            status->showMessage(QStringLiteral("就绪"));
    });
    // A settings write that failed (the recent files, the folders last
    // chosen) is told here once and stays, beside the status texts.
    auto* settingsNotice = new QLabel(status);
    settingsNotice->setObjectName(QStringLiteral("settingsNotice"));
    settingsNotice->hide();
    status->addPermanentWidget(settingsNotice);
    qf::SetSettingsWriteNotice([notice = QPointer<QLabel>(settingsNotice)](const QString& text) {
        if (!notice)
            return;
        QMetaObject::invokeMethod(notice, [notice, text] {
            if (notice) {
                notice->setText(text);
                notice->show();
            }
        });
    });
    // No lock-key panes (caps, num and scroll lock): neither X11 nor Wayland
    // tells a Qt program the state of the lock keys, and a pane that always
    // reads 大写 would claim caps lock on while it is off.
}

bool CMainFrame::OnCommand(int command)
{
    if (framePageCommands().contains(command)) {
        pageCommand(framePageCommands().value(command));
        return true;
    }
    if (m_pTopView->OnViewPageCommand(command))
        return true;
    switch (command) {
    case 32811:
        close();
        return true;
    case 32812: {
        CAboutDlg2 about(this);
        about.exec();
        return true;
    }
    case 57600:
        newDocument();
        return true;
    case 57601:
        openDocument();
        return true;
    case 57603:
        saveDocument();
        return true;
    case 57680:
    case 57681: {
        // F6 moves between the two panes.
        const bool inTop = m_pTopView->isAncestorOf(focusWidget()) || focusWidget() == m_pTopView;
        if (inTop)
            m_pBusinessView->setFocus();
        else
            m_pTopView->setFocus();
        return true;
    }
    case 32788:
    case 32882:
        // The view that has the focus handles the table imports.
        return qf::OnTableImportCommand(command, activeView());
    case 32802: {
        // Either view runs the card-BIN list editor.
        CCardBinManageDlg editor(activeView());
        editor.exec();
        return true;
    }
    case 32842:
        return true;
    case 32780:
        // The bank-data update; nothing in the menu issues it.
        qf::OnBankDataUpdateCommand(this, &m_document);
        return true;
    default:
        return CQuillfastToolApp::OnCommand(command, this);
    }
}

void CMainFrame::pageCommand(int pageCode)
{
    m_pTopView->EnablePageButtons();
    m_pTopView->GreyButton(1008);
    qf::PostShowPage(pageCode);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (property("exitConfirmed").toBool()) {
        event->accept();
        return;
    }
    // The shown page answers once what leaving it would do; the exit
    // question follows, and only once it is confirmed is the answer carried
    // out (a save that fails keeps the page and the program).
    if (!qf::ConfirmExit(this, m_pBusinessView->AnswerLeave())) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::initialUpdate()
{
    m_document.OnNewDocument();
    m_pTopView->OnInitialUpdate();
}

void CMainFrame::newDocument()
{
    initialUpdate();
}

void CMainFrame::openDocument()
{
    const QString path = qf::Prompt::instance().openFile(this, QStringLiteral("所有文件 (*.*)|*.*||"));
    if (path.isEmpty())
        return;
    // Opening reads nothing; the file only joins the recent-file list.
    addRecentFile(path);
    initialUpdate();
}

void CMainFrame::saveDocument()
{
    // The document holds none of a page's records: the clerk who pressed
    // Ctrl+S for a page's rows is told so before any file is written.
    if (qf::Prompt::instance().message(this, CQuillfastToolDoc::kNoPageDataText, QStringLiteral("提示"),
                                       qf::Prompt::Buttons::OkCancel, qf::Prompt::Icon::Information)
        != qf::Prompt::Answer::Ok)
        return;
    const QString path = qf::Prompt::instance().saveFile(this, QStringLiteral("QuillfastTool"),
                                                         QStringLiteral("所有文件 (*.*)|*.*||"), QString(), true);
    if (path.isEmpty())
        return;
    // The document is empty: saving it over a file that holds data (a batch
    // file, a table) would only destroy that data.
    if (CQuillfastToolDoc::WouldEmpty(path)) {
        qf::Prompt::instance().message(this, CQuillfastToolDoc::kKeepsFileText, QStringLiteral("提示"),
                                       qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Warning);
        return;
    }
    const qf::SaveResult saved = qf::FileSaver::save(path, CQuillfastToolDoc::Serialize());
    if (!saved.ok) {
        qf::Prompt::instance().message(this, saved.error, QString(), qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Error);
        return;
    }
    qf::TellSaved(this, QString());
    addRecentFile(path);
}

QStringList CMainFrame::RecentFiles()
{
    auto settings = qf::AppSettings();
    QStringList files;
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file = settings->value(kRecentGroup + QStringLiteral("/File%1").arg(i)).toString();
        if (!file.isEmpty())
            files << file;
    }
    return files;
}

void CMainFrame::addRecentFile(const QString& path)
{
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    auto settings = qf::AppSettings();
    settings->remove(kRecentGroup);
    for (int i = 0; i < files.size() && i < kRecentFileCount; ++i)
        settings->setValue(kRecentGroup + QStringLiteral("/File%1").arg(i + 1), files.at(i));
}
