/*
 * Builds the progress box with fixed-size widgets at fixed positions, starts a run in StartRun and
 * hands readiness to the owner through m_hReadyEvent. The 取消 button, Esc and the close box all go
 * through reject. An accepted close sets the owner's cancel event once, in done.
 */
#include "framework/CProgressDlg.h"

#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent), m_strCaption(QStringLiteral("更新信息"))
{
    setObjectName(QStringLiteral("CProgressDlg"));
    setWindowTitle(QStringLiteral("正在导入请等待"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(443, 189); // 295 x 116 dialog units

    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setObjectName(QStringLiteral("1417"));
    m_percent->setGeometry(65, 52, 45, 20);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1378"));
    m_progress->setGeometry(65, 88, 320, 23);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(180, 154, 75, 23);
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
}

CProgressDlg::~CProgressDlg() = default;

void CProgressDlg::SetCaption(const QString& caption)
{
    m_strCaption = caption;
}

void CProgressDlg::StartRun(qf::ManualResetEvent& ownerCancelEvent)
{
    m_pOwnerCancelEvent = &ownerCancelEvent;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_percent->setText(QStringLiteral("0%"));
    setWindowTitle(m_strCaption);
    show();
    raise();
    // The owner touches the box only after this.
    m_hReadyEvent.set();
}

bool CProgressDlg::WaitUntilReady()
{
    // If the ready event is not set yet, one round of event processing gets a chance to set it; a
    // hidden box means no run was started, so false comes back instead of a wait.
    if (!m_hReadyEvent.isSet()) {
        if (!isVisible())
            return false;
        QCoreApplication::processEvents();
        if (!m_hReadyEvent.isSet())
            return false;
    }
    m_hReadyEvent.reset();
    return true;
}

int CProgressDlg::WaitWhilePaused()
{
    // The cancel question, if the user asks for it now, is asked and
    // answered inside this call, so the run event is set again on return.
    QCoreApplication::processEvents();
    return 0;
}

void CProgressDlg::SetPercent(int percent)
{
    m_progress->setValue(percent);
    m_percent->setText(QStringLiteral("%1%").arg(percent));
}

void CProgressDlg::reject()
{
    // The owner ended the run itself, so the flag is cleared for the next run and the box accepts
    // without asking; done then still sets the owner's event.
    if (m_bFinished) {
        m_bFinished = 0;
        accept();
        return;
    }
    // Cleared only while the question is open, and set again whatever the answer.
    m_hRunEvent.reset();
    const qf::Prompt::Answer answer = qf::Prompt::instance().message(
        this, QStringLiteral("是否取消任务？"), QStringLiteral("取消任务"), qf::Prompt::Buttons::YesNo);
    m_hRunEvent.set();
    if (answer == qf::Prompt::Answer::Yes)
        accept();
}

void CProgressDlg::done(int result)
{
    QDialog::done(result);
    // Only an accepted close reaches the owner, and the pointer is dropped, so a later close sets
    // nothing.
    if (result == QDialog::Accepted && m_pOwnerCancelEvent) {
        m_pOwnerCancelEvent->set();
        m_pOwnerCancelEvent = nullptr;
    }
}
