/*
 * Answers message boxes, choice questions and file dialogs from queued answers, and records each
 * call for tests to inspect. showMessage and showChoice go through Record, so the before-answer
 * hook sees only their texts, not the file dialogs. saveFile can ask AskReplace, which comes back
 * through showMessage and uses the same answer queue.
 */
#include "platform/ScriptedPrompt.h"

#include <QFileInfo>

namespace qf {

QStringList ScriptedPrompt::messages() const
{
    QStringList texts;
    for (const Call& call : m_calls)
        if (call.kind == Kind::Message || call.kind == Kind::Choice)
            texts << call.text;
    return texts;
}

void ScriptedPrompt::clear()
{
    m_answers.clear();
    m_files.clear();
    m_choices.clear();
    m_calls.clear();
    m_beforeAnswer = nullptr;
}

void ScriptedPrompt::Record(const Call& call)
{
    m_calls << call;
    // The call is kept before the hook runs, so a hook that reads calls() already sees it.
    if (m_beforeAnswer)
        m_beforeAnswer(call.text);
}

Prompt::Answer ScriptedPrompt::showMessage(QWidget*, const QString& text, const QString& caption,
                                           Buttons buttons, Icon icon, DefaultButton defaultButton)
{
    Call call;
    call.kind = Kind::Message;
    call.text = text;
    call.caption = caption;
    call.buttons = buttons;
    call.icon = icon;
    call.defaultButton = defaultButton;
    Record(call);
    // An empty queue presses the first button: YesNo gives Yes.
    return m_answers.isEmpty() ? FirstButton(buttons) : m_answers.dequeue();
}

int ScriptedPrompt::showChoice(QWidget*, const QString& text, const QString& caption, const QStringList& buttons,
                               Icon icon)
{
    Call call;
    call.kind = Kind::Choice;
    call.text = text;
    call.caption = caption;
    call.icon = icon;
    call.choices = buttons;
    Record(call);
    // With no queued choice, index 0 (the first button) is pressed.
    return m_choices.isEmpty() ? 0 : m_choices.dequeue();
}

QString ScriptedPrompt::openFile(QWidget*, const QString& filter)
{
    Call call;
    call.kind = Kind::OpenFile;
    call.filter = filter;
    m_calls << call;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedPrompt::saveFile(QWidget* parent, const QString& proposedName, const QString& filter,
                                 const QString& defaultExtension, bool overwritePrompt)
{
    // Each pass records one SaveFile call. If a replacement is refused, the next queued path is
    // taken as though the dialog opened again: two paths with the first refused give two calls and
    // the second path.
    for (;;) {
        Call call;
        call.kind = Kind::SaveFile;
        call.filter = filter;
        call.proposedName = proposedName;
        call.defaultExtension = defaultExtension;
        call.overwritePrompt = overwritePrompt;
        m_calls << call;
        if (m_files.isEmpty())
            return QString();
        const QString path = m_files.dequeue();
        if (!m_asksReplace || !overwritePrompt || !QFileInfo::exists(path) || AskReplace(parent, path))
            return path;
    }
}

} // namespace qf
