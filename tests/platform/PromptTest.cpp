#include "platform/ScriptedPrompt.h"

#include <gtest/gtest.h>

using qf::Prompt;
using qf::ScriptedPrompt;
using Answer = Prompt::Answer;
using Buttons = Prompt::Buttons;
using Icon = Prompt::Icon;

TEST(ScriptedPrompt, AnswersInOrderAndRecordsEveryCall)
{
    qf::ScopedScriptedPrompt prompt;
    prompt->pushAnswer(Answer::No);
    prompt->pushAnswer(Answer::Cancel);
    prompt->pushFile(QStringLiteral("/tmp/a.txt"));

    Prompt& p = Prompt::instance();
    EXPECT_EQ(p.message(nullptr, QStringLiteral("信息尚未保存，是否导出保存?"), QStringLiteral("提示"),
                        Buttons::YesNoCancel, Icon::Question),
              Answer::No);
    EXPECT_EQ(p.message(nullptr, QStringLiteral("第二"), QString(), Buttons::OkCancel, Icon::Warning),
              Answer::Cancel);
    EXPECT_EQ(p.saveFile(nullptr, QStringLiteral("本行批量转账-企网"), QStringLiteral("Text Files (*.txt)|*.txt||"),
                         QStringLiteral("txt"), true),
              QStringLiteral("/tmp/a.txt"));
    // Empty queues: the first button, and a cancelled dialog.
    EXPECT_EQ(p.message(nullptr, QStringLiteral("x"), QString(), Buttons::YesNo, Icon::None), Answer::Yes);
    EXPECT_EQ(p.message(nullptr, QStringLiteral("y"), QString(), Buttons::OkCancel, Icon::None), Answer::Ok);
    EXPECT_EQ(p.openFile(nullptr, QStringLiteral("Text Files (*.txt)|*.txt||")), QString());

    const auto& calls = prompt->calls();
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls[0].kind, ScriptedPrompt::Kind::Message);
    EXPECT_EQ(calls[0].text, QStringLiteral("信息尚未保存，是否导出保存?"));
    EXPECT_EQ(calls[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(calls[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(calls[0].icon, Icon::Question);
    EXPECT_EQ(calls[1].caption, QStringLiteral("QuillfastTool")) << "no caption: the application title";
    EXPECT_EQ(calls[2].kind, ScriptedPrompt::Kind::SaveFile);
    EXPECT_EQ(calls[2].proposedName, QStringLiteral("本行批量转账-企网"));
    EXPECT_EQ(calls[2].defaultExtension, QStringLiteral("txt"));
    EXPECT_TRUE(calls[2].overwritePrompt);
    EXPECT_EQ(calls[5].kind, ScriptedPrompt::Kind::OpenFile);
    EXPECT_EQ(prompt->messages(),
              QStringList({QStringLiteral("信息尚未保存，是否导出保存?"), QStringLiteral("第二"),
                           QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(ScriptedPrompt, InstallAndRestore)
{
    Prompt* real = &Prompt::instance();
    {
        qf::ScopedScriptedPrompt prompt;
        EXPECT_EQ(&Prompt::instance(), &*prompt);
    }
    EXPECT_EQ(&Prompt::instance(), real);
}

TEST(Prompt, TranslatesWindowsFilters)
{
    struct Case { QString windows; QStringList qt; };
    const Case cases[] = {
        {QStringLiteral("Text Files (*.txt)|*.txt||"), {QStringLiteral("Text Files (*.txt)")}},
        {QStringLiteral("Excel 文件(*.xls)|*.xls||"), {QStringLiteral("Excel 文件 (*.xls)")}},
        {QStringLiteral("Microsoft Office Excel 工作簿(*.xls;*.xlsx)|*.xls;*.xlsx||"),
         {QStringLiteral("Microsoft Office Excel 工作簿 (*.xls *.xlsx)")}},
        {QStringLiteral("文本|*.txt|所有文件|*.*||"),
         {QStringLiteral("文本 (*.txt)"), QStringLiteral("所有文件 (*.*)")}},
        {QString(), {QStringLiteral("All Files (*)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qf::TranslateFileFilter(c.windows), c.qt) << c.windows.toStdString();
}
