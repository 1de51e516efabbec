/*
 * Asks for a page number to go to in a printed report: a spin box limited to the report's pages,
 * with OK and Cancel. After the dialog is accepted, the caller reads the chosen number through
 * Page.
 */
#include "payment_pages/CPrintGotoDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CPrintGotoDlg::CPrintGotoDlg(int pageCount, int currentPage, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CPrintGotoDlg"));
    setWindowTitle(QStringLiteral("转到页"));

    auto* label = new QLabel(QStringLiteral("页码(&P)："), this);
    // Only pages the report has: the frame shows whatever page it is given.
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("1051"));
    // With no pages the range is still 1 to 1. setValue clamps an out-of-range currentPage into
    // the range, so a 0 shows as 1.
    m_page->setRange(1, qMax(1, pageCount));
    m_page->setValue(currentPage);
    label->setBuddy(m_page);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_page, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(buttons);
    // Focus and selection let typed digits replace the shown page at once.
    m_page->setFocus();
    m_page->selectAll();
}

int CPrintGotoDlg::Page() const
{
    // The value always lies within the range, so the caller never receives a page outside 1 to the
    // page count.
    return m_page->value();
}
