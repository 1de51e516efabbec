// The rules every window that keeps a list keeps, whatever the window: a
// save without a dialog writes the whole list to a file it may write, 删除全部
// never loses a file's unread lines, an open entry writes the row it opened
// on, 取消 gives the unsaved flag back, a save dialog asks about the file
// really written, a failed open changes nothing, and an import that refused
// every line leaves no row for 修改 to open.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "common/TypeKeys.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/FieldTable.h"
#include "framework/FilteredLineEdit.h"
#include "framework/ListDocument.h"
#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/Clock.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Answer = qf::Prompt::Answer;
using Kind = qf::ScriptedPrompt::Kind;
using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class ListDocumentRules : public ::testing::TestWithParam<ListWindowEntry> {
protected:
    void SetUp() override
    {
        qf::Clock::set(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
        window = GetParam().make();
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        window.reset();
        qf::Clock::reset();
    }

    QString Path(const QString& name) const { return appDir.filePath(name); }
    // The whole source, with the refused line when partly.
    QString Source(bool partly, const QString& name = QStringLiteral("source.txt"))
    {
        QByteArray bytes = window->WholeSource();
        if (partly)
            bytes += window->RefusedLine() + "\r\n";
        qf::test::WriteBytes(Path(name), bytes);
        return Path(name);
    }
    void Open(const QString& path)
    {
        prompt->clear();
        window->Open(path);
    }
    const qf::ListDocument& Doc() { return window->Document(); }

    QList<QStringList> RowTexts()
    {
        QList<QStringList> rows;
        for (int r = 0; r < Doc().CommittedCount(); ++r)
            rows << Doc().Rows()->RowTexts(r);
        return rows;
    }
    void ClickRow(int row) { window->ClickRow(row); }
    bool AskedForAFile()
    {
        for (const auto& call : prompt->calls())
            if (call.kind == Kind::SaveFile)
                return true;
        return false;
    }
    bool ToldSomething()
    {
        for (const auto& call : prompt->calls())
            if (call.kind == Kind::Message)
                return true;
        return false;
    }
    // The records a file holds, read by a fresh window of the same kind.
    int RecordsIn(const QString& path)
    {
        std::unique_ptr<ListWindow> reader = GetParam().make();
        prompt->clear();
        reader->Open(path);
        return reader->Document().CommittedCount();
    }

    QStringList WriteTextFiles(const QString& name);

    // A new window of the same kind in place of the last (the focus leaves
    // the last one before it goes).
    void FreshWindow()
    {
        window->Page()->hide();
        window = GetParam().make();
    }
    // 修改 of the first row, the text of the form's control `id` made
    // `value` of what it shows, then 确定: whether 确定 took the record, and
    // what the window said.
    struct Verdict {
        bool taken = false;
        QString told;
    };
    Verdict ModifyFirstRow(int id, const std::function<QString(const QString& shown)>& value);

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

ListDocumentRules::Verdict ListDocumentRules::ModifyFirstRow(int id,
                                                           const std::function<QString(const QString&)>& value)
{
    ClickRow(0);
    window->PressModify();
    if (!Doc().Editing()) {
        ADD_FAILURE() << "修改 opened no entry";
        return {};
    }
    // An edit, or a drop-down list the clerk may type into.
    const QString name = QString::number(id);
    if (auto* edit = window->Page()->findChild<QLineEdit*>(name)) {
        edit->setText(value(edit->text()));
    } else if (auto* box = window->Page()->findChild<QComboBox*>(name); box && box->isEditable()) {
        box->setEditText(value(box->currentText()));
    } else {
        ADD_FAILURE() << "no edit " << id;
        return {};
    }
    prompt->clear();
    window->PressOk();
    return {Doc().Idle(), prompt->messages().join(';')};
}

TEST_P(ListDocumentRules, ASaveWithoutADialogWritesTheWholeListWhileASearchShowsPartOfIt)
{
    QAbstractButton* save = window->UnaskedSaveButton();
    if (!save)
        GTEST_SKIP() << "no save without a dialog";
    const QString source = Source(false);
    Open(source);
    const int records = Doc().CommittedCount();
    ASSERT_GE(records, 3);
    ASSERT_TRUE(Doc().File().MayWriteUnasked());
    prompt->clear();
    if (!window->SearchOne())
        GTEST_SKIP() << "no search";
    ASSERT_TRUE(Doc().SearchShown());
    ASSERT_TRUE(save->isEnabled());
    prompt->clear();
    save->click();
    EXPECT_EQ(RecordsIn(source), records) << "the file holds every row of the list";
}

// The file goes to the bank: a save dialog writes the whole batch while a
// search shows one found row, byte for byte what it writes without the
// search. A window that exports only the found rows says so first, with
// their count, and says it again when they are written.
TEST_P(ListDocumentRules, ASaveDialogWritesTheWholeListWhileASearchShowsPartOfIt)
{
    Open(Source(false));
    const int records = Doc().CommittedCount();
    ASSERT_GE(records, 3);
    int saves = 0;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
        const bool text = d.extension == QLatin1String(".txt");
        if ((!text && !window->ExportsFoundRows()) || !d.button->isEnabled())
            continue;
        SCOPED_TRACE(d.button->text().toStdString());
        const QString all = Path(QStringLiteral("all%1%2").arg(saves).arg(d.extension));
        const QString found = Path(QStringLiteral("found%1%2").arg(saves).arg(d.extension));
        ++saves;
        if (!Doc().SearchShown()) {
            prompt->clear();
            prompt->pushFile(all);
            d.button->click();
            ASSERT_TRUE(QFile::exists(all)) << prompt->messages().join(';').toStdString();
            prompt->clear();
            if (!window->SearchOne())
                GTEST_SKIP() << "no search";
        }
        prompt->clear();
        prompt->pushFile(found);
        d.button->click();
        const QStringList told = prompt->messages();
        if (window->ExportsFoundRows()) {
            ASSERT_EQ(told.size(), 2) << told.join(';').toStdString();
            EXPECT_TRUE(told.first().contains(QStringLiteral("查找到的1条"))) << told.first().toStdString();
            EXPECT_TRUE(told.last().contains(QStringLiteral("查找到的1条"))) << told.last().toStdString();
            if (text) {
                EXPECT_EQ(RecordsIn(found), 1);
            }
        } else {
            EXPECT_FALSE(told.join(';').contains(QStringLiteral("为空"))) << told.join(';').toStdString();
            EXPECT_EQ(qf::test::ReadBytes(found), qf::test::ReadBytes(all)) << "the whole batch";
        }
    }
    if (saves == 0)
        GTEST_SKIP() << "no text save with a dialog";
}

// Found rows written over the list's own file leave the rest of the list in
// no file: the list is unsaved, and the next import asks before it goes.
TEST_P(ListDocumentRules, ASaveOfPartOfTheListLeavesItUnsaved)
{
    if (!window->ExportsFoundRows())
        GTEST_SKIP() << "every save writes the whole list";
    const QString source = Source(false);
    Open(source);
    ASSERT_FALSE(Doc().Modified());
    ASSERT_TRUE(window->SearchOne());
    prompt->clear();
    prompt->pushFile(source);
    window->SaveDialogs().first().button->click();
    ASSERT_EQ(RecordsIn(source), 1);
    EXPECT_TRUE(Doc().Modified()) << "the rows not found are in no file";
    ASSERT_TRUE(window->ReturnFromSearch());
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel);
    window->Open(source);
    EXPECT_TRUE(prompt->messages().join(';').contains(QStringLiteral("信息尚未保存")))
        << prompt->messages().join(';').toStdString();
}

TEST_P(ListDocumentRules, ASaveWithoutADialogNeverOverwritesAFileTakenInPart)
{
    const QString source = Source(true);
    Open(source);
    ASSERT_FALSE(Doc().File().whole());
    ASSERT_FALSE(Doc().File().MayWriteUnasked());
    const QByteArray before = qf::test::ReadBytes(source);
    if (QAbstractButton* save = window->UnaskedSaveButton(); save && save->isEnabled()) {
        prompt->clear();
        save->click();
        EXPECT_TRUE(AskedForAFile()) << "the save asks for a file";
        EXPECT_EQ(qf::test::ReadBytes(source), before);
    }
    if (!Doc().Modified())
        return; // nothing for the leave question to save
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->Page()->ConfirmLeave();
    EXPECT_EQ(qf::test::ReadBytes(source), before) << "the leave question's save";
}

TEST_P(ListDocumentRules, AFileTakenWholeIsWrittenBackWithoutADialog)
{
    const QString source = Source(false);
    Open(source);
    ASSERT_TRUE(Doc().File().MayWriteUnasked());
    qf::test::WriteBytes(source, "changed outside");
    prompt->clear();
    if (QAbstractButton* save = window->UnaskedSaveButton(); save && save->isEnabled()) {
        save->click();
    } else {
        // Where 保存 waits for a change, the leave question's save after one.
        if (!window->LeaveQuestionSaves())
            GTEST_SKIP() << "no save without a dialog, and the leave question offers none";
        window->DeleteRow(0, *prompt);
        if (!Doc().Modified())
            GTEST_SKIP() << "the window writes every change at once";
        prompt->clear();
        prompt->pushAnswer(Answer::Yes);
        EXPECT_EQ(window->Page()->ConfirmLeave(), 0);
    }
    EXPECT_FALSE(AskedForAFile());
    EXPECT_FALSE(Doc().Modified());
    EXPECT_NE(qf::test::ReadBytes(source), QByteArray("changed outside")) << "written back";
}

TEST_P(ListDocumentRules, DeleteAllNeverLosesTheLinesOfAFileTakenInPart)
{
    QAbstractButton* deleteAll = window->DeleteAllButton();
    if (!deleteAll)
        GTEST_SKIP() << "no 删除全部";
    const QString source = Source(true);
    Open(source);
    ASSERT_FALSE(Doc().File().whole());
    const QByteArray before = qf::test::ReadBytes(source);
    prompt->clear();
    prompt->pushAnswer(window->DeleteAllConfirmation());
    prompt->pushAnswer(window->DeleteAllConfirmation());
    if (deleteAll->isEnabled())
        deleteAll->click();
    EXPECT_EQ(qf::test::ReadBytes(source), before);
}

