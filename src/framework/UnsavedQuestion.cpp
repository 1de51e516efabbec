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
    if (question.pageCode >= 0)
        PostPageShown(question.pageCode);
    return UnsavedAnswer::Stay;
}

} // namespace

bool MayWriteOverFileReadInPart(QWidget* parent, const ListDocument& document, const QString& path)
{
    const RememberedFile& file = document.File();
    if (file.empty() || file.whole() || path.isEmpty())
        return true;
    const QFileInfo target(path);
    const QFileInfo read(file.path());
    const bool same = target.exists() && read.exists()
        ? target.canonicalFilePath() == read.canonicalFilePath()
        : target.absoluteFilePath() == read.absoluteFilePath();
    if (!same)
        return true;
    const QString lost = file.leftOut() > 0 ? QStringLiteral("%1条").arg(file.leftOut()) : QString();
    return Prompt::instance().message(
               parent,
               QStringLiteral("文件%1未完整读入，列表只有其中的%2条记录；保存到该文件，未读入的%3记录将丢失。是否仍要保存？")
                   .arg(path)
                   .arg(document.CommittedCount())
                   .arg(lost),
               QStringLiteral("提示"), Prompt::Buttons::YesNo, Prompt::Icon::Warning)
        == Prompt::Answer::Yes;
}

QString AskTextSavePath(QWidget* parent, const ListDocument& document, const QString& proposedName)
{
    const QString path = AskTextSavePath(parent, proposedName);
    return path.isEmpty() || !MayWriteOverFileReadInPart(parent, document, path) ? QString() : path;
}

LeaveDecision* LeaveDecision::s_current = nullptr;

LeaveDecision::LeaveDecision() : m_outer(s_current)
{
    s_current = this;
}

LeaveDecision::~LeaveDecision()
{
    s_current = m_outer;
}

UnsavedAnswer AskAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                              const std::function<int()>& save)
{
    LeaveDecision* decision = LeaveDecision::s_current;
    const bool hearing = decision && !decision->m_carrying;
    if (hearing)
        decision->m_asked = true;
    if (!document.Modified())
        return hearing ? UnsavedAnswer::Stay : UnsavedAnswer::NothingUnsaved;
    Prompt& prompt = Prompt::instance();
    const bool exitAnyway = question.kind == UnsavedQuestion::Kind::ExitAnyway;
    Prompt::Answer answer;
    if (decision && decision->m_carrying && decision->m_next < decision->m_answers.size()) {
        answer = Prompt::Answer(decision->m_answers.at(decision->m_next++));
    } else {
        answer = exitAnyway ? prompt.message(parent, QStringLiteral("信息尚未保存，是否退出该页面?"),
                                             question.caption, Prompt::Buttons::YesNo)
                            : prompt.message(parent, QStringLiteral("信息尚未保存，是否导出保存?"),
                                             question.caption, Prompt::Buttons::YesNoCancel);
    }
    const bool goesOn = answer == Prompt::Answer::Yes || (!exitAnyway && answer == Prompt::Answer::No);
    if (hearing) {
        // Nothing is carried out before the exit is confirmed.
        decision->m_answers.append(int(answer));
        if (goesOn)
            return UnsavedAnswer::Stay;
        decision->m_stays = true;
        return Stay(question);
    }
    if (!goesOn)
        return Stay(question);
    if (exitAnyway || answer == Prompt::Answer::No)
        return UnsavedAnswer::Discarded;
    const int saved = save ? save() : 0;
    if (saved > 0) {
        if (!question.successText.isEmpty())
            prompt.message(parent, question.successText, question.caption);
        return UnsavedAnswer::Saved;
    }
    // A dialog the clerk cancelled failed nothing.
    if (saved == 0 && !question.failureText.isEmpty())
        prompt.message(parent, SaveFailedText(question.failureText), question.caption);
    return Stay(question);
}

} // namespace qf
