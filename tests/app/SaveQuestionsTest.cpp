// What every window that keeps a list says around a save, whatever the
// window: a save over the file it read in part asks first, naming the
// records that file would lose; a save dialog the clerk cancels is no
// failure; a save says its success once; 删除 takes every row selected.
#include "common/ListWindowCatalogue.h"

#include "common/TestSupport.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/ListDocument.h"
#include "platform/Clock.h"
#include "framework/PageWorkbook.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Answer = qf::Prompt::Answer;
using qf::test::ListWindow;
using qf::test::ListWindowEntry;

class SaveQuestions : public ::testing::TestWithParam<ListWindowEntry> {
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
    // The window's whole source, with one refused line after it when partly.
    QString Source(bool partly)
    {
        QByteArray bytes = window->WholeSource();
        if (partly)
            bytes += window->RefusedLine() + "\r\n";
        const QString path = Path(QStringLiteral("source.txt"));
        qf::test::WriteBytes(path, bytes);
        return path;
    }
    // A fresh window with the source read, and the commands that write a
    // text file of the window's own layout through a dialog: each save
    // dialog's, and the save without a dialog (which asks for a file when
    // the list holds its file in part), by name.
    QStringList TextSaves()
    {
        QStringList names;
        for (const ListWindow::SaveDialog& d : window->SaveDialogs())
            if (d.extension == QLatin1String(".txt") && d.sameLayout)
                names << d.button->objectName();
        if (QAbstractButton* save = window->UnaskedSaveButton())
            names << save->objectName();
        return names;
    }
    QAbstractButton* Button(const QString& name)
    {
        return window->Page()->findChild<QAbstractButton*>(name);
    }
    QStringList Told(const QString& part)
    {
        QStringList told;
        for (const QString& message : prompt->messages())
            if (message.contains(part))
                told << message;
        return told;
    }
    // A workbook of the window's own layout (its whole source saved by its
    // workbook save) with a record after it that no window takes (every cell
    // longer than any field), read into a fresh window by its workbook
    // command; empty where the window writes or reads no workbook.
    QString WorkbookReadInPart()
    {
        window = GetParam().make();
        window->Open(Source(false));
        const QString book = Path(QStringLiteral("book.xlsx"));
        for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
            if (d.extension != QLatin1String(".xlsx") || !d.sameLayout || !d.button->isEnabled())
                continue;
            prompt->clear();
            prompt->pushFile(book);
            d.button->click();
            if (QFile::exists(book))
                break;
        }
        qf::WorkbookReader sheet;
        if (!QFile::exists(book) || !sheet.open(book))
            return QString();
        qf::WorkbookWriter writer(sheet.sheetName());
        const int last = sheet.usedRange().lastRow();
        for (int r = sheet.nextRowWithCells(0); r > 0; r = sheet.nextRowWithCells(r))
            for (const qf::WorkbookReader::Entry& entry : sheet.rowCells(r))
                writer.setText(r, qf::WorkbookReader::columnOf(entry), entry.cell.text);
        for (const qf::WorkbookReader::Entry& entry : sheet.rowCells(last))
            writer.setText(last + 1, qf::WorkbookReader::columnOf(entry), QString(2 * qf::kLongestSheetText, QChar(0x6C49)));
        if (!writer.save(book).ok)
            return QString();
        window = GetParam().make();
        prompt->clear();
        if (!window->OpenWorkbook(book) || window->Document().File().whole())
            return QString();
        return book;
    }
    // Answers 否 to the question about a file read in part, and the first
    // button to every other.
    void RefuseTheReadInPartQuestion()
    {
        prompt->setBeforeAnswer([this](const QString& text) {
            if (text.contains(QStringLiteral("未完整读入")))
                prompt->pushAnswer(Answer::No);
        });
    }

    qf::test::TempAppDirectory appDir;
    qf::ScopedScriptedPrompt prompt;
    std::unique_ptr<ListWindow> window;
};

const QString kReadInPart = QStringLiteral("未完整读入");
const QString kOneLost = QStringLiteral("未读入的1条记录将丢失。是否仍要保存？");

// What a save asked after its dialog, up to the question about the file read
// in part, which comes before any other and has 否 for Enter.
void ExpectTheLossQuestionFirst(const qf::ScriptedPrompt& prompt)
{
    const QList<qf::ScriptedPrompt::Call>& calls = prompt.calls();
    qsizetype at = 0;
    while (at < calls.size() && calls.at(at).kind != qf::ScriptedPrompt::Kind::SaveFile)
        ++at;
    ASSERT_LT(++at, calls.size()) << prompt.messages().join(';').toStdString();
    const qf::ScriptedPrompt::Call& first = calls.at(at);
    EXPECT_TRUE(first.text.contains(kReadInPart)) << "asked first: " << first.text.toStdString();
    EXPECT_TRUE(first.text.endsWith(kOneLost)) << first.text.toStdString();
    EXPECT_EQ(first.defaultButton, qf::Prompt::DefaultButton::Second);
    // 否: nothing else is asked, nothing failed.
    EXPECT_EQ(at, calls.size() - 1) << prompt.messages().join(';').toStdString();
}

