// What every page shares about its list: the text save dialog, the
// remembered file and the entry machine.
#include "common/ListRows.h"
#include "framework/CListControl.h"
#include "framework/EntryMachine.h"
#include "framework/PageTextFile.h"
#include "framework/RememberedFile.h"

#include "common/TestSupport.h"
#include "platform/ScriptedPrompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;
using Origin = qf::RememberedFile::Origin;

// The dialog takes ".txt" as its default suffix and appends it; when the name given back had
// none, the question about replacing is asked about the file really written.
TEST(AskTextSavePath, ProposesAndAppendsTheSuffixAndAsksAboutTheFileWritten)
{
    QTemporaryDir dir;
    qf::ScopedScriptedPrompt prompt;
    const QString bare = dir.filePath(QStringLiteral("批量-柜面--20240315"));
    qf::test::WriteBytes(bare + QStringLiteral(".txt"), "first");

    // No: back to the dialog, which the user cancels.
    prompt->pushFile(bare);
    prompt->pushAnswer(Answer::No);
    EXPECT_EQ(qf::AskTextSavePath(nullptr, QStringLiteral("批量-柜面--20240315")), QString());
    ASSERT_EQ(prompt->calls().size(), 3);
    EXPECT_EQ(prompt->calls().at(0).kind, Kind::SaveFile);
    EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("批量-柜面--20240315"));
    EXPECT_EQ(prompt->calls().at(0).defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(prompt->calls().at(1).text, QStringLiteral("批量-柜面--20240315.txt 已存在。\n要替换它吗?"));
    EXPECT_EQ(prompt->calls().at(1).caption, QStringLiteral("确认另存为"));
    EXPECT_EQ(prompt->calls().at(2).kind, Kind::SaveFile);

    // Yes: the longer name.
    prompt->clear();
    prompt->pushFile(bare);
    prompt->pushAnswer(Answer::Yes);
    EXPECT_EQ(qf::AskTextSavePath(nullptr, QString()), bare + QStringLiteral(".txt"));
    EXPECT_TRUE(prompt->calls().at(0).proposedName.isEmpty());

    // A name with its suffix, or a new file: no second question.
    struct Case {
        QString chosen;
        QString written;
    };
    const QList<Case> cases{
        {bare + QStringLiteral(".txt"), bare + QStringLiteral(".txt")},
        {dir.filePath(QStringLiteral("new")), dir.filePath(QStringLiteral("new.txt"))},
        {dir.filePath(QStringLiteral("a.TXT")), dir.filePath(QStringLiteral("a.TXT.txt"))},
        {dir.filePath(QStringLiteral("a.txt.bak")), dir.filePath(QStringLiteral("a.txt.bak"))},
    };
    for (const Case& c : cases) {
        prompt->clear();
        prompt->pushFile(c.chosen);
        EXPECT_EQ(qf::AskTextSavePath(nullptr, QStringLiteral("x")), c.written) << c.chosen.toStdString();
        EXPECT_EQ(prompt->calls().size(), 1) << c.chosen.toStdString();
        EXPECT_EQ(prompt->calls().at(0).proposedName, QStringLiteral("x"));
    }
}

TEST(RememberedFile, WritesUnaskedOnlyAFileChosenHereOrTakenWhole)
{
    struct Case {
        const char* name;
        Origin origin;
        bool whole;
        bool unasked;
        bool textFile;
    };
    const QList<Case> cases{
        {"chosen in a save dialog", Origin::SaveDialog, true, true, true},
        {"text taken whole", Origin::TextImport, true, true, true},
        {"text with a refused line", Origin::TextImport, false, false, true},
        {"roster opened whole", Origin::RosterOpen, true, true, true},
        {"roster not loaded whole", Origin::RosterOpen, false, false, true},
        {"workbook taken whole", Origin::WorkbookImport, true, false, false},
    };
    for (const Case& c : cases) {
        qf::RememberedFile file;
        file.Imported(QStringLiteral("/tmp/a.txt"), c.origin, c.whole);
        EXPECT_EQ(file.MayWriteUnasked(), c.unasked) << c.name;
        EXPECT_EQ(!file.textPath().isEmpty(), c.textFile) << c.name;
        // A save that reached the file makes it the list's whole file.
        file.Written();
        EXPECT_EQ(file.MayWriteUnasked(), c.textFile) << c.name;
    }
    qf::RememberedFile file;
    EXPECT_FALSE(file.MayWriteUnasked());
    file.Chosen(QStringLiteral("/tmp/b.txt"));
    file.Clear();
    EXPECT_TRUE(file.empty());
    EXPECT_FALSE(file.MayWriteUnasked());
}

class EntryMachineTest : public ::testing::Test {
protected:
    EntryMachineTest()
    {
        list.InsertColumn(0, QStringLiteral("序号"), 40);
        for (int r = 0; r < 2; ++r)
            rows.Append(QStringList{QString::number(r + 1)});
    }
    CListModel list;
    qf::test::OwnedList rows{&list};
    int modified = 0;
    qf::EntryMachine entry{&modified, &list};
};

TEST_F(EntryMachineTest, CancelGivesTheFlagBackAsItWasBeforeTheEntry)
{
    for (const int before : {0, 1}) {
        modified = before;
        EXPECT_EQ(entry.BeginAdd(QStringLiteral("3")), 2);
        EXPECT_EQ(modified, 1);
        EXPECT_EQ(entry.CommittedCount(), 2) << "the placeholder is no row";
        EXPECT_EQ(entry.BeginAdd(QStringLiteral("3")), 2) << "a second 新增 keeps the open one";
        entry.Cancel();
        EXPECT_EQ(modified, before);
        EXPECT_EQ(list.rowCount(), 2);
        EXPECT_TRUE(entry.Idle());

        entry.BeginEdit(1);
        EXPECT_EQ(entry.EditRow(), 1);
        entry.Cancel();
        EXPECT_EQ(modified, before);
    }
}

TEST_F(EntryMachineTest, CommitTakesThePlaceholderAndAFailedWriteStaysUnsaved)
{
    entry.BeginAdd(QStringLiteral("3"));
    EXPECT_EQ(entry.TakePlaceholder(), 2);
    rows.Append(QStringList{QStringLiteral("3")});
    entry.Committed(true);
    EXPECT_EQ(modified, 0) << "written to the page's file";
    EXPECT_EQ(list.rowCount(), 3);

    // A write that failed leaves the list unsaved, and so does 取消 of the
    // next entry: leaving still asks.
    entry.BeginEdit(0);
    entry.Committed(false);
    EXPECT_EQ(modified, 1);
    entry.BeginAdd(QStringLiteral("4"));
    entry.Cancel();
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(list.rowCount(), 3);
}

} // namespace
