#include "framework/CCardBinManageDlg.h"

#include "framework/CAmountEdit.h"
#include "platform/RegularFile.h"

#include "framework/CListControl.h"
#include "framework/DefaultListFiles.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"
#include "platform/SystemError.h"

#include <QFile>
#include <cerrno>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kTemplateId = 367;
constexpr int kBinColumn = 1;

QPushButton* makeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCardBinManageDlg::CCardBinManageDlg(QWidget* parent) : CBaseDialog(kTemplateId, parent)
{
    setObjectName(QStringLiteral("CCardBinManageDlg"));
    setWindowTitle(QStringLiteral("卡BIN管理"));
    resize(474, 228); // 316 x 140 dialog units

    auto* label = new QLabel(QStringLiteral("卡BIN:"), this);
    m_editBin = new CAmountEdit(this);
    m_editBin->SetInputMode(CAmountEdit::AmountMode);
    m_editBin->setObjectName(QStringLiteral("1414"));
    m_editBin->setMaxLength(6);
    m_btnAdd = makeButton(QStringLiteral("添加"), 1413, this);
    m_btnDelete = makeButton(QStringLiteral("删除"), 1416, this);
    m_list = new CListControl(this);
    m_list->setObjectName(QStringLiteral("1415"));
    m_list->SetSingleSelection(true);
    m_list->InsertColumn(0, QStringLiteral("序号"), 50);
    m_list->InsertColumn(kBinColumn, QStringLiteral("卡BIN"), 100);
    Document().SetLists(m_list->Model());
    // Numbers are not rewritten after a deletion.
    Document().KeepRowNumbers();
    m_btnOk = makeButton(QStringLiteral("确定"), 1, this);
    m_btnCancel = makeButton(QStringLiteral("取消"), 2, this);

    auto* entry = new QHBoxLayout;
    entry->addWidget(label);
    entry->addWidget(m_editBin);
    entry->addWidget(m_btnAdd);
    entry->addWidget(m_btnDelete);
    entry->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QGridLayout(this);
    layout->addLayout(entry, 0, 0);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(buttons, 2, 0);

    connect(m_btnAdd, &QPushButton::clicked, this, &CCardBinManageDlg::OnAdd);
    connect(m_btnDelete, &QPushButton::clicked, this, &CCardBinManageDlg::OnDelete);
    connect(m_btnOk, &QPushButton::clicked, this, &CCardBinManageDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CCardBinManageDlg::reject);

    LoadList();
}

QString CCardBinManageDlg::ListFilePath()
{
    // Beside system/ in the data folder, where the program folder's current
    // folder would have put it: the user's list outlives the build, and it
    // never lands wherever the program happened to be started from.
    return qf::GetAppDirectory() + QStringLiteral("cardbin.txt");
}

void CCardBinManageDlg::LoadList()
{
    QFile file(ListFilePath());
    if (qf::NothingAt(file.fileName()))
        return;
    // A list that is there but cannot be read is never written over: 确定
    // would replace it with what the window shows.
    QByteArray bytes;
    QString reason;
    if (!qf::OpenRegularFile(file)) {
        reason = qf::OpenFailureText(errno);
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            reason = qf::SystemErrorText(EIO);
    }
    if (!reason.isEmpty()) {
        m_unreadable = QStringLiteral("卡BIN文件%1无法读取（%2）").arg(ListFilePath(), reason);
        qf::Prompt::instance().message(this, m_unreadable, QString(), qf::Prompt::Buttons::Ok,
                                       qf::Prompt::Icon::Warning);
        return;
    }
    // Lines end in CR LF as this editor writes them; a bare LF ends one too.
    // The rows go into the list at once: one insert per row makes a long
    // file take minutes.
    QVector<QStringList> rows;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            rows.append({QString::number(rows.size() + 1), qf::AnsiCodec::decode(line)});
    }
    Document().AppendRead(rows);
}

void CCardBinManageDlg::AppendRow(const QString& bin)
{
    // Numbers are not rewritten after a deletion, so the next one follows the
    // last row's rather than the row count, which could repeat a number.
    QStringList cells(kBinColumn + 1);
    cells[0] = qf::RowNumberAfterLast(m_list);
    cells[kBinColumn] = bin;
    Document().AppendNew({cells});
}

void CCardBinManageDlg::OnAdd()
{
    const QString bin = qf::TrimSpaces(m_editBin->text());
    if (bin.isEmpty())
        return;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->GetItemText(row, kBinColumn) == bin) {
            qf::Prompt::instance().message(this, QStringLiteral("此卡BIN已经存在"));
            return;
        }
    }
    AppendRow(bin);
}

void CCardBinManageDlg::OnDelete()
{
    const int row = m_list->GetFirstSelected();
    if (row < 0) {
        qf::Prompt::instance().message(this, QStringLiteral("请选择要删除的卡BIN"));
        return;
    }
    if (qf::Prompt::instance().message(this, QStringLiteral("确认删除选中的信息？"), QString(),
                                       qf::Prompt::Buttons::YesNo, qf::Prompt::Icon::Question)
        != qf::Prompt::Answer::Yes)
        return;
    Document().DeleteRows({row});
}

void CCardBinManageDlg::accept()
{
    if (!m_unreadable.isEmpty()) {
        qf::Prompt::instance().message(this, m_unreadable + QStringLiteral("，修改未保存"), QString(),
                                       qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Error);
        return;
    }
    QString text;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        text += m_list->GetItemText(row, kBinColumn) + QStringLiteral("\r\n");
    const qf::SaveResult saved = qf::FileSaver::save(ListFilePath(), qf::AnsiCodec::encode(text));
    if (!saved) {
        // Closing as if saved would lose the user's edits without a word.
        qf::Prompt::instance().message(this, QStringLiteral("卡BIN文件保存失败：") + saved.error, QString(),
                                       qf::Prompt::Buttons::Ok, qf::Prompt::Icon::Error);
        return;
    }
    // Written: the list is the file's, whatever the disk said after.
    qf::TellSaved(this, QString());
    CBaseDialog::accept();
}