TEST_P(SaveQuestions, ASaveOverTheFileReadInPartAsksFirstNamingTheRecordsLost)
{
    // The dialog asks about replacing a file as the real one does: the loss
    // comes before that question too.
    prompt->setAsksReplace(true);
    const QStringList saves = TextSaves();
    for (const QString& name : saves) {
        SCOPED_TRACE(name.toStdString());
        window = GetParam().make();
        const QString source = Source(true);
        window->Open(source);
        ASSERT_FALSE(window->Document().File().whole());
        QAbstractButton* button = Button(name);
        if (!button->isEnabled())
            continue; // the unasked save waits for a change on some windows
        const QByteArray before = qf::test::ReadBytes(source);
        prompt->clear();
        RefuseTheReadInPartQuestion();
        prompt->pushFile(source);
        button->click();
        ExpectTheLossQuestionFirst(*prompt);
        EXPECT_EQ(qf::test::ReadBytes(source), before);
        prompt->setBeforeAnswer({});
    }
    // A workbook read in part, each workbook save given it.
    if (const QString book = WorkbookReadInPart(); !book.isEmpty()) {
        for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
            if (d.extension != QLatin1String(".xlsx") || !d.button->isEnabled())
                continue;
            SCOPED_TRACE(d.button->objectName().toStdString());
            const QByteArray before = qf::test::ReadBytes(book);
            prompt->clear();
            RefuseTheReadInPartQuestion();
            prompt->pushFile(book);
            d.button->click();
            ExpectTheLossQuestionFirst(*prompt);
            EXPECT_EQ(qf::test::ReadBytes(book), before);
            prompt->setBeforeAnswer({});
        }
    }
    // The leave question's save: 是, the dialog given the same file.
    window = GetParam().make();
    const QString source = Source(true);
    window->Open(source);
    if (!window->LeaveQuestionSaves() || !window->Document().Modified())
        return;
    const QByteArray before = qf::test::ReadBytes(source);
    prompt->clear();
    RefuseTheReadInPartQuestion();
    prompt->pushFile(source);
    EXPECT_LT(window->Page()->ConfirmLeave(), 0) << "the page stays";
    ExpectTheLossQuestionFirst(*prompt);
    EXPECT_EQ(qf::test::ReadBytes(source), before);
    prompt->setBeforeAnswer({});
}

// 是 to the loss, then the question about replacing the file, as the real
// dialog asks it: 否 there shows the dialog again, and nothing is written.
// Over a file the list holds whole, the dialog asks its own question.
TEST_P(SaveQuestions, AfterTheLossTheReplaceQuestionAndItsNoGoesBackToTheDialog)
{
    prompt->setAsksReplace(true);
    const QString replace = QStringLiteral("要替换它吗?");
    for (const QString& name : TextSaves()) {
        SCOPED_TRACE(name.toStdString());
        window = GetParam().make();
        const QString source = Source(true);
        window->Open(source);
        ASSERT_FALSE(window->Document().File().whole());
        QAbstractButton* button = Button(name);
        if (!button->isEnabled())
            continue;
        const QByteArray before = qf::test::ReadBytes(source);
        prompt->clear();
        prompt->setBeforeAnswer([&](const QString& text) {
            if (text.contains(kReadInPart))
                prompt->pushAnswer(Answer::Yes);
            else if (text.contains(replace))
                prompt->pushAnswer(Answer::No);
        });
        prompt->pushFile(source);
        button->click();
        prompt->setBeforeAnswer({});
        QStringList asked;
        for (const qf::ScriptedPrompt::Call& call : prompt->calls())
            asked << (call.kind == qf::ScriptedPrompt::Kind::SaveFile ? QStringLiteral("dialog") : call.text);
        const qsizetype first = asked.indexOf(QStringLiteral("dialog"));
        ASSERT_GE(first, 0) << asked.join(';').toStdString();
        ASSERT_GE(asked.size(), first + 4) << asked.join(';').toStdString();
        EXPECT_TRUE(asked.at(first + 1).contains(kReadInPart)) << asked.join(';').toStdString();
        EXPECT_TRUE(asked.at(first + 2).contains(replace)) << asked.join(';').toStdString();
        EXPECT_EQ(asked.at(first + 3), QStringLiteral("dialog")) << "否 goes back to the dialog";
        EXPECT_FALSE(prompt->calls().at(first).overwritePrompt) << "the dialog asks nothing of its own first";
        EXPECT_EQ(qf::test::ReadBytes(source), before);
    }
    // Read whole, the dialog asks its own replace question.
    window = GetParam().make();
    window->Open(Source(false));
    for (const ListWindow::SaveDialog& d : window->SaveDialogs()) {
        if (d.extension == QLatin1String(".M") || !d.button->isEnabled())
            continue;
        SCOPED_TRACE(d.button->objectName().toStdString());
        prompt->clear();
        d.button->click();
        for (const qf::ScriptedPrompt::Call& call : prompt->calls()) {
            if (call.kind == qf::ScriptedPrompt::Kind::SaveFile) {
                EXPECT_TRUE(call.overwritePrompt);
            }
        }
    }
}

