#include "platform/ScriptedPrompt.h"

namespace qf {

QStringList ScriptedPrompt::messages() const
{
    QStringList texts;
    for (const Call& call : m_calls)
        if (call.kind == Kind::Message)
            texts << call.text;
    return texts;
}

void ScriptedPrompt::clear()
{
    m_answers.clear();
    m_files.clear();
    m_calls.clear();
    m_beforeAnswer = nullptr;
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
    m_calls << call;
    if (m_beforeAnswer)
        m_beforeAnswer(text);
    return m_answers.isEmpty() ? FirstButton(buttons) : m_answers.dequeue();
}

QString ScriptedPrompt::openFile(QWidget*, const QString& filter)
{
    Call call;
    call.kind = Kind::OpenFile;
    call.filter = filter;
    m_calls << call;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedPrompt::saveFile(QWidget*, const QString& proposedName, const QString& filter,
                                 const QString& defaultExtension, bool overwritePrompt)
{
    Call call;
    call.kind = Kind::SaveFile;
    call.filter = filter;
    call.proposedName = proposedName;
    call.defaultExtension = defaultExtension;
    call.overwritePrompt = overwritePrompt;
    m_calls << call;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

} // namespace qf
