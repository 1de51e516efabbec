/*
 * Lays out the import dialogs by hand in dialog units and keeps a file path only once it has been
 * picked through the browse prompt. OnBrowse stores the chosen path and shows it, and accept
 * refuses to close until one is stored. The two subclasses differ only in their Look: template id,
 * caption, positions and an optional tip.
 */
#include "refdata/CFileInputDlg.h"

#include "platform/Prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Dialog units to pixels: 1.5 across, 1.625 down.
QRect units(int x, int y, int width, int height)
{
    // Integer maths truncates: units(82, 69, 50, 14) gives x 123, y 897/8 = 112, width 75, height
    // 182/8 = 22.
    return QRect(x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8);
}

QPushButton* makeButton(const QString& text, int id, const QRect& place, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The numeric control id becomes the object name, so each button can be found by it.
    button->setObjectName(QString::number(id));
    button->setGeometry(place);
    return button;
}

} // namespace

CTableFileInputDlg::CTableFileInputDlg(const Look& look, QWidget* parent)
    : QDialog(parent), m_templateId(look.templateId)
{
    setWindowTitle(look.caption);
    setFixedSize(units(0, 0, 316, 90).size());

    QPushButton* ok = makeButton(QStringLiteral("确定"), 1, units(82, 69, 50, 14), this);
    ok->setDefault(true);
    QPushButton* cancel = makeButton(QStringLiteral("取消"), 2, units(155, 69, 50, 14), this);
    m_editPath = new QLineEdit(this);
    m_editPath->setObjectName(QStringLiteral("1407"));
    m_editPath->setGeometry(units(look.edit.x(), look.edit.y(), 173, 14));
    // Only a path picked with 浏览 is imported, so the box shows that path
    // and takes no typing: what it shows is what is imported.
    m_editPath->setReadOnly(true);
    QPushButton* browse = makeButton(QStringLiteral("浏览"), 1409, units(look.browse.x(), look.browse.y(), 50, 14), this);
    auto* label = new QLabel(QStringLiteral("文件路径"), this);
    label->setObjectName(QStringLiteral("staticPath"));
    label->setGeometry(units(look.label.x(), look.label.y(), 33, 8));
    if (!look.tip.isEmpty()) {
        auto* tip = new QLabel(look.tip, this);
        tip->setObjectName(QStringLiteral("staticTip"));
        tip->setGeometry(units(59, 42, 181, 19));
    }

    // The connection goes to the overridden accept, so 确定 passes through the path check.
    connect(ok, &QPushButton::clicked, this, &CTableFileInputDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTableFileInputDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CTableFileInputDlg::OnBrowse);
}

void CTableFileInputDlg::OnBrowse()
{
    const QString path = qf::Prompt::instance().openFile(this, QStringLiteral("Text Files (*.txt)|*.txt||"));
    // An empty path means the prompt was cancelled; the earlier choice, if any, is kept.
    if (path.isEmpty())
        return;
    m_strFilePath = path;
    m_editPath->setText(path);
}

void CTableFileInputDlg::accept()
{
    // With no path picked the dialog stays open after the message, so a dialog closed through
    // accept always has a path.
    if (m_strFilePath.isEmpty()) {
        qf::Prompt::instance().message(this, QStringLiteral("路径不合法，请使用浏览选择导入文件！"));
        return;
    }
    QDialog::accept();
}

CFileInputDlg::CFileInputDlg(QWidget* parent)
    : CTableFileInputDlg({397, QStringLiteral("支付系统行号表导入"), QPoint(59, 20), QPoint(243, 21), QPoint(21, 23),
                          QStringLiteral("温馨提示：请在澜屿银行官网首页的下载中心\r\n下载《跨行行名行号信息》后导入。")},
                         parent)
{
    setObjectName(QStringLiteral("CFileInputDlg"));
}

CFileNewInputDlg::CFileNewInputDlg(QWidget* parent)
    : CTableFileInputDlg(
        {421, QStringLiteral("供应链会员代码表导入"), QPoint(62, 38), QPoint(246, 39), QPoint(24, 41), QString()}, parent)
{
    setObjectName(QStringLiteral("CFileNewInputDlg"));
}
