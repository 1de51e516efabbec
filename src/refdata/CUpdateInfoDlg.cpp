#include "refdata/CUpdateInfoDlg.h"

#include "platform/Prompt.h"
#include "framework/CardBin.h"
#include "refdata/BankDataUpdate.h"
#include "refdata/TableLoader.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The result stays on screen this long before the box closes.
constexpr int kResultShownMs = 1000;

void RunUpdateCommand(QWidget* frame, const void* document, const QString& failure, const QString& success)
{
    CUpdateInfoDlg dialog(frame, document);
    if (dialog.exec() != QDialog::Accepted || dialog.m_nResult != 0) {
        QString text = failure;
        if (!dialog.m_strFailure.isEmpty())
            text += QLatin1Char('\n') + dialog.m_strFailure;
        qf::Prompt::instance().message(frame, text, QStringLiteral("提示"));
        return;
    }
    // The replaced tables are the ones in use from now on.
    qf::ClearCardBinTable();
    qf::LoadCardBinTable();
    qf::RefTableLoader::instance().startRun((1u << unsigned(qf::RefTable::Banks)) | (1u << unsigned(qf::RefTable::OwnBanks)));
    qf::Prompt::instance().message(frame, success, QStringLiteral("提示"));
}

} // namespace

CUpdateInfoDlg::CUpdateInfoDlg(QWidget* parent, const void* document)
    : QDialog(parent), m_pDocument(document)
{
    setObjectName(QStringLiteral("CUpdateInfoDlg"));
    setWindowTitle(m_strCaption);
    setFixedSize(357, 177); // 238 x 109 dialog units

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1358"));
    m_status->setGeometry(44, 59, 270, 13);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1378"));
    m_progress->setGeometry(44, 86, 276, 23);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto* cancel = new QPushButton(QStringLiteral("取消更新"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(140, 127, 75, 23);
    connect(cancel, &QPushButton::clicked, this, &CUpdateInfoDlg::reject);
}

// The task and its worker may go on for a moment (a step under way ends
// first); the worker holds the task until then.
CUpdateInfoDlg::~CUpdateInfoDlg() = default;

bool CUpdateInfoDlg::OnInitDialog()
{
    if (!qf::ReadUpgradeAddress(m_strPort, m_strHost, m_strPath)) {
        qf::Prompt::instance().message(this, QStringLiteral("读取配置文件信息失败,请检查配置文件升级配置"),
                                       QStringLiteral("提示"));
        return false;
    }
    m_pTask = std::make_shared<qf::CUpdateTask>(this, m_pDocument);
    m_pTask->SetHost(m_strHost);
    m_pTask->SetPath(m_strPath);
    m_pTask->SetPort(m_strPort);
    m_pWorker = qf::StartUpdateWorker(m_pTask);
    setWindowTitle(m_strCaption);
    return true;
}

int CUpdateInfoDlg::exec()
{
    if (!OnInitDialog()) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CUpdateInfoDlg::reject()
{
    // The run has ended: the box closes with its result by itself.
    if (m_bResultIn)
        return;
    if (!m_pWorker) {
        done(QDialog::Rejected);
        return;
    }
    // Once the installation has begun its result comes in a moment; a
    // cancel could no longer undo it.
    if (!m_pTask->Hold())
        return;
    const qf::Prompt::Answer answer = qf::Prompt::instance().message(
        this, QStringLiteral("是否取消更新？"), QStringLiteral("提示"), qf::Prompt::Buttons::YesNo);
    if (answer == qf::Prompt::Answer::Yes && !m_bResultIn) {
        m_pTask->Stop();
        m_bCancelled = true;
        done(QDialog::Rejected);
        return;
    }
    m_pTask->Resume();
}

bool CUpdateInfoDlg::event(QEvent* e)
{
    if (e->type() == WM_UPDATE_PROGRESS) {
        const int percent = int(static_cast<PageMessageEvent*>(e)->lParam());
        m_progress->setValue(percent);
        m_status->setText(QString::asprintf("正在更新：已下载%d%%", percent).left(49));
        return true;
    }
    if (e->type() == WM_UPDATE_RESULT) {
        m_nResult = int(static_cast<PageMessageEvent*>(e)->lParam());
        m_bResultIn = true;
        if (m_pTask)
            m_strFailure = m_pTask->FailureReason();
        // A result that comes in after the user cancelled changes nothing.
        if (!m_bCancelled)
            QTimer::singleShot(kResultShownMs, this, [this] { done(QDialog::Accepted); });
        return true;
    }
    return QDialog::event(e);
}

namespace qf {

void OnBankDataUpdateCommand(QWidget* frame, const void* document)
{
    RunUpdateCommand(frame, document, QStringLiteral("更新支付系统联行号和卡BIN失败"),
                     QStringLiteral("更新支付系统联行号和卡BIN成功"));
}

void OnCardBinUpdateCommand(QWidget* frame, const void* document)
{
    RunUpdateCommand(frame, document, QStringLiteral("更新卡BIN失败"), QStringLiteral("更新卡BIN成功"));
}

} // namespace qf
