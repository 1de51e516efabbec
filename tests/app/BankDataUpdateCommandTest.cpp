#include "ShellFixture.h"

#include <QAction>
#include <QMenuBar>

// The update has no menu entry; its command reaches the update box, which
// reports incomplete settings, and the frame then reports the failure.
TEST_F(ShellFixture, UpdateCommandRunsTheUpdateButNoMenuOffersIt)
{
    EXPECT_EQ(frame->Action(32780), nullptr);
    for (QAction* action : frame->menuBar()->findChildren<QAction*>())
        EXPECT_NE(action->objectName(), QStringLiteral("32780"));

    EXPECT_TRUE(frame->OnCommand(32780));
    EXPECT_EQ(prompt->messages(), QStringList({QStringLiteral("读取配置文件信息失败,请检查配置文件升级配置"),
                                               QStringLiteral("更新支付系统联行号和卡BIN失败")}));
}
