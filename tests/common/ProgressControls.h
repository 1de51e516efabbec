#pragma once

#include "framework/CProgressDlg.h"

#include <QObject>
#include <QProgressBar>
#include <QPushButton>

namespace qf::test {

// Presses 取消 on a page's progress box when its bar reaches `percent`.
inline void CancelProgressAt(CProgressDlg& box, int percent)
{
    auto* bar = box.findChild<QProgressBar*>(QStringLiteral("1378"));
    auto* cancel = box.findChild<QPushButton*>(QStringLiteral("2"));
    QObject::connect(bar, &QProgressBar::valueChanged, cancel, [cancel, percent](int value) {
        if (value == percent)
            cancel->click();
    });
}

} // namespace qf::test
