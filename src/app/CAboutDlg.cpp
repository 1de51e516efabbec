#include "app/CAboutDlg.h"

#include "app/BankLogo.h"
#include "framework/CMyDrawButten.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Dialog units to pixels (1.5 horizontally, 1.625 vertically at the box's font).
QRect du(int x, int y, int w, int h)
{
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

} // namespace

void BuildAboutBox(QDialog* dialog, QPushButton* ok)
{
    dialog->setWindowTitle(QStringLiteral("关于澜屿银行汇笺"));
    dialog->setFixedSize(du(0, 0, 218, 118).size());
    auto* picture = new QLabel(dialog);
    picture->setGeometry(du(14, 14, 62, 61));
    picture->setPixmap(BankLogo(picture->size()));
    // The places are the form's; a text longer than its place on this
    // system's fonts gets the room it needs.
    auto addText = [dialog](const QString& text, const QRect& place) {
        auto* label = new QLabel(text, dialog);
        const QSize needed = label->sizeHint();
        label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(needed)));
    };
    addText(QStringLiteral("澜屿银行"), du(106, 19, 57, 8));
    addText(QStringLiteral("汇笺V3.0"), du(106, 35, 100, 20));
    addText(QStringLiteral("澜屿银行 版权所有"), du(14, 78, 87, 8));
    addText(QStringLiteral("www.lanyu-bank.example"), du(15, 95, 84, 8));
    ok->setParent(dialog);
    ok->setText(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(du(161, 97, 43, 14));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
}

CAboutDlg2::CAboutDlg2(QWidget* parent) : QDialog(parent), m_ok(new CMyDrawButten)
{
    setObjectName(QStringLiteral("CAboutDlg2"));
    BuildAboutBox(this, m_ok);
    // The painted faces come from the caption, so they are made once it is set.
    m_ok->LoadBitmaps();
    m_ok->repaint();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    BuildAboutBox(this, new QPushButton);
}
