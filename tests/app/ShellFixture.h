/*
 * Builds, for each test, a shown main window over a temporary settings folder and a temporary
 * program folder, with scripted message boxes. SetUp points XDG_CONFIG_HOME at the settings folder
 * and copies the region fixture before the frame is made, then waits for exposure and keeps the
 * business view and the bar. deliver flushes posted events, and greyButtons lists the page buttons
 * the bar has disabled.
 */
#pragma once

#include "app/CBusinessView.h"
#include "app/CMainFrame.h"
#include "app/CQuillfastToolView.h"
#include "common/TestSupport.h"
#include "platform/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A shown main window over a program folder and settings of its own, with
// scripted message boxes.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // The variable is set before the frame exists so every settings read and write lands in
        // the temporary folder.
        configEnv.emplace("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // The all-element account-opening page reads its regions when made.
        qf::test::WriteBytes(appDir.filePath(QStringLiteral("system/citynum.txt")),
                             qf::test::ReadBytes(qf::test::FixturePath(QStringLiteral("counter/citynum.txt"))));
        frame = std::make_unique<CMainFrame>();
        frame->resize(1024, 768);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        view = frame->m_pBusinessView;
        top = frame->m_pTopView;
    }
    void TearDown() override
    {
        // With the exit already confirmed, destroying the frame asks no exit question that would
        // use up scripted answers.
        frame->setProperty("exitConfirmed", true);
        frame.reset();
    }

    // Runs the queued messages (WM_SHOW_PAGE, WM_PAGE_SHOWN).
    static void deliver()
    {
        QCoreApplication::sendPostedEvents();
        // The second pass delivers a message posted while the first one was being handled.
        QCoreApplication::sendPostedEvents();
    }

    QStringList greyButtons() const
    {
        QStringList grey;
        for (int id : CQuillfastToolView::kPageButtons)
            if (!top->Button(id)->isEnabled())
                grey << QString::number(id);
        return grey;
    }

    QTemporaryDir config;
    std::optional<qf::test::ScopedEnv> configEnv;
    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    // Members are destroyed in reverse order, so the frame goes before the prompt, the program
    // folder and the settings environment it uses.
    std::unique_ptr<CMainFrame> frame;
    CBusinessView* view = nullptr;
    CQuillfastToolView* top = nullptr;
};