TEST_P(ListDocumentRules, AnOpenEditWritesTheRowItOpenedOnWhateverTheSelectionDoes)
{
    const std::function<void(ListWindow&)> moves[] = {
        [](ListWindow& w) { QTest::keyClick(w.List(), Qt::Key_Down); },
        [](ListWindow& w) { QTest::keyClick(w.List(), Qt::Key_End); },
        [this](ListWindow&) { ClickRow(1); },
    };
    for (const auto& move : moves) {
        window = GetParam().make();
        Open(Source(false));
        const QList<QStringList> before = RowTexts();
        ASSERT_GE(before.size(), 3);
        ClickRow(0);
        prompt->clear();
        window->PressModify();
        ASSERT_TRUE(Doc().Editing());
        ASSERT_EQ(Doc().EditRow(), 0);
        window->ChangeField();
        move(*window);
        // A window may give the edit up when the selection moves (nothing is
        // then written); one it keeps writes the row it opened on.
        if (Doc().Editing()) {
            EXPECT_EQ(Doc().EditRow(), 0);
        }
        window->PressOk();
        const QList<QStringList> after = RowTexts();
        ASSERT_EQ(after.size(), before.size());
        for (int r = 1; r < before.size(); ++r)
            EXPECT_EQ(after[r], before[r]) << "row " << r << " was not the one edited";
    }
}

// Two rows alike in every column a search compares (the first data line
// twice): 修改 of the second found row writes the second row, never its twin.
TEST_P(ListDocumentRules, AnEditOfAFoundRowWritesTheRowItStandsFor)
{
    const QList<QByteArray> lines = window->WholeSource().split('\n');
    const int head = int(window->FileHead().count('\n'));
    ASSERT_GT(lines.size(), head);
    QByteArray source;
    for (int i = 0; i < lines.size(); ++i) {
        if (i == head + 1)
            source += lines.at(head) + '\n';
        source += lines.at(i) + (i + 1 < lines.size() ? "\n" : "");
    }
    qf::test::WriteBytes(Path(QStringLiteral("twins.txt")), source);
    Open(Path(QStringLiteral("twins.txt")));
    const QList<QStringList> before = RowTexts();
    if (before.size() < 2 || before.at(0).mid(1) != before.at(1).mid(1))
        GTEST_SKIP() << "the window holds a record once";
    if (!window->SearchFirst() || !Doc().SearchShown())
        GTEST_SKIP() << "no search";
    ASSERT_GE(Doc().ShownCount(), 2);
    ASSERT_EQ(Doc().ShownRows().mid(0, 2), (QVector<int>{0, 1}));
    ASSERT_TRUE(window->EditRow(1, *prompt)) << prompt->messages().join(';').toStdString();
    const QList<QStringList> after = RowTexts();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at(0), before.at(0)) << "the twin the clerk did not pick";
    EXPECT_NE(after.at(1), before.at(1)) << "the row the clerk picked";
    for (int r = 2; r < before.size(); ++r)
        EXPECT_EQ(after.at(r), before.at(r));
}

// 修改 or 新增, then an open whose unsaved question is answered 否 and whose
// dialog is cancelled: 确定 is lit exactly while an entry is still open.
TEST_P(ListDocumentRules, ACancelledOpenLeavesTheButtonsOfTheEntryAsItIs)
{
    for (const bool editing : {true, false}) {
        for (const bool workbook : {false, true}) {
            SCOPED_TRACE(std::string(editing ? "修改" : "新增") + (workbook ? ", workbook" : ", text"));
            window = GetParam().make();
            Open(Source(false));
            ASSERT_GE(Doc().CommittedCount(), 3);
            ClickRow(0);
            if (editing)
                window->PressModify();
            else
                window->PressAdd();
            ASSERT_TRUE(Doc().EntryOpen());
            prompt->clear();
            prompt->pushAnswer(Answer::No);
            const bool opened = workbook ? window->OpenWorkbook(QString()) : window->OpenCancelled();
            if (!opened)
                continue;
            EXPECT_EQ(window->OkButton()->isEnabled(), Doc().EntryOpen())
                << "确定 lit: " << window->OkButton()->isEnabled() << ", entry open: " << Doc().EntryOpen();
        }
    }
}

TEST_P(ListDocumentRules, CancelGivesBackTheUnsavedFlagItFound)
{
    Open(Source(false));
    ASSERT_FALSE(Doc().Modified()) << "a list that holds its whole file is saved";
    prompt->clear();
    window->PressAdd();
    EXPECT_TRUE(Doc().EntryOpen());
    window->PressCancel();
    EXPECT_FALSE(Doc().Modified()) << "新增 + 取消";
    ClickRow(0);
    window->PressModify();
    window->ChangeField();
    window->PressCancel();
    EXPECT_FALSE(Doc().Modified()) << "修改 + 取消";

    // An unsaved list stays unsaved.
    window->DeleteRow(0, *prompt);
    if (!Doc().Modified())
        return; // the window wrote the change to its file at once
    window->PressAdd();
    window->PressCancel();
    EXPECT_TRUE(Doc().Modified()) << "新增 + 取消 on an unsaved list";
    ClickRow(0);
    window->PressModify();
    window->PressCancel();
    EXPECT_TRUE(Doc().Modified()) << "修改 + 取消 on an unsaved list";
}

TEST_P(ListDocumentRules, CancelGivesBackTheRowsItFound)
{
    Open(Source(false));
    const QList<QStringList> rows = RowTexts();
    QList<QByteArray> lines;
    for (int r = 0; r < Doc().CommittedCount(); ++r)
        lines << Doc().ReadLine(r);
    prompt->clear();
    window->PressAdd();
    window->PressCancel();
    EXPECT_EQ(RowTexts(), rows) << "新增 + 取消";
    EXPECT_EQ(Doc().Rows()->rowCount(), rows.size()) << "no pending row stays behind";
    ClickRow(0);
    window->PressModify();
    window->ChangeField();
    window->PressCancel();
    EXPECT_TRUE(Doc().Idle());
    EXPECT_EQ(RowTexts(), rows) << "修改 + 取消";
    for (int r = 0; r < lines.size(); ++r)
        EXPECT_EQ(Doc().ReadLine(r), lines.at(r)) << "row " << r << " keeps the line it was read from";
}

// 修改, a change, 取消, then 修改 and 确定 of the same row with nothing
// touched: the second 修改 shows the row as the first did, every field and
// choice, and 确定 leaves the row as it was; a row of the list, or a found
// row while another row of the list was selected before the search.
TEST_P(ListDocumentRules, ACancelledEditLeavesNothingForTheNextModify)
{
    for (const bool search : {false, true}) {
        SCOPED_TRACE(search ? "a found row" : "a row of the list");
        window = GetParam().make();
        Open(Source(false));
        const QList<QStringList> before = RowTexts();
        ASSERT_GE(before.size(), 3);
        ClickRow(1);
        if (search && !(window->SearchFirst() && Doc().SearchShown()))
            continue; // no search
        const int shown = search ? 0 : 1;
        ClickRow(shown);
        // The form: the controls 修改 lights (a search's stay lit, and 取消 resets them).
        QStringList idle;
        for (const QString& control : window->FormShown())
            idle << control.section(QLatin1Char('='), 0, 0);
        const auto formShown = [&] {
            QStringList form = window->FormShown();
            form.removeIf([&](const QString& control) { return idle.contains(control.section(QLatin1Char('='), 0, 0)); });
            return form;
        };
        prompt->clear();
        window->PressModify();
        ASSERT_TRUE(Doc().Editing());
        const int edited = Doc().EditRow();
        const QStringList form = formShown();
        window->ChangeField();
        // The payroll page's roster form stands hidden: its rows tell.
        const bool inSight = formShown() != form;
        window->PressCancel();
        ASSERT_TRUE(Doc().Idle());
        ClickRow(shown);
        window->PressModify();
        ASSERT_TRUE(Doc().Editing());
        EXPECT_EQ(Doc().EditRow(), edited);
        if (inSight) {
            EXPECT_EQ(formShown(), form) << "the second 修改 shows the row";
        }
        window->PressOk();
        EXPECT_TRUE(Doc().Idle()) << prompt->messages().join(';').toStdString();
        EXPECT_EQ(RowTexts(), before);
    }
}

TEST_P(ListDocumentRules, ASaveDialogAsksAboutTheFileReallyWritten)
{
    // By name: each dialog is tried on a fresh window, and the buttons go with the window they belong to.
    struct Command {
        QString button;
        QString extension;
    };
    QList<Command> dialogs;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs())
        dialogs.append({d.button->objectName(), d.extension});
    if (dialogs.isEmpty())
        GTEST_SKIP() << "no save dialog";
    for (const Command& dialog : dialogs) {
        window = GetParam().make();
        Open(Source(false));
        const QString answered = Path(QStringLiteral("old.doc"));
        const QString written = answered + dialog.extension;
        qf::test::WriteBytes(written, "keep");
        QFile::remove(answered);
        QAbstractButton* button = nullptr;
        for (const ListWindow::SaveDialog& d : window->SaveDialogs())
            if (d.extension == dialog.extension && d.button->objectName() == dialog.button)
                button = d.button;
        ASSERT_TRUE(button && button->isEnabled()) << dialog.extension.toStdString();
        prompt->clear();
        prompt->pushFile(answered);
        prompt->pushAnswer(Answer::No); // do not replace it
        button->click();
        EXPECT_EQ(qf::test::ReadBytes(written), QByteArray("keep")) << written.toStdString();
        EXPECT_FALSE(QFile::exists(answered)) << "the extension is appended";
    }
}

