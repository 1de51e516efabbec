// A batch file with a line of another form (a format error, where the
// catalogue's refused line is a record refused) is no file of the list's:
// the import takes nothing of it, so neither 保存 / 保存数据 nor the leave
// question's save can write over it.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/ListDocument.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;
using qf::test::ListWindowEntry;

std::vector<ListWindowEntry> BatchWindows()
{
    std::vector<ListWindowEntry> windows;
    qf::test::AddBatchListWindows(windows);
    return windows;
}

class BatchFormatError : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        window = GetParam().make();
    }
    void TearDown() override
    {
        window.reset();
        qf::Clock::reset();
    }
    bool AskedForAFile()
    {
        for (const auto& call : prompt->calls())
            if (call.kind == Kind::SaveFile)
                return true;
        return false;
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<qf::test::ListWindow> window;
};

TEST_P(BatchFormatError, TakesNothingOfTheFile)
{
    const QString source = appDir.filePath(QStringLiteral("source.txt"));
    qf::test::WriteBytes(source, window->WholeSource() + "x\r\n");
    window->Open(source);
    const qf::ListDocument& doc = window->Document();
    EXPECT_EQ(doc.CommittedCount(), 0);
    EXPECT_TRUE(doc.File().empty());
    EXPECT_FALSE(doc.Modified());
    const QByteArray before = qf::test::ReadBytes(source);
    if (QAbstractButton* save = window->UnaskedSaveButton(); save && save->isEnabled()) {
        prompt->clear();
        save->click();
        EXPECT_EQ(qf::test::ReadBytes(source), before) << "保存";
    }
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->Page()->ConfirmLeave();
    EXPECT_FALSE(AskedForAFile()) << "nothing to save on leaving";
    EXPECT_EQ(qf::test::ReadBytes(source), before) << "the leave question's save";
}

INSTANTIATE_TEST_SUITE_P(BatchPages, BatchFormatError, ::testing::ValuesIn(BatchWindows()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
