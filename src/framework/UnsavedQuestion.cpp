#include "framework/UnsavedQuestion.h"

#include "framework/ListDocument.h"
#include "framework/ShellLink.h"
#include "platform/FileSaver.h"
#include "platform/Prompt.h"

namespace qf {

namespace {

UnsavedAnswer Stay(const UnsavedQuestion& question)
{
    if (question.pageCode >= 0)
        PostPageShown(question.pageCode);
    return UnsavedAnswer::Stay;
}

} // namespace

UnsavedAnswer AskAboutUnsaved(QWidget* parent, const ListDocument& document, const UnsavedQuestion& question,
                              const std::function<bool()>& save)
{
    if (!document.Modified())
        return UnsavedAnswer::NothingUnsaved;
    Prompt& prompt = Prompt::instance();
    if (question.kind == UnsavedQuestion::Kind::ExitAnyway) {
        if (prompt.message(parent, QStringLiteral("信息尚未保存，是否退出该页面?"), question.caption,
                           Prompt::Buttons::YesNo)
            == Prompt::Answer::Yes)
            return UnsavedAnswer::Discarded;
        return Stay(question);
    }
    switch (prompt.message(parent, QStringLiteral("信息尚未保存，是否导出保存?"), question.caption,
                           Prompt::Buttons::YesNoCancel)) {
    case Prompt::Answer::No:
        return UnsavedAnswer::Discarded;
    case Prompt::Answer::Yes:
        if (save && save()) {
            if (!question.successText.isEmpty())
                prompt.message(parent, question.successText, question.caption);
            return UnsavedAnswer::Saved;
        }
        if (!question.failureText.isEmpty())
            prompt.message(parent, SaveFailedText(question.failureText), question.caption);
        return Stay(question);
    default:
        return Stay(question);
    }
}

} // namespace qf