// A save that fails names the file and the system's reason after the
// window's own words, on every road that writes: each save dialog's text
// file and workbook, the save without a dialog and a roster's rewrite of
// its own file. Here the folder is read-only (a full disk is the saver's
// own test).
TEST_P(ListDocumentRules, AFailedSaveNamesTheFileAndTheSystemsReason)
{
    const QString readOnly = Path(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    const auto toldFailure = [&](const QString& file) {
        const QString reason = QStringLiteral("\n\n无法保存文件%1：没有权限").arg(file);
        for (const QString& message : prompt->messages())
            if (message.endsWith(reason) && message.size() > reason.size())
                return true;
        return false;
    };
    struct Command {
        QString button;
        QString extension;
    };
    QList<Command> dialogs;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs())
        if (d.extension != QLatin1String(".M")) // refused before its dialog without a bank certificate
            dialogs.append({d.button->objectName(), d.extension});
    for (const Command& dialog : dialogs) {
        SCOPED_TRACE(dialog.button.toStdString());
        window = GetParam().make();
        Open(Source(false));
        QAbstractButton* button = nullptr;
        for (const ListWindow::SaveDialog& d : window->SaveDialogs())
            if (d.extension == dialog.extension && d.button->objectName() == dialog.button)
                button = d.button;
        ASSERT_TRUE(button && button->isEnabled());
        const QString file = readOnly + QStringLiteral("/out") + dialog.extension;
        prompt->clear();
        prompt->pushFile(file);
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
        {
            const qf::test::NoRootFileRights plainUser;
            button->click();
        }
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(toldFailure(file)) << prompt->messages().join(';').toStdString();
    }

    // The file the list came from, written without a dialog; a roster's own
    // file, rewritten after a change.
    if (!window->UnaskedSaveButton() && window->OwnFile().isEmpty())
        return;
    window = GetParam().make();
    QString source = readOnly + QStringLiteral("/source.txt");
    qf::test::WriteBytes(source, window->WholeSource());
    Open(window->OwnFile().isEmpty() ? source : Source(false));
    const bool rewrites = !window->OwnFile().isEmpty();
    if (rewrites)
        source = window->OwnFile();
    else if (!window->UnaskedSaveButton()->isEnabled() || !Doc().File().MayWriteUnasked())
        return;
    const QString folder = QFileInfo(source).absolutePath();
    const QByteArray before = qf::test::ReadBytes(source);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    {
        const qf::test::NoRootFileRights plainUser;
        prompt->clear();
        if (rewrites)
            window->DeleteRow(0, *prompt);
        else
            window->UnaskedSaveButton()->click();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(qf::test::ReadBytes(source), before);
    EXPECT_TRUE(toldFailure(source)) << prompt->messages().join(';').toStdString();
}

// What a saved file holds: a text file's bytes, a workbook's cell texts.
QStringList SavedContent(const QString& path)
{
    if (!path.endsWith(QLatin1String(".xlsx")))
        return {QString::fromLatin1(qf::test::ReadBytes(path).toHex())};
    qf::WorkbookReader reader;
    if (!reader.open(path))
        return {QStringLiteral("unreadable: ") + reader.errorText()};
    QStringList cells;
    const qf::WorkbookRange range = reader.usedRange();
    for (int r = range.firstRow; r <= range.lastRow(); ++r)
        for (int c = range.firstColumn; c <= range.lastColumn(); ++c)
            cells << reader.cell(r, c).text;
    return cells;
}

TEST_P(ListDocumentRules, AnEditThatChangesNothingWritesEveryFileAsBefore)
{
    QList<ListWindow::SaveDialog> dialogs;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs())
        if (d.extension != QLatin1String(".M")) // sealed with a fresh key each time
            dialogs << d;
    const QString source = Source(false);
    Open(source);
    const QList<QStringList> rows = RowTexts();
    const auto save = [&](const QString& name) {
        QStringList contents;
        for (const ListWindow::SaveDialog& d : dialogs) {
            const QString path = Path(name + QString::number(contents.size()) + d.extension);
            prompt->clear();
            prompt->pushFile(path);
            d.button->click();
            contents << SavedContent(path).join(QLatin1Char('|'));
        }
        return contents;
    };
    const QStringList before = save(QStringLiteral("before"));

    for (int r = 0; r < rows.size(); ++r) {
        ClickRow(r);
        prompt->clear();
        window->PressModify();
        ASSERT_TRUE(Doc().Editing()) << "row " << r;
        window->PressOk();
        EXPECT_TRUE(Doc().Idle()) << "row " << r << ": " << prompt->messages().join(';').toStdString();
    }
    EXPECT_EQ(RowTexts(), rows) << "修改 + 确定 of every row, nothing changed";
    EXPECT_EQ(save(QStringLiteral("after")), before);
}

TEST_P(ListDocumentRules, AFailedOpenLeavesTheListTheFileAndTheFlag)
{
    const QString source = Source(false);
    Open(source);
    window->DeleteRow(0, *prompt); // something unsaved, where the window keeps it
    const QList<QStringList> rows = RowTexts();
    const QString file = Doc().File().path();
    const bool modified = Doc().Modified();
    ASSERT_FALSE(rows.isEmpty());

    const QString folder = Path(QStringLiteral("a-folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    prompt->clear();
    prompt->pushAnswer(Answer::No); // keep the unsaved rows unwritten, go on to the open
    window->Open(folder);
    EXPECT_TRUE(ToldSomething()) << "the failure is told";
    EXPECT_EQ(RowTexts(), rows);
    EXPECT_EQ(Doc().File().path(), file);
    EXPECT_EQ(Doc().Modified(), modified);
}

// The awkward values every field of a kind must keep: what the clerk or a
// file wrote is what every file the window writes holds again.
QStringList AwkwardValues(ListWindow::FieldKind kind, int maxBytes)
{
    using K = ListWindow::FieldKind;
    switch (kind) {
    case K::Text: {
        QStringList values{QStringLiteral("'阿三"), QStringLiteral("'"), QStringLiteral("''"),
                           QStringLiteral("  两头有空格  "), QStringLiteral("中 间"), QStringLiteral("007号")};
        if (maxBytes >= 2)
            values << QString(maxBytes / 2, QChar(0x6C49)) + QString(maxBytes % 2, QLatin1Char('A'));
        return values;
    }
    case K::Date:
        return {QStringLiteral("00010101"), QStringLiteral("99991231"), QStringLiteral("20240229")};
    case K::Amount:
        return {QStringLiteral("0.01"), QStringLiteral("1234567.89")};
    case K::Digits:
    case K::Choice:
        return {}; // the window's own values: not every digit string is a valid number
    }
    return {};
}

// A file of one data line per awkward value of each field of the window's
// file (the values it refuses left out), with what the window writes of each
// line when it writes the line anew.
struct AwkwardFile {
    QList<QByteArray> lines;    // the data lines, no line ends
    QList<QByteArray> expected; // each as the window writes it anew
    QStringList cases;
    // Each case's value and what the window makes of it on purpose.
    QList<QPair<QString, QString>> changes;
};

AwkwardFile MakeAwkwardFile(ListWindow& window)
{
    AwkwardFile file;
    for (const ListWindow::FileField& field : window.FileFields()) {
        const QStringList values = AwkwardValues(field.kind, field.maxBytes) + field.values;
        for (const QString& value : values) {
            if (field.refused.contains(value))
                continue;
            QString written = value;
            for (const auto& change : field.normalised)
                if (change.first == value)
                    written = change.second;
            const int number = int(file.cases.size()) + 1;
            file.lines << window.LineWith(field.index, value, number);
            file.expected << window.LineWith(field.index, written, number);
            file.cases << QStringLiteral("%1 \"%2\"").arg(field.name, value);
            file.changes << qMakePair(value, written);
        }
    }
    return file;
}

TEST_P(ListDocumentRules, EveryValueComesBackAsItWasWritten)
{
    const QList<ListWindow::FileField> fields = window->FileFields();
    if (fields.isEmpty())
        GTEST_SKIP() << "no description of the window's file";

    // One line per field and value; the expected line holds what the window
    // writes on purpose.
    const AwkwardFile awkward = MakeAwkwardFile(*window);
    const QStringList& cases = awkward.cases;
    const QList<QPair<QString, QString>>& changes = awkward.changes;
    QByteArray source = window->FileHead();
    for (int i = 0; i < int(awkward.lines.size()); ++i)
        source += awkward.lines.at(i) + "\r\n";
    qf::test::WriteBytes(Path(QStringLiteral("awkward.txt")), source);
    Open(Path(QStringLiteral("awkward.txt")));
    ASSERT_EQ(Doc().CommittedCount(), cases.size())
        << "every line is taken: " << prompt->messages().join(';').toStdString();
    const QList<QStringList> rows = RowTexts();

    for (int r = 0; r < rows.size(); ++r) {
        ClickRow(r);
        prompt->clear();
        window->PressModify();
        ASSERT_TRUE(Doc().Editing()) << cases.at(r).toStdString();
        window->PressOk();
        EXPECT_TRUE(Doc().Idle()) << cases.at(r).toStdString() << ": " << prompt->messages().join(';').toStdString();
    }
    // A value the window changes on purpose may be changed by the edit's own
    // check (a window that takes a file's texts unchecked and trims them
    // when the clerk confirms): nothing else changes.
    const QList<QStringList> edited = RowTexts();
    for (int r = 0; r < rows.size() && r < edited.size(); ++r) {
        const QStringList& was = rows.at(r);
        const QStringList& now = edited.at(r);
        bool kept = was.size() == now.size();
        for (int c = 0; kept && c < was.size(); ++c)
            kept = was.at(c) == now.at(c) || (was.at(c) == changes.at(r).first && now.at(c) == changes.at(r).second);
        EXPECT_TRUE(kept) << "修改 + 确定, nothing changed: " << cases.at(r).toStdString() << ": "
                          << was.join('|').toStdString() << " -> " << now.join('|').toStdString();
    }
    // A roster row that 修改 + 确定 left as it stood was not changed: its
    // line is written as it was read. A row the confirmation changed (a text
    // the window trims at 确定), and every row of a file for the bank, is
    // written as the window writes it.
    QByteArray expected = window->FileHead();
    for (int r = 0; r < int(awkward.lines.size()); ++r)
        expected += (window->KeepsReadLines() && r < edited.size() && edited.at(r) == rows.value(r)
                         ? awkward.lines.at(r)
                         : awkward.expected.at(r))
            + "\r\n";

    // A written file: a text file line by line against what was read, then
    // read back by a fresh window, which must show the same rows.
    const auto checkWritten = [&](const QString& path, const QString& extension) {
        std::unique_ptr<ListWindow> reader = GetParam().make();
        prompt->clear();
        if (extension == QLatin1String(".xlsx")) {
            if (!reader->OpenWorkbook(path))
                return;
        } else {
            if (window->WritesWhatItReads()) {
                const QList<QByteArray> got = qf::test::ReadBytes(path).split('\n');
                const QList<QByteArray> want = expected.split('\n');
                const int headLines = int(window->FileHead().count('\n'));
                for (int i = 0; i < int(want.size()); ++i) {
                    const int c = i - headLines;
                    EXPECT_EQ(qf::AnsiCodec::decode(i < got.size() ? got.at(i) : QByteArray()).toStdString(),
                              qf::AnsiCodec::decode(want.at(i)).toStdString())
                        << (c >= 0 && c < cases.size() ? cases.at(c).toStdString() : std::string("head"));
                }
            }
            reader->Open(path);
        }
        QList<QStringList> read;
        for (int r = 0; r < reader->Document().CommittedCount(); ++r)
            read << reader->Document().Rows()->RowTexts(r);
        ASSERT_EQ(read.size(), edited.size()) << extension.toStdString() << " read back: "
                                              << prompt->messages().join(';').toStdString();
        for (int r = 0; r < edited.size(); ++r)
            EXPECT_EQ(read.at(r), edited.at(r)) << extension.toStdString() << " read back: " << cases.at(r).toStdString();
    };

    if (const QString own = window->OwnFile(); !own.isEmpty()) {
        SCOPED_TRACE("the window's own file");
        checkWritten(own, QStringLiteral(".txt"));
    }
    for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
        if (d.extension == QLatin1String(".M") || !d.sameLayout)
            continue; // sealed (its own tests open it), or another layout
        const QString path = Path(QStringLiteral("saved") + d.extension);
        prompt->clear();
        prompt->pushFile(path);
        d.button->click();
        ASSERT_TRUE(QFile::exists(path)) << d.extension.toStdString();
        SCOPED_TRACE(d.button->objectName().toStdString());
        checkWritten(path, d.extension);
    }
}

// The text files of the layout the window reads that it writes now: its own
// file, each text save dialog's and the save without a dialog's (to the file
// the list came from, when that may be written unasked).
QStringList ListDocumentRules::WriteTextFiles(const QString& name)
{
    QStringList files;
    if (const QString own = window->OwnFile(); !own.isEmpty())
        files << own;
    if (window->WritesWhatItReads()) {
        for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
            if (d.extension != QLatin1String(".txt") || !d.sameLayout || !d.button->isEnabled())
                continue;
            const QString path = Path(name + QString::number(files.size()) + d.extension);
            prompt->clear();
            prompt->pushFile(path);
            d.button->click();
            if (QFile::exists(path))
                files << path;
        }
    }
    if (QAbstractButton* save = window->UnaskedSaveButton();
        save && save->isEnabled() && Doc().File().MayWriteUnasked()) {
        const QString path = Doc().File().textPath();
        prompt->clear();
        save->click();
        files << path;
    }
    return files;
}

