#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The bank's mark, painted: a red rounded square with 澜 in white. The about
// box shows it large; the program's windows carry it as their icon.
QPixmap BankLogo(const QSize& size);

// The program icon: the bank's mark in the sizes window decorations use.
QIcon ProgramIcon();