// The loss question counts the file's records the list holds: a record the
// clerk added is none of them, and one the clerk deleted is no longer held.
TEST_P(SaveQuestions, TheLossQuestionCountsOnlyTheFilesRecordsInTheList)
{
    const QStringList saves = TextSaves();
    if (saves.isEmpty())
        GTEST_SKIP() << "no text save of the window's own layout";
    const QString source = Source(true);
    window->Open(source);
    ASSERT_FALSE(window->Document().File().whole());
    const int read = window->Document().CommittedCount();
    if (!window->EnterNewRecord())
        GTEST_SKIP() << "no record to add by hand";
    window->PressOk();
    if (window->Document().CommittedCount() != read + 1)
        GTEST_SKIP() << "the window adds no row to a list read in part";
    const auto asked = [&]() -> QString {
        QAbstractButton* button = Button(saves.constFirst());
        if (!button->isEnabled())
            return QString();
        prompt->clear();
        RefuseTheReadInPartQuestion();
        prompt->pushFile(source);
        button->click();
        prompt->setBeforeAnswer({});
        for (const QString& text : prompt->messages())
            if (text.contains(kReadInPart))
                return text;
        return QStringLiteral("(not asked)");
    };
    const QString held = QStringLiteral("列表只有其中的%1条记录");
    const QString added = asked();
    if (added.isEmpty())
        GTEST_SKIP() << "the save waits";
    EXPECT_TRUE(added.contains(held.arg(read))) << added.toStdString();
    // One of the file's records deleted.
    window->DeleteRow(0, *prompt);
    if (window->Document().CommittedCount() == read) {
        EXPECT_TRUE(asked().contains(held.arg(read - 1))) << prompt->messages().join(';').toStdString();
    }
}

// A save dialog the clerk cancels failed nothing: no failure is told, at a
// command or after 是 to the leave question (the page stays).
TEST_P(SaveQuestions, ACancelledSaveDialogIsNoFailure)
{
    QStringList names;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs())
        if (d.extension != QLatin1String(".M")) // refused before its dialog without a bank certificate
            names << d.button->objectName();
    if (window->UnaskedSaveButton())
        names << window->UnaskedSaveButton()->objectName();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        window = GetParam().make();
        window->Open(Source(true)); // in part: the save without a dialog asks for a file too
        QAbstractButton* button = Button(name);
        if (!button->isEnabled())
            continue;
        prompt->clear();
        button->click();
        EXPECT_TRUE(Told(QStringLiteral("失败")).isEmpty()) << prompt->messages().join(';').toStdString();
    }
    window = GetParam().make();
    window->Open(Source(true));
    if (!window->LeaveQuestionSaves() || !window->Document().Modified())
        return;
    prompt->clear();
    EXPECT_LT(window->Page()->ConfirmLeave(), 0) << "the page stays";
    EXPECT_TRUE(Told(QStringLiteral("失败")).isEmpty()) << prompt->messages().join(';').toStdString();
    EXPECT_TRUE(window->Document().Modified());
}

// One save, one success message: the leave question's save, and each save
// dialog's.
TEST_P(SaveQuestions, ASaveTellsItsSuccessOnce)
{
    QStringList names;
    for (const ListWindow::SaveDialog& d : window->SaveDialogs())
        if (d.extension != QLatin1String(".M"))
            names << d.button->objectName();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        window = GetParam().make();
        window->Open(Source(false));
        prompt->clear();
        prompt->pushFile(Path(QStringLiteral("out")));
        Button(name)->click();
        EXPECT_LE(Told(QStringLiteral("成功")).size(), 1) << prompt->messages().join(';').toStdString();
    }
    window = GetParam().make();
    window->Open(Source(true));
    if (!window->LeaveQuestionSaves() || !window->Document().Modified())
        return;
    prompt->clear();
    prompt->pushFile(Path(QStringLiteral("left")));
    EXPECT_EQ(window->Page()->ConfirmLeave(), 0) << prompt->messages().join(';').toStdString();
    EXPECT_EQ(Told(QStringLiteral("成功")).size(), 1) << prompt->messages().join(';').toStdString();
}

// 删除 takes every row the list let the clerk select (two, with Ctrl), or
// the list lets only one be selected.
TEST_P(SaveQuestions, DeleteTakesEveryRowSelected)
{
    window->Open(Source(false));
    const int before = window->Document().CommittedCount();
    ASSERT_GE(before, 3);
    CListControl* list = window->List();
    window->ClickRow(0);
    const QRect third = list->visualRect(list->model()->index(2, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    const int selected = int(list->GetSelectedRows().size());
    if (selected == 1)
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    else
        ASSERT_EQ(selected, 2);
    prompt->clear();
    prompt->pushAnswer(Answer::Yes);
    window->PressDelete();
    EXPECT_EQ(window->Document().CommittedCount(), before - selected) << prompt->messages().join(';').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryListWindow, SaveQuestions, ::testing::ValuesIn(qf::test::ListWindowCatalogue()),
                         [](const ::testing::TestParamInfo<ListWindowEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
