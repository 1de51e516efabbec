/*
 * Builds the frame the bank query dialogs share: a subclass adds labelled rows one by one, then
 * calls FinishLayout, which stacks the grid above the button row and filters keys on every control
 * collected. Enter on 确定 runs TakeEditsAndAccept, and on any other control it moves the focus.
 */
#include "payment_pages/CBankQueryDialog.h"

#include "payment_pages/CReferenceDatabase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBankQueryDialog::CBankQueryDialog(const QString& caption, QWidget* parent)
    : QDialog(parent),
      m_buttonOk(new QPushButton(QStringLiteral("确定"), this)),
      m_buttonCancel(new QPushButton(QStringLiteral("取消"), this)),
      m_grid(new QGridLayout)
{
    setWindowTitle(caption);
    // The buttons carry the ids 1 and 2 as their object names, just as each row's control carries
    // its own id.
    m_buttonOk->setObjectName(QStringLiteral("1"));
    m_buttonCancel->setObjectName(QStringLiteral("2"));
    m_buttonOk->setDefault(true);
    connect(m_buttonOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CBankQueryDialog::addRow(int id, const QString& label, QWidget* control)
{
    control->setObjectName(QString::number(id));
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(label, this), row, 0);
    m_grid->addWidget(control, row, 1);
    // Only controls collected here get the Enter rule, and only when FinishLayout runs after the
    // last row has been added.
    m_controls << control;
}

QComboBox* CBankQueryDialog::AddComboBox(int id, const QString& label)
{
    auto* box = new QComboBox(this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    addRow(id, label, box);
    // Key presses in an editable box reach its edit part, so that child is filtered too.
    m_controls << box->lineEdit();
    return box;
}

QLineEdit* CBankQueryDialog::AddEdit(int id, const QString& label)
{
    auto* edit = new QLineEdit(this);
    addRow(id, label, edit);
    return edit;
}

void CBankQueryDialog::FinishLayout()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_buttonOk);
    buttons->addWidget(m_buttonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addLayout(buttons);
    m_controls << m_buttonOk << m_buttonCancel;
    for (QWidget* control : m_controls)
        control->installEventFilter(this);
}

void CBankQueryDialog::OnOK()
{
    TakeEditsAndAccept();
}

CReferenceDatabase* CBankQueryDialog::Database()
{
    return qf::ReferenceDocument();
}

bool CBankQueryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyPress) {
                // Enter on 确定 calls TakeEditsAndAccept directly, so an OnOK override is not run.
                // Enter on 取消 moves the focus and does not reject.
                if (watched == m_buttonOk)
                    TakeEditsAndAccept();
                else
                    focusNextChild();
            }
            // Press and release are both consumed, so the key never reaches QDialog, whose own
            // Enter handling would click the default 确定.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