TEST_P(ListDocumentRules, AnUntouchedRosterRowIsWrittenAsItWasRead)
{
    if (!window->KeepsReadLines())
        GTEST_SKIP() << "a file for the bank: written as the list shows it";
    if (window->FileFields().isEmpty())
        GTEST_SKIP() << "no description of the window's file";
    const AwkwardFile awkward = MakeAwkwardFile(*window);
    const int n = int(awkward.lines.size());
    ASSERT_GE(n, 3);
    // Every second line ends at a bare LF, as a file made on Linux does.
    QByteArray source = window->FileHead();
    for (int i = 0; i < n; ++i)
        source += awkward.lines.at(i) + (i % 2 ? "\n" : "\r\n");
    const int headLines = int(window->FileHead().count('\n'));

    enum class Change { DeleteLast, EditFirst, AddOne };
    for (const Change change : {Change::DeleteLast, Change::EditFirst, Change::AddOne}) {
        const char* what = change == Change::DeleteLast ? "删除 of the last row"
            : change == Change::EditFirst                ? "修改 of the first row"
                                                         : "新增 of a row";
        SCOPED_TRACE(what);
        window = GetParam().make();
        const QString path = Path(QStringLiteral("untouched.txt"));
        qf::test::WriteBytes(path, source);
        Open(path);
        ASSERT_EQ(Doc().CommittedCount(), n) << prompt->messages().join(';').toStdString();
        // The rows the change leaves alone: their place in a written file.
        QList<QPair<int, int>> untouched; // (data line written, data line read)
        if (change == Change::DeleteLast) {
            window->DeleteRow(n - 1, *prompt);
            ASSERT_EQ(Doc().CommittedCount(), n - 1) << prompt->messages().join(';').toStdString();
            for (int i = 0; i < n - 1; ++i)
                untouched << qMakePair(i, i);
        } else if (change == Change::EditFirst) {
            ASSERT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
            for (int i = 1; i < n; ++i)
                untouched << qMakePair(i, i);
        } else {
            prompt->clear();
            if (!window->EnterNewRecord()) {
                window->PressCancel();
                continue;
            }
            window->PressOk();
            if (Doc().CommittedCount() != n + 1) {
                // A window whose rows need a field of their own (an account
                // the roster holds once) refuses the copy: nothing to write.
                window->PressCancel();
                continue;
            }
            for (int i = 0; i < n; ++i)
                untouched << qMakePair(i, i);
        }
        for (const QString& file : WriteTextFiles(QStringLiteral("written"))) {
            SCOPED_TRACE(file.toStdString());
            const QList<QByteArray> got = qf::test::ReadBytes(file).split('\n');
            for (const auto& [at, read] : untouched)
                EXPECT_EQ(qf::AnsiCodec::decode(got.value(headLines + at)).toStdString(),
                          qf::AnsiCodec::decode(awkward.lines.at(read) + "\r").toStdString())
                    << awkward.cases.at(read).toStdString();
        }
    }
}

TEST_P(ListDocumentRules, AFileThatReceivedOnlyFoundRowsIsNeverWrittenUnasked)
{
    const QString source = Source(false);
    Open(source);
    const int records = Doc().CommittedCount();
    QList<QPair<QString, QByteArray>> foundFiles;
    const QList<ListWindow::SaveDialog> dialogs = window->SaveDialogs();
    for (int d = 0; d < dialogs.size(); ++d) {
        prompt->clear();
        if (!Doc().SearchShown() && !window->SearchOne())
            GTEST_SKIP() << "no search";
        if (!dialogs.at(d).button->isEnabled())
            continue;
        const QString path = Path(QStringLiteral("found%1%2").arg(d).arg(dialogs.at(d).extension));
        prompt->clear();
        prompt->pushFile(path);
        dialogs.at(d).button->click();
        if (!QFile::exists(path) || dialogs.at(d).extension == QLatin1String(".M"))
            continue;
        if (dialogs.at(d).extension == QLatin1String(".txt") && RecordsIn(path) >= records)
            continue; // the whole list went there: it may be the list's file
        foundFiles << qMakePair(path, qf::test::ReadBytes(path));
    }
    if (foundFiles.isEmpty())
        GTEST_SKIP() << "no save writes only the found rows";

    // Something unsaved, then every write that asks nothing.
    window->DeleteRow(0, *prompt);
    if (QAbstractButton* save = window->UnaskedSaveButton(); save && save->isEnabled()) {
        prompt->clear();
        save->click();
    }
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->Page()->ConfirmLeave();
    for (const auto& [path, bytes] : foundFiles)
        EXPECT_EQ(qf::test::ReadBytes(path), bytes) << path.toStdString();
}

TEST_P(ListDocumentRules, AnImportThatTakesNothingChangesNothing)
{
    if (!window->OwnFile().isEmpty())
        GTEST_SKIP() << "the window shows its own file, whatever it holds";
    Open(Source(false));
    window->DeleteRow(0, *prompt); // something unsaved, where the window keeps it
    const QList<QStringList> rows = RowTexts();
    const QString file = Doc().File().path();
    const bool whole = Doc().File().whole();
    const bool modified = Doc().Modified();

    const QString nothing = Path(QStringLiteral("nothing.txt"));
    qf::test::WriteBytes(nothing, window->FileHead() + window->RefusedLine() + "\r\n" + window->RefusedLine() + "\r\n");
    prompt->clear();
    prompt->pushAnswer(Answer::No); // keep the unsaved rows unwritten, go on to the import
    window->Open(nothing);
    EXPECT_EQ(RowTexts(), rows);
    EXPECT_EQ(Doc().File().path(), file);
    EXPECT_EQ(Doc().File().whole(), whole);
    EXPECT_EQ(Doc().Modified(), modified);
}

// The value a field holds in the last line of the window's whole source.
QString LastLineValue(ListWindow& window, int index)
{
    const QString line = qf::AnsiCodec::decode(window.WholeSource().trimmed().split('\n').last().trimmed());
    const QString separator = line.contains(QLatin1String("~|~")) ? QStringLiteral("~|~") : QStringLiteral("|");
    return line.split(separator).value(index);
}

