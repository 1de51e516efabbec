#pragma once

#include "framework/CMyMessageBox.h"
#include "platform/ScriptedPrompt.h"

#include <QString>
#include <QStringList>

namespace qf::test {

// What a window told: every box the scripted prompt showed, then its notice
// box where it is shown, joined by ';'.
inline QString WindowTold(const ScriptedPrompt& prompt, const ScopedNoticeBox& notice)
{
    QStringList told = prompt.messages();
    if (notice.isShown())
        told << notice.text();
    return told.join(QLatin1Char(';'));
}

} // namespace qf::test
