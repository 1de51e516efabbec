/*
 * Decides what happens to a list's unsaved or partly read records when a page is left or written.
 * AnswerAboutUnsaved asks the clerk and returns a LeaveAnswer holding a save step and a leave
 * step. These run only when CarryOut is called: AskAboutUnsaved calls it at once, and ConfirmExit
 * calls it only after the clerk confirms the exit. Whenever the clerk chooses to stay, Stay posts
 * the page's own code to the top view. MayWriteOverFileReadInPart asks before a write lands on a
 * file the list holds only part of.
 */
#include "framework/UnsavedQuestion.h"

#include "framework/ListDocument.h"
#include "framework/PageTextFile.h"
#include "framework/ShellLink.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace qf {

namespace {

UnsavedAnswer Stay(const UnsavedQuestion& question)
{
    // A negative page code posts nothing.
    if (question.pageCode >= 0)
        PostPageShown(question.pageCode);
    return UnsavedAnswer::Stay;
}

} // namespace

bool MayLoseFileReadInPart(const ListDocument& document)
{
    return !document.File().empty() && !document.File().whole();
}

bool MayWriteOverFileReadInPart(QWidget* parent, const ListDocument& document, const QString& path)
{
    const RememberedFile& file = document.File();
    if (!MayLoseFileReadInPart(document) || path.isEmpty())
        return true;
    const QFileInfo target(path);
    const QFileInfo read(file.path());
    // canonicalFilePath is empty for a file that does not exist, so absolute paths are compared
    // when either file is missing.
    const bool same = target.exists() && read.exists()
        ? target.canonicalFilePath() == read.canonicalFilePath()
        : target.absoluteFilePath() == read.absoluteFilePath();
    if (!same)
        return true;
    // leftOut is -1 when the count is not known, and then the number is left out of the question.
    // No is the default button.
    const QString lost = file.leftOut() > 0 ? QStringLiteral("%1条").arg(file.leftOut()) : QString();
    return Prompt::instance().message(
               parent,
               QStringLiteral("文件%1未完整读入，列表只有其中的%2条记录；保存到该文件，未读入的%3记录将丢失。是否仍要保存？")
                   .arg(path)
                   .arg(document.FileRowsHeld())
                   .arg(lost),
               QStringLiteral("提示"), Prompt::Buttons::YesNo, Prompt::Icon::Warning, Prompt::DefaultButton::Second)
        == Prompt::Answer::Yes;
}

LeaveAnswer LeaveAnswer::Go(std::function<void()> leave, int result)
{
    return LeaveAnswer(Kind::Go, {}, std::move(leave), result);
}

LeaveAnswer LeaveAnswer::LetGo(std::function<void()> leave, int result)
{
    return LeaveAnswer(Kind::LetGo, {}, std::move(leave), result);
}

LeaveAnswer LeaveAnswer::Save(std::function<bool()> save, std::function<void()> leave, int result)
{
    return LeaveAnswer(Kind::Save, std::move(save), std::move(leave), result);
}

LeaveAnswer LeaveAnswer::Then(std::function<void()> then) const
{
    // A staying answer, or an empty then, comes back unchanged. Otherwise then runs after the
    // answer's own leave step.
    if (Stays() || !then)
        return *this;
    LeaveAnswer answer = *this;
    answer.m_leave = [leave = m_leave, then = std::move(then)] {
        if (leave)
            leave();
        then();
    };
    return answer;
}

bool LeaveAnswer::CarryOut() const
{
    // When the save step returns false, the leave step is skipped.
    if (Stays() || (m_save && !m_save()))
        return false;
    if (m_leave)
        m_leave();
    return true;
}

LeaveAnswer AnswerAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                               std::function<int()> save, std::function<void()> leave, int savedResult,
                               int discardedResult)
{
    // An unmodified list leaves with Go and its default result, without asking.
    if (!document.Modified())
        return LeaveAnswer::Go(std::move(leave));
    Prompt& prompt = Prompt::instance();
    if (question.kind == UnsavedQuestion::Kind::ExitAnyway) {
        if (prompt.message(parent, QStringLiteral("信息尚未保存，是否退出该页面?"), question.caption,
                           Prompt::Buttons::YesNo)
            == Prompt::Answer::Yes)
            return LeaveAnswer::LetGo(std::move(leave), discardedResult);
        Stay(question);
        return LeaveAnswer::Stay();
    }
    switch (prompt.message(parent, QStringLiteral("信息尚未保存，是否导出保存?"), question.caption,
                           Prompt::Buttons::YesNoCancel)) {
    case Prompt::Answer::Yes:
        break;
    case Prompt::Answer::No:
        return LeaveAnswer::LetGo(std::move(leave), discardedResult);
    default:
        Stay(question);
        return LeaveAnswer::Stay();
    }
    return LeaveAnswer::Save(
        [parent, question, save = std::move(save)] {
            Prompt& prompt = Prompt::instance();
            // A missing save function counts as 0, the same as a failed save.
            const int saved = save ? save() : 0;
            if (saved > 0) {
                TellSaved(parent, question.successText, question.caption);
                return true;
            }
            // A dialog the clerk cancelled failed nothing.
            if (saved == 0 && !question.failureText.isEmpty())
                prompt.message(parent, SaveFailedText(question.failureText), question.caption);
            Stay(question);
            return false;
        },
        std::move(leave), savedResult);
}

UnsavedAnswer AskAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                              const std::function<int()>& save)
{
    if (!document.Modified())
        return UnsavedAnswer::NothingUnsaved;
    // No leave step is passed, so CarryOut here runs only the save.
    const LeaveAnswer answer = AnswerAboutUnsaved(parent, document, question, save, {});
    switch (answer.kind()) {
    case LeaveAnswer::Kind::Go:
        return UnsavedAnswer::NothingUnsaved;
    case LeaveAnswer::Kind::LetGo:
        return UnsavedAnswer::Discarded;
    case LeaveAnswer::Kind::Save:
        // The save runs here. Its prompts, and the Stay post on failure, come from the lambda
        // built in AnswerAboutUnsaved.
        return answer.CarryOut() ? UnsavedAnswer::Saved : UnsavedAnswer::Stay;
    case LeaveAnswer::Kind::Stay:
        break;
    }
    return UnsavedAnswer::Stay;
}

bool ConfirmExit(QWidget* parent, const LeaveAnswer& answer)
{
    // A window that refuses to be left keeps its records, and the program
    // goes on without asking about the exit: an OK there would throw away
    // what the clerk just kept.
    if (answer.Stays())
        return false;
    // 取消 here leaves the window and its rows as they were.
    if (Prompt::instance().message(parent, QStringLiteral("确定要退出网上银行离线客户端吗？"), QStringLiteral("提示"),
                                   Prompt::Buttons::OkCancel)
        != Prompt::Answer::Ok)
        return false;
    // The save runs first and the leave step only after it. A failed save returns false, so the
    // exit does not go ahead.
    return answer.CarryOut();
}

} // namespace qf