// A field of a window's file with its column and the form's control of it.
struct FormField {
    ListWindow::FileField file;
    qf::FieldColumn column;
};
// The fields of a window's file that `wanted` picks, each with the column of
// its heading (its control the form's, 0: none).
QList<FormField> FileFieldsWhere(ListWindow& window,
                                 const std::function<bool(const ListWindow::FileField&, const qf::FieldColumn&)>& wanted)
{
    QList<FormField> fields;
    const qf::FieldTable* table = window.Page()->ListFields();
    if (!table)
        return fields;
    for (const ListWindow::FileField& f : window.FileFields()) {
        for (qf::FieldColumn c : table->Columns()) {
            c.control = window.ControlOf(c);
            if (c.heading == f.name && wanted(f, c)) {
                fields.append({f, c});
                break;
            }
        }
    }
    return fields;
}

// The account, name and amount fields with a control of their own: the
// fields every road must take alike.
QList<FormField> AccountNameAmount(ListWindow& window)
{
    return FileFieldsWhere(window, [](const ListWindow::FileField& f, const qf::FieldColumn& c) {
        using K = ListWindow::FieldKind;
        const bool wanted = f.kind == K::Amount || (f.kind == K::Digits && f.name.contains(QStringLiteral("账号")))
            || (f.kind == K::Text && (f.name.endsWith(QStringLiteral("名称")) || f.name.endsWith(QStringLiteral("姓名"))
                                      || f.name.endsWith(QStringLiteral("户名"))));
        return wanted && c.control != 0;
    });
}

// An input every road is given: a text typed into the form, written in a
// line and in a text cell; or, on the workbook road only, a number cell of
// the text's value.
struct RoadInput {
    QString text;
    bool number = false;
};

// The inputs every road is given: empty, blanks around, letters, one past
// the limit in characters or in GBK bytes, three decimals; and a number cell
// where an amount or a digit string stands.
QList<RoadInput> RoadInputs(const FormField& f, const QString& valid)
{
    using K = ListWindow::FieldKind;
    QList<RoadInput> inputs{{QString()}, {QStringLiteral(" ") + valid + QStringLiteral(" ")}};
    if (f.file.kind == K::Amount)
        return inputs << RoadInput{QStringLiteral("12.345")} << RoadInput{QStringLiteral("1a.00")}
                      << RoadInput{QStringLiteral("12.345"), true};
    if (f.file.kind == K::Digits) {
        inputs << RoadInput{QStringLiteral("6222ab0011112222")};
        if (!valid.isEmpty())
            inputs << RoadInput{valid, true};
    }
    if (f.column.limit > 0) {
        if (f.column.limitInBytes)
            inputs << RoadInput{QString(f.column.limit / 2 + 1, QChar(0x6C49))};
        else
            inputs << RoadInput{QString(f.column.limit + 1, f.file.kind == K::Digits ? QLatin1Char('6') : QChar(0x6C49))};
    }
    return inputs;
}

// Each input reaches the field by 修改 + 确定, by a text import of a line
// and by a workbook import of a sheet row, and every road gives it the same
// verdict. A bare number cell where a digit string stands reads as its
// digits only where the column has a fixed length that it fills (the
// mobile, the bank number): an account's column has none, and a spreadsheet
// may already have dropped the account's leading zero, so the row is refused.
TEST_P(ListDocumentRules, AValueIsTakenOnImportOnlyWhereOkTakesIt)
{
    const QList<FormField> fields = AccountNameAmount(*window);
    if (fields.isEmpty())
        GTEST_SKIP() << "no account, name or amount with a control of its own";
    // A roster opens its own file, which is no import; its workbook import is one.
    const bool textImport = window->OwnFile().isEmpty();
    const QString path = Path(QStringLiteral("road.txt"));
    const QString book = Path(QStringLiteral("road.xlsx"));
    // The workbook of a valid line's row is taken whole: the sheet stands
    // as the window reads it.
    FreshWindow();
    qf::test::WriteBytes(path, window->FileHead() + window->LineWith(fields.first().file.index,
                                                                     LastLineValue(*window, fields.first().file.index), 1)
                                   + "\r\n");
    Open(path);
    ASSERT_EQ(Doc().CommittedCount(), 1) << prompt->messages().join(';').toStdString();
    const QStringList validRow = Doc().Rows()->RowTexts(0);
    FreshWindow();
    qf::test::MakeWorkbook(book, qf::test::SheetRecord(*window, validRow));
    prompt->clear();
    if (window->OpenWorkbook(book)) {
        ASSERT_EQ(Doc().CommittedCount(), 1) << "a valid row's workbook: " << prompt->messages().join(';').toStdString();
        EXPECT_EQ(Doc().Rows()->RowTexts(0).mid(1), validRow.mid(1));
    }
    for (const FormField& f : fields) {
        const QString valid = LastLineValue(*window, f.file.index);
        for (const RoadInput& input : RoadInputs(f, valid)) {
            SCOPED_TRACE((f.file.name + QStringLiteral(" \"") + input.text + QStringLiteral("\"")
                          + (input.number ? QStringLiteral(" as a number") : QString()))
                             .toStdString());
            // The row of a valid line, and 修改 of it with the input set
            // into the form, then 确定.
            FreshWindow();
            qf::test::WriteBytes(path, window->FileHead() + window->LineWith(f.file.index, valid, 1) + "\r\n");
            Open(path);
            ASSERT_EQ(Doc().CommittedCount(), 1) << prompt->messages().join(';').toStdString();
            const QStringList row = Doc().Rows()->RowTexts(0);
            Verdict keyed;
            if (!input.number || f.file.kind != ListWindow::FieldKind::Digits)
                keyed = ModifyFirstRow(f.column.control, [&input](const QString&) { return input.text; });

            if (textImport && !input.number) {
                FreshWindow();
                qf::test::WriteBytes(path, window->FileHead() + window->LineWith(f.file.index, input.text, 1) + "\r\n");
                Open(path);
                EXPECT_EQ(Doc().CommittedCount() == 1, keyed.taken)
                    << "text import: " << prompt->messages().join(';').toStdString()
                    << " | 确定: " << keyed.told.toStdString();
            }

            if (f.column.sheet > 0 && f.column.sheetReads) {
                FreshWindow();
                const qf::test::Cell cell = input.number ? qf::test::NumberCell(0, 0, input.text.toDouble()).value
                                                         : qf::test::Cell(input.text);
                qf::test::MakeWorkbook(book, qf::test::SheetRecord(*window, row, f.column.sheet, cell));
                prompt->clear();
                if (window->OpenWorkbook(book)) {
                    EXPECT_EQ(Doc().CommittedCount() == 1, keyed.taken)
                        << "workbook import: " << prompt->messages().join(';').toStdString()
                        << " | 确定: " << keyed.told.toStdString();
                }
            }
        }
    }
    window->Page()->hide();
}

// Every blank around a value counts as the ASCII blank does: the Tab a
// spreadsheet cell carries, the ideographic space of a Chinese input method,
// the no-break space of a word processor. A line holding one around a field,
// and 确定 of it keyed, give what the value between ASCII blanks gives: a
// Tab after an amount is taken where blanks are trimmed, and a name never
// reaches the bank's file with a Tab or an ideographic space around it.
TEST_P(ListDocumentRules, EveryBlankAroundAValueCountsAsTheAsciiBlankDoes)
{
    const QList<FormField> fields = AccountNameAmount(*window);
    if (fields.isEmpty())
        GTEST_SKIP() << "no account, name or amount with a control of its own";
    const bool textImport = window->OwnFile().isEmpty();
    const QString path = Path(QStringLiteral("blanks.txt"));
    const auto openLine = [&](const FormField& f, const QString& value) {
        FreshWindow();
        qf::test::WriteBytes(path, window->FileHead() + window->LineWith(f.file.index, value, 1) + "\r\n");
        Open(path);
    };
    // The row taken, or "refused".
    const auto outcome = [&](bool taken) {
        return (taken ? Doc().Rows()->RowTexts(0).join(QLatin1Char('|')) : QStringLiteral("refused")).toStdString();
    };
    for (const FormField& f : fields) {
        const QString valid = LastLineValue(*window, f.file.index);
        const QString spaced = QStringLiteral(" ") + valid + QStringLiteral(" ");
        std::string withSpaces;
        if (textImport) {
            openLine(f, spaced);
            withSpaces = outcome(Doc().CommittedCount() == 1);
        }
        openLine(f, valid);
        ASSERT_EQ(Doc().CommittedCount(), 1) << prompt->messages().join(';').toStdString();
        const std::string keyedWithSpaces = outcome(ModifyFirstRow(f.column.control, [&](const QString&) { return spaced; }).taken);
        // A field that keeps the blanks around its text cannot keep a Tab,
        // an ideographic or a no-break space: it is refused, naming it.
        const bool blanksKept = keyedWithSpaces.find(spaced.toStdString()) != std::string::npos;
        const bool importKept = withSpaces.find(spaced.toStdString()) != std::string::npos;
        for (const QString& blank : {QStringLiteral("\t"), QStringLiteral("\u3000"), QStringLiteral("\u00A0")}) {
            const QString around = blank + valid + blank;
            SCOPED_TRACE((f.file.name + QStringLiteral(" U+") + QString::number(blank.at(0).unicode(), 16)).toStdString());
            // The row taken with the blank in the place of the ASCII one, or "refused".
            const auto asSpaced = [&](bool taken) {
                return QString::fromStdString(outcome(taken)).replace(blank, QStringLiteral(" ")).toStdString();
            };
            // GBK has no no-break space: no file of the bank's encoding holds one.
            const QString named = qf::CharacterName(blank.at(0).unicode());
            if (textImport && blank != QStringLiteral("\u00A0")) {
                openLine(f, around);
                if (importKept) {
                    EXPECT_TRUE(Doc().CommittedCount() == 0 && prompt->messages().join(';').contains(named))
                        << "text import: " << prompt->messages().join(';').toStdString();
                } else {
                    EXPECT_EQ(asSpaced(Doc().CommittedCount() == 1), withSpaces)
                        << "text import: " << prompt->messages().join(';').toStdString();
                }
            }
            openLine(f, valid);
            const Verdict keyed = ModifyFirstRow(f.column.control, [&](const QString&) { return around; });
            if (blanksKept)
                EXPECT_TRUE(!keyed.taken && keyed.told.endsWith(named)) << keyed.told.toStdString();
            else
                EXPECT_EQ(asSpaced(keyed.taken), keyedWithSpaces) << "确定: " << keyed.told.toStdString();
        }
    }
    window->Page()->hide();
}

