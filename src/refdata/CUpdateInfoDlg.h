#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;

namespace qf {
class CUpdateTask;
class UpdateWorker;
} // namespace qf

// The bank-data update box: reads the server address from system/config.ini,
// starts the download on a worker, shows its progress and offers to cancel.
// It ends with OK one second after the worker's result (m_nResult), with
// Cancel when the settings are incomplete or the user cancels.
class CUpdateInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUpdateInfoDlg(QWidget* parent = nullptr, const void* document = nullptr);
    ~CUpdateInfoDlg() override;

    // Reads the settings and starts the worker; false (after telling the
    // user) when the settings are incomplete.
    bool OnInitDialog();
    // Runs the box: the initialisation, then the modal loop.
    int exec() override;

    void SetCaption(const QString& caption) { m_strCaption = caption; }

    std::shared_ptr<qf::CUpdateTask> m_pTask;
    qf::UpdateWorker* m_pWorker = nullptr;
    int m_nResult = -1;
    QString m_strFailure; // why the installation failed, when it did
    QString m_strCaption = QStringLiteral("更新银行信息");
    QString m_strHost;
    QString m_strPath;
    QString m_strPort;

public slots:
    // 取消更新 (button "2"), Esc and the close box.
    void reject() override;

protected:
    bool event(QEvent* e) override;

private:
    const void* m_pDocument;
    bool m_bResultIn = false;
    bool m_bCancelled = false;
    QLabel* m_status;
    QProgressBar* m_progress;
};

namespace qf {

// Command 32780 of the main frame: runs the update box; unless it ended with
// OK and result 0, shows "更新支付系统联行号和卡BIN失败" (with the reason when
// the installation gave one), else reloads the replaced tables and says so.
void OnBankDataUpdateCommand(QWidget* frame, const void* document);
// The same run reporting "更新卡BIN失败"; nothing issues it.
void OnCardBinUpdateCommand(QWidget* frame, const void* document);

} // namespace qf
