/*
 * Builds the fixed-size notice dialog and finds its text label by object name, both to read the
 * text and in ShowNotice, which fills the label and centres it. ScopedNoticeBox installs its own
 * box as the global for a scope and puts the previous one back when the scope ends.
 */
#include "framework/CMyMessageBox.h"

#include <QLabel>
#include <QPushButton>

CMyMessageBox* g_pNoticeBox = nullptr;

namespace {

constexpr char kStaticName[] = "1455";

QPushButton* makeButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    return button;
}

} // namespace

CMyMessageBox::CMyMessageBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CMyMessageBox"));
    setWindowTitle(QStringLiteral("提示"));
    // Modeless, so show() returns at once and the page goes on.
    setModal(false);
    setFixedSize(360, 119); // 240 x 73 dialog units

    auto* message = new QLabel(this);
    message->setObjectName(QLatin1String(kStaticName));
    message->setGeometry(QRect(QPoint(58, 42), kStaticSize));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QPushButton* ok = makeButton(QStringLiteral("确定"), 1, this);
    ok->setGeometry(274, 85, 75, 23);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    QPushButton* cancel = makeButton(QStringLiteral("取消"), 2, this);
    cancel->setGeometry(200, 85, 75, 23);
    cancel->setEnabled(false);
    cancel->hide();
}

QString CMyMessageBox::Text() const
{
    const auto* message = findChild<QLabel*>(QLatin1String(kStaticName));
    return message ? message->text() : QString();
}

void ShowNotice(const QString& text)
{
    if (!g_pNoticeBox)
        return;
    auto* message = g_pNoticeBox->findChild<QLabel*>(QLatin1String(kStaticName));
    if (!message)
        return;
    message->setText(text);
    // Example: the 243 by 34 label in the 360 by 119 box moves from (58,42) to (58,43).
    QRect area(QPoint(0, 0), message->size());
    area.moveCenter(g_pNoticeBox->rect().center());
    message->move(area.topLeft());
}

namespace qf {

ScopedNoticeBox::ScopedNoticeBox(QWidget* parent) : m_box(new CMyMessageBox(parent)), m_previous(g_pNoticeBox)
{
    g_pNoticeBox = m_box;
}

ScopedNoticeBox::~ScopedNoticeBox()
{
    // The global is restored before the delete; if the parent has already deleted the box, the
    // QPointer is null and the delete does nothing.
    g_pNoticeBox = m_previous;
    delete m_box;
}

} // namespace qf