// The digit fields of the window's table that its text file holds.
QList<FormField> DigitFields(ListWindow& window)
{
    return FileFieldsWhere(window, [](const ListWindow::FileField&, const qf::FieldColumn& c) {
        return c.formKind == qf::FormFields::Kind::Digits;
    });
}

// A digit string with its last ASCII digit written full width ("１"): on
// screen it looks the same.
QString WithAWideDigit(const QString& digits)
{
    QString wide = digits.isEmpty() ? QStringLiteral("12") : digits;
    for (qsizetype i = wide.size() - 1; i >= 0; --i) {
        if (wide.at(i) >= u'0' && wide.at(i) <= u'9') {
            wide[i] = QChar(0xFF10 + (wide.at(i).unicode() - u'0'));
            break;
        }
    }
    return wide;
}

// A field of digits takes ASCII digits only, on every road: a text line, a
// sheet row and 确定 of a keyed text holding letters or a full-width digit
// never put it in the list (the record is refused and the clerk told why, or
// the window reads the field from elsewhere), and a paste or typing into its
// edit never puts it there.
TEST_P(ListDocumentRules, ADigitFieldTakesAsciiDigitsOnlyOnEveryRoad)
{
    const QList<FormField> fields = DigitFields(*window);
    if (fields.isEmpty())
        GTEST_SKIP() << "no field of digits in the window's file";
    const bool textImport = window->OwnFile().isEmpty();
    const QString path = Path(QStringLiteral("digits.txt"));
    const QString book = Path(QStringLiteral("digits.xlsx"));
    // The list holds no row with the value, and a refusal was told.
    const auto keptOut = [&](const QString& bad, const char* road) {
        for (const QStringList& row : RowTexts())
            EXPECT_FALSE(row.contains(bad)) << road << ": " << row.join('|').toStdString();
        if (Doc().CommittedCount() == 0 || Doc().EntryOpen()) {
            EXPECT_TRUE(ToldSomething()) << road;
        }
    };
    for (const FormField& f : fields) {
        const QString valid = LastLineValue(*window, f.file.index);
        const auto openValid = [&] {
            FreshWindow();
            qf::test::WriteBytes(path, window->FileHead() + window->LineWith(f.file.index, valid, 1) + "\r\n");
            Open(path);
            return Doc().CommittedCount() == 1;
        };
        for (const QString& bad : {QStringLiteral("AB12"), WithAWideDigit(valid)}) {
            SCOPED_TRACE((f.file.name + QStringLiteral(" \"") + bad + QStringLiteral("\"")).toStdString());
            if (textImport) {
                FreshWindow();
                qf::test::WriteBytes(path, window->FileHead() + window->LineWith(f.file.index, bad, 1) + "\r\n");
                Open(path);
                keptOut(bad, "text import");
            }
            if (f.column.sheet > 0 && f.column.sheetReads) {
                ASSERT_TRUE(openValid()) << prompt->messages().join(';').toStdString();
                const QStringList row = Doc().Rows()->RowTexts(0);
                FreshWindow();
                qf::test::MakeWorkbook(book, qf::test::SheetRecord(*window, row, f.column.sheet, qf::test::Cell(bad)));
                prompt->clear();
                if (window->OpenWorkbook(book))
                    keptOut(bad, "workbook import");
            }
            if (f.column.control == 0)
                continue;
            ASSERT_TRUE(openValid()) << prompt->messages().join(';').toStdString();
            ModifyFirstRow(f.column.control, [&bad](const QString&) { return bad; });
            keptOut(bad, "确定");
        }
        if (f.column.control == 0)
            continue;
        // A paste the field would not take changes nothing; typed, only the
        // ASCII digit goes in.
        SCOPED_TRACE(f.file.name.toStdString() + " paste");
        ASSERT_TRUE(openValid()) << prompt->messages().join(';').toStdString();
        ClickRow(0);
        window->PressModify();
        auto* edit = window->Page()->findChild<QLineEdit*>(QString::number(f.column.control));
        if (!edit || !edit->isEnabled() || !edit->isVisibleTo(window->Page()) || edit->isReadOnly())
            continue;
        edit->setFocus();
        edit->clear();
        QApplication::clipboard()->setText(QStringLiteral("AB１２"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString());
        TypeKeys(edit, QStringLiteral("A１2"));
        EXPECT_EQ(edit->text(), QStringLiteral("2")) << "typed";
    }
    window->Page()->hide();
}

// The list's rows without their numbers, which an import may renumber.
QList<QStringList> WithoutNumbers(QList<QStringList> rows)
{
    for (QStringList& row : rows)
        row.removeFirst();
    return rows;
}

TEST_P(ListDocumentRules, AnImportOverUnsavedRowsAsksBeforeTheyGo)
{
    if (!window->OwnFile().isEmpty())
        GTEST_SKIP() << "the window's list is its own file, written at every change";
    Open(Source(false));
    window->DeleteRow(0, *prompt);
    if (!Doc().Modified())
        GTEST_SKIP() << "the window keeps nothing unsaved";
    const QList<QStringList> unsaved = WithoutNumbers(RowTexts());
    prompt->clear();
    prompt->pushAnswer(Answer::Cancel); // keep them
    window->Open(Source(false, QStringLiteral("again.txt")));
    const QList<QStringList> after = WithoutNumbers(RowTexts());
    for (const QStringList& row : unsaved)
        EXPECT_TRUE(after.contains(row)) << "an unsaved row went without a question: " << row.join('|').toStdString()
                                         << "; shown: " << prompt->messages().join(';').toStdString();
}

TEST_P(ListDocumentRules, APastePastAFieldsLimitIsRefusedNotCut)
{
    Open(Source(false));
    window->PressAdd();
    int tried = 0;
    for (qf::FilteredLineEdit* edit : window->Page()->findChildren<qf::FilteredLineEdit*>()) {
        if (!edit->isEnabled() || !edit->isVisibleTo(window->Page()) || edit->isReadOnly()
            || edit->maxLength() >= 32767)
            continue;
        ++tried;
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        edit->clear();
        QApplication::clipboard()->setText(QString(edit->maxLength() + 1, QLatin1Char('1')));
        prompt->clear();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString());
        EXPECT_EQ(prompt->messages(),
                  QStringList{QStringLiteral("复制的内容字数超过此编辑框最大字数长度%1个字符或者%2个汉字")
                                  .arg(edit->maxLength())
                                  .arg(edit->maxLength() / 2)});
    }
    if (tried == 0)
        GTEST_SKIP() << "no edit of the entry has a limit";
}

// The edits of the open entry that show a text, digits or an amount of the
// window's table, each with its column: an edit, or the edit of a drop-down
// list the clerk may type into.
QList<QPair<qf::FieldColumn, QLineEdit*>> FieldEdits(ListWindow& window)
{
    QList<QPair<qf::FieldColumn, QLineEdit*>> edits;
    const qf::FieldTable* table = window.Page()->ListFields();
    if (!table)
        return edits;
    for (qf::FieldColumn column : table->Columns()) {
        using K = qf::FormFields::Kind;
        column.control = window.ControlOf(column);
        if (column.control == 0 || (column.formKind != K::Text && column.formKind != K::Digits
                                    && column.formKind != K::Amount))
            continue;
        const QString name = QString::number(column.control);
        QLineEdit* edit = window.Page()->findChild<QLineEdit*>(name);
        if (auto* box = window.Page()->findChild<QComboBox*>(name); !edit && box)
            edit = box->lineEdit();
        if (!edit || !edit->isEnabled() || !edit->isVisibleTo(window.Page()) || edit->isReadOnly()
            || std::any_of(edits.cbegin(), edits.cend(), [edit](const auto& e) { return e.second == edit; }))
            continue;
        edits.append({column, edit});
    }
    return edits;
}

// A spreadsheet's cell or a copied number pasted into an amount or identity
// edit comes in without its line end and the blanks around it; what the
// field still cannot take is refused whole with the reason 确定 gives for it,
// never in silence.
TEST_P(ListDocumentRules, APastedNumberLosesItsLineEndOrIsRefusedWithTheFieldsReason)
{
    // 修改 of a row: every other field of the form holds, so 确定 speaks of
    // the pasted one.
    Open(Source(false));
    ClickRow(0);
    window->PressModify();
    ASSERT_TRUE(Doc().Editing());
    int tried = 0;
    for (const auto& [column, edit] : FieldEdits(*window)) {
        const bool amount = column.formKind == qf::FormFields::Kind::Amount;
        if (!amount && !column.rule.idNumberChars)
            continue;
        ++tried;
        SCOPED_TRACE((column.MessageName() + QStringLiteral(" ") + edit->objectName()).toStdString());
        const QString taken = amount ? QStringLiteral("1234.50") : QStringLiteral("110101199001011234");
        const QString kept = edit->text();
        for (const char* end : {"\n", "\r\n", " \t"}) {
            edit->setFocus();
            edit->selectAll();
            QApplication::clipboard()->setText(taken + QString::fromLatin1(end));
            prompt->clear();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text(), taken) << QByteArray(end).toHex().constData();
            EXPECT_EQ(prompt->messages(), QStringList());
        }
        // What stands in the way is named: the ￥ before an amount, a dash
        // inside an identity number.
        const QString refused = amount ? QStringLiteral("￥1234.50") : QStringLiteral("1101-0119900101123");
        edit->setText(kept);
        edit->selectAll();
        QApplication::clipboard()->setText(refused);
        prompt->clear();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), kept) << "a refused paste changes nothing";
        const QStringList told = prompt->messages();
        ASSERT_EQ(told.size(), 1) << "the paste was refused in silence";
        const QString named = amount ? QStringLiteral("“￥”(U+FFE5)") : QStringLiteral("“-”(U+002D)");
        EXPECT_TRUE(told.constFirst().endsWith(QStringLiteral("，粘贴的内容含有") + named)) << told.constFirst().toStdString();
        if (!amount)
            continue;
        // The reason is the one 确定 gives for that text in the field.
        edit->setText(refused);
        prompt->clear();
        window->PressOk();
        const QString reason = told.constFirst().section(QStringLiteral("，粘贴的内容含有"), 0, 0);
        EXPECT_TRUE(prompt->messages().value(0).endsWith(reason))
            << told.constFirst().toStdString() << " / 确定: " << prompt->messages().join(';').toStdString();
        edit->setText(kept);
    }
    if (tried == 0)
        GTEST_SKIP() << "no amount or identity edit";
}

// The full-width form of every ASCII character of a text ("１２Ｘ").
QString FullWidth(const QString& text)
{
    QString wide = text;
    for (QChar& c : wide)
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            c = QChar(char16_t(c.unicode() + 0xFEE0));
    return wide;
}

// A number or code copied from a document that writes it full-width comes
// into a digits, identity or code field as its ASCII form, its length
// counted after: a field at its limit takes it whole.
TEST_P(ListDocumentRules, AFullWidthCodePastedIntoItsFieldComesInAsAscii)
{
    Open(Source(false));
    ClickRow(0);
    window->PressModify();
    ASSERT_TRUE(Doc().Editing());
    int tried = 0;
    for (const auto& [column, edit] : FieldEdits(*window)) {
        const QString kept = edit->text();
        if (!column.HoldsCode() || column.formKind == qf::FormFields::Kind::Amount || kept.isEmpty()
            || FullWidth(kept) == kept)
            continue;
        ++tried;
        SCOPED_TRACE((column.MessageName() + QStringLiteral(" ") + edit->objectName()).toStdString());
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(FullWidth(kept));
        prompt->clear();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), kept);
        EXPECT_EQ(prompt->messages(), QStringList());
    }
    if (tried == 0)
        GTEST_SKIP() << "no code field";
}

// A Tab (two spreadsheet cells pasted as one) or a full-width space inside
// a text never reaches the bank's file: 确定 refuses it naming the blank.
TEST_P(ListDocumentRules, ATabOrAFullWidthSpaceInsideATextIsRefusedAtOkNamingIt)
{
    int tried = 0;
    Open(Source(false));
    const int rows = Doc().CommittedCount();
    for (const QChar blank : {QChar(u'\t'), QChar(0x3000)}) {
        ClickRow(0);
        window->PressModify();
        ASSERT_TRUE(Doc().Editing());
        const QList<QPair<qf::FieldColumn, QLineEdit*>> edits = FieldEdits(*window);
        window->PressCancel();
        for (const auto& [column, edit] : edits) {
            if (column.formKind != qf::FormFields::Kind::Text || column.HoldsCode())
                continue;
            ++tried;
            SCOPED_TRACE((column.MessageName() + QStringLiteral(" ") + edit->objectName()).toStdString());
            ClickRow(0);
            window->PressModify();
            // Inside the value, where no trimming takes it away.
            QString text = edit->text();
            if (text.size() < 3)
                text = QStringLiteral("张三丰");
            text[1] = blank;
            edit->setText(text);
            prompt->clear();
            window->PressOk();
            EXPECT_TRUE(Doc().Editing()) << "taken: " << text.toStdString();
            const QString told = prompt->messages().value(0);
            EXPECT_TRUE(told.contains(qf::CharacterName(blank.unicode()))
                        || told.endsWith(QStringLiteral("姓名中间不能有空格")))
                << told.toStdString();
            window->PressCancel();
            EXPECT_EQ(Doc().CommittedCount(), rows);
        }
    }
    if (tried == 0)
        GTEST_SKIP() << "no text field";
}

// A character of the field's kind that makes its text one longer, as its
// limit counts: a digit, or a letter where the limit counts GBK bytes and a
// Chinese character where it counts characters.
QString OneMore(const qf::FieldColumn& column)
{
    using K = qf::FormFields::Kind;
    if (column.formKind == K::Digits || column.formKind == K::Amount)
        return QStringLiteral("1");
    return column.limitInBytes ? QStringLiteral("a") : QString(QChar(0x6C49));
}

// A text's length as the column's limit counts it.
int Counted(const qf::FieldColumn& column, const QString& text)
{
    return column.limitInBytes ? int(qf::AnsiCodec::encode(text).size()) : int(text.size());
}

// `text` cut or filled with characters of the field's kind to exactly `limit`,
// counted as the column counts it.
QString FilledTo(const qf::FieldColumn& column, QString text, int limit)
{
    const auto length = [&column](const QString& t) { return Counted(column, t); };
    while (length(text) > limit)
        text.chop(1);
    const bool digits = column.formKind == qf::FormFields::Kind::Digits;
    const QString wide = digits ? QStringLiteral("0") : QString(QChar(0x6C49));
    while (length(text) < limit)
        text += length(text + wide) <= limit ? wide : OneMore(column);
    return text;
}

// A value of the field at its limit: one the window's file lists for the
// field (a number its other rules take), else `shown` filled to the limit.
QString ValueAtLimit(ListWindow& window, const qf::FieldColumn& column, const QString& shown)
{
    for (const ListWindow::FileField& f : window.FileFields()) {
        if (f.name != column.heading)
            continue;
        for (const QString& value : f.values)
            if (Counted(column, value) == column.limit)
                return value;
    }
    return FilledTo(column, shown, column.limit);
}

// Typed key by key, an edit takes exactly as much as its field's typing
// limit, in characters or in GBK bytes as the field counts, and no more.
TEST_P(ListDocumentRules, AnEditTakesWhatItsFieldLetsAClerkTypeAndNoMore)
{
    Open(Source(false));
    ClickRow(0);
    window->PressModify();
    ASSERT_TRUE(Doc().Editing());
    const auto edits = FieldEdits(*window);
    if (edits.isEmpty())
        GTEST_SKIP() << "no edit of a field of the window's table";
    for (auto [column, edit] : edits) {
        // Typing counts as the edit counts, which may differ from the check.
        column.limitInBytes = column.TypingInBytes();
        const int limit = column.TypingLimit();
        if (limit <= 0)
            continue;
        // An amount's edit takes 13 integer digits, the point and two
        // decimals: a longer limit is out of a clerk's reach.
        QString longest;
        if (column.formKind != qf::FormFields::Kind::Amount)
            longest = FilledTo(column, QString(), limit);
        else if (limit <= 13)
            longest = QString(limit, QLatin1Char('1'));
        else if (limit <= 16)
            longest = QString(13, QLatin1Char('1')) + QLatin1Char('.') + QString(limit - 14, QLatin1Char('1'));
        else
            continue;
        SCOPED_TRACE((column.MessageName() + QStringLiteral(" ") + edit->objectName()).toStdString());
        edit->setFocus();
        edit->clear();
        TypeKeys(edit, longest + OneMore(column));
        EXPECT_EQ(edit->text(), longest) << "typing limit " << limit << (column.limitInBytes ? " bytes" : " characters");
    }
}

// 确定 takes a text or digit field at its limit and refuses it one past.
TEST_P(ListDocumentRules, OkTakesAFieldAtItsLimitAndRefusesItOnePast)
{
    Open(Source(false));
    ClickRow(0);
    window->PressModify();
    ASSERT_TRUE(Doc().Editing());
    QList<qf::FieldColumn> columns;
    for (const auto& field : FieldEdits(*window)) {
        qf::FieldColumn column = field.first;
        // The check's own limit, where it takes less than the form holds.
        column.limit = column.CheckLimit();
        if (column.limit > 0 && column.formKind != qf::FormFields::Kind::Amount)
            columns << column;
    }
    if (columns.isEmpty())
        GTEST_SKIP() << "no text or digit field with a limit";
    for (const qf::FieldColumn& column : columns) {
        for (const bool past : {false, true}) {
            SCOPED_TRACE((column.MessageName() + (past ? QStringLiteral(", one past ") : QStringLiteral(", at "))
                          + QString::number(column.limit) + (column.limitInBytes ? QStringLiteral(" bytes") : QString()))
                             .toStdString());
            FreshWindow();
            Open(Source(false));
            QString typed;
            const Verdict ok = ModifyFirstRow(column.control, [&](const QString& shown) {
                typed = ValueAtLimit(*window, column, shown) + (past ? OneMore(column) : QString());
                return typed;
            });
            EXPECT_EQ(ok.taken, !past) << typed.toStdString() << ": " << ok.told.toStdString();
        }
    }
    window->Page()->hide();
}

TEST_P(ListDocumentRules, AnImportThatRefusedItsOnlyLineLeavesNothingToModify)
{
    ASSERT_EQ(Doc().CommittedCount(), 0) << "the window opens on an empty list";
    const QString refused = Path(QStringLiteral("refused.txt"));
    qf::test::WriteBytes(refused, window->FileHead() + window->RefusedLine() + "\r\n");
    Open(refused);
    ASSERT_EQ(window->List()->GetItemCount(), 0);
    EXPECT_FALSE(window->ModifyButton()->isEnabled()) << "修改";
    prompt->clear();
    window->PressModify();
    EXPECT_FALSE(Doc().EntryOpen()) << "修改 opened an entry on an empty list";
}

TEST_P(ListDocumentRules, AFileWithALineLeftOutIsNotWhole)
{
    // The last data line once more: a window that keeps one row per account
    // (or per number) leaves it out.
    QByteArray bytes = window->WholeSource();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    const QByteArray last = bytes.mid(bytes.lastIndexOf('\n') + 1);
    Open(Source(false));
    const int records = Doc().CommittedCount();
    const QString source = Path(QStringLiteral("repeated.txt"));
    qf::test::WriteBytes(source, bytes + "\r\n" + last + "\r\n");
    window = GetParam().make();
    Open(source);
    if (Doc().CommittedCount() == records + 1)
        return; // every line is a row
    EXPECT_FALSE(Doc().File().whole());
    EXPECT_FALSE(Doc().File().MayWriteUnasked());
    const QByteArray before = qf::test::ReadBytes(source);
    window->DeleteRow(0, *prompt);
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->Page()->ConfirmLeave();
    EXPECT_EQ(qf::test::ReadBytes(source), before) << "never rewritten without the left-out line";
}

// A value the program puts into a field is judged by what the window's file
// holds, never by the edit's typing limit: the longest bank name the bank
// table holds (60 characters), chosen through 查找 or read from the
// window's own file and confirmed unchanged, reaches the file whole.
TEST_P(ListDocumentRules, AChosenValueAsLongAsItsTableHoldsReachesTheFileWhole)
{
    const QStringList headings = window->ChosenColumns();
    if (headings.isEmpty())
        GTEST_SKIP() << "no chooser fills a field";
    QString longest = QStringLiteral("中国邮政储蓄银行股份有限公司内蒙古自治区呼伦贝尔市鄂温克族自治旗支行");
    longest += QString(60 - longest.size(), QChar(0x884C));
    ASSERT_EQ(longest.size(), 60);
    const QByteArray encoded = qf::AnsiCodec::encode(longest);
    const QList<ListWindow::FileField> fileFields = qf::test::FileFieldsOf(*window->Page()->ListFields());
    QString heading;
    const auto holdsLongest = [&] {
        const int column = int(window->Page()->ListFields()->Headings().indexOf(heading)) + 1;
        for (const QStringList& row : RowTexts())
            if (row.value(column) == longest)
                return true;
        return false;
    };
    for (const QString& chosen : headings) {
        heading = chosen;
        SCOPED_TRACE(heading.toStdString());
        {
            SCOPED_TRACE("chosen");
            FreshWindow();
            Open(Source(false));
            prompt->clear();
            ASSERT_TRUE(window->EnterChosen(heading, longest));
            window->PressOk();
            EXPECT_TRUE(Doc().Idle()) << prompt->messages().join(';').toStdString();
            EXPECT_TRUE(holdsLongest());
            const QStringList files = WriteTextFiles(QStringLiteral("chosen"));
            EXPECT_FALSE(files.isEmpty());
            for (const QString& file : files)
                EXPECT_TRUE(qf::test::ReadBytes(file).contains(encoded)) << file.toStdString();
        }
        {
            SCOPED_TRACE("read from the file, 修改 + 确定 with nothing changed");
            const auto field = std::find_if(fileFields.begin(), fileFields.end(),
                                            [&](const ListWindow::FileField& f) { return f.name == heading; });
            ASSERT_NE(field, fileFields.end());
            FreshWindow();
            window->OfferChosen(heading, longest);
            const QString path = Path(QStringLiteral("long.txt"));
            qf::test::WriteBytes(path, window->WholeSource() + window->LineWith(field->index, longest, 4) + "\r\n");
            Open(path);
            ASSERT_TRUE(holdsLongest()) << prompt->messages().join(';').toStdString();
            const int last = Doc().CommittedCount() - 1;
            ClickRow(last);
            prompt->clear();
            window->PressModify();
            ASSERT_TRUE(Doc().Editing()) << prompt->messages().join(';').toStdString();
            window->PressOk();
            EXPECT_TRUE(Doc().Idle()) << prompt->messages().join(';').toStdString();
            EXPECT_TRUE(holdsLongest());
            for (const QString& file : WriteTextFiles(QStringLiteral("kept")))
                EXPECT_TRUE(qf::test::ReadBytes(file).contains(encoded)) << file.toStdString();
        }
    }
    window->Page()->hide();
}

// A roster row the window could not write as it stands (a payee neither
// 本行 nor 他行, or of no type), kept as it was read, stops no 新增, 修改 or
// 删除 of another row; 修改 of it opens an entry that repairs it.
TEST_P(ListDocumentRules, ARowKeptAsReadStopsNoOtherRow)
{
    const QList<QByteArray> lines = window->UnclassifiedLines();
    if (lines.isEmpty())
        GTEST_SKIP() << "the window writes every row it reads";
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(qf::AnsiCodec::decode(line).toStdString());
        FreshWindow();
        const QByteArray source = window->WholeSource() + line + "\r\n";
        const QString path = Path(QStringLiteral("unclassified.txt"));
        qf::test::WriteBytes(path, source);
        Open(path);
        const int records = Doc().CommittedCount();
        ASSERT_GE(records, 2);
        const QString own = window->OwnFile();

        prompt->clear();
        ASSERT_TRUE(window->EnterNewRecord());
        window->PressOk();
        EXPECT_TRUE(Doc().Idle()) << prompt->messages().join(';').toStdString();
        EXPECT_EQ(Doc().CommittedCount(), records + 1);
        EXPECT_TRUE(qf::test::ReadBytes(own).startsWith(source)) << "新增 beside it";

        EXPECT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
        EXPECT_TRUE(prompt->messages().isEmpty()) << prompt->messages().join(';').toStdString();
        window->DeleteRow(0, *prompt);
        EXPECT_EQ(Doc().CommittedCount(), records);
        EXPECT_EQ(prompt->messages().size(), 1) << prompt->messages().join(';').toStdString();
        EXPECT_TRUE(qf::test::ReadBytes(own).contains("\n" + line + "\r\n")) << "the row is written as it was read";

        ClickRow(records - 2);
        prompt->clear();
        window->PressModify();
        EXPECT_TRUE(Doc().Editing()) << "修改 of it: " << prompt->messages().join(';').toStdString();
        window->PressCancel();
    }
    window->Page()->hide();
}

// A file of `rows` numbered lines (the window's head first), CR LF each.
QByteArray NumberedFile(ListWindow& window, int rows)
{
    QByteArray bytes = window.FileHead();
    for (int n = 1; n <= rows; ++n)
        bytes += window.NumberedLine(n) + "\r\n";
    return bytes;
}

// One limit for both roads: a window that holds as many rows as it reads
// refuses 新增 with the limit's message, so it never writes a file it would
// not read whole.
TEST_P(ListDocumentRules, NewPastWhatTheWindowReadsIsRefusedWithTheLimitsMessage)
{
    const ListWindow::RowLimit limit = window->NewRowLimit();
    if (limit.rows == 0)
        GTEST_SKIP() << "新增 has no limit";
    ASSERT_FALSE(window->NumberedLine(1).isNull());
    qf::test::WriteBytes(Path(QStringLiteral("full.txt")), NumberedFile(*window, limit.rows));
    Open(Path(QStringLiteral("full.txt")));
    ASSERT_EQ(Doc().CommittedCount(), limit.rows) << prompt->messages().join(';').toStdString();
    const QString own = window->OwnFile();
    const QByteArray before = own.isEmpty() ? QByteArray() : qf::test::ReadBytes(own);
    prompt->clear();
    window->PressAdd();
    EXPECT_FALSE(Doc().EntryOpen());
    EXPECT_EQ(prompt->messages(), QStringList{limit.refusal});
    EXPECT_EQ(Doc().CommittedCount(), limit.rows);
    if (!own.isEmpty()) {
        EXPECT_EQ(qf::test::ReadBytes(own), before);
    }

    // One row fewer, and 新增 opens again.
    window->DeleteRow(0, *prompt);
    ASSERT_EQ(Doc().CommittedCount(), limit.rows - 1);
    prompt->clear();
    window->PressAdd();
    EXPECT_TRUE(Doc().Adding()) << prompt->messages().join(';').toStdString();
    window->PressCancel();
}

// A roster made past its limit elsewhere shows what the limit lets it read,
// and can still lose rows by 删除: the file keeps every row it held but the
// one deleted, the unread ones included, and comes back under the limit.
TEST_P(ListDocumentRules, ARosterPastItsLimitLosesRowsByDeleteAndNoOther)
{
    const ListWindow::RowLimit limit = window->NewRowLimit();
    const QString own = window->OwnFile();
    if (limit.rows == 0 || own.isEmpty())
        GTEST_SKIP() << "no roster file of its own with a limit";
    const int rows = limit.rows + 2;
    qf::test::WriteBytes(Path(QStringLiteral("long.txt")), NumberedFile(*window, rows));
    Open(Path(QStringLiteral("long.txt")));
    ASSERT_EQ(Doc().CommittedCount(), limit.rows);
    prompt->clear();
    window->PressAdd();
    EXPECT_EQ(prompt->messages(), QStringList{limit.refusal}) << "新增 past what the file holds";

    for (const int gone : {2, 1}) {
        window->DeleteRow(gone - 1, *prompt);
        EXPECT_EQ(prompt->messages().size(), 1) << prompt->messages().join(';').toStdString();
    }
    QByteArray expected = window->FileHead();
    for (int n = 3; n <= rows; ++n)
        expected += window->NumberedLine(n) + "\r\n";
    EXPECT_EQ(qf::test::ReadBytes(own), expected) << "a row was lost";

    // Read again, the roster is whole: every row shows, and 新增 stays refused.
    FreshWindow();
    Open(own);
    EXPECT_EQ(Doc().CommittedCount(), limit.rows);
    EXPECT_EQ(prompt->messages(), QStringList());
    EXPECT_TRUE(window->EditRow(0, *prompt)) << prompt->messages().join(';').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, ListDocumentRules, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ListDocumentRules);

} // namespace
