#pragma once

#include "platform/Prompt.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace qf {

// Answers message boxes and file dialogs from queues and records every call,
// for tests. An empty queue gives the first button, or an empty file name
// (cancelled).
class ScriptedPrompt final : public Prompt {
public:
    enum class Kind { Message, OpenFile, SaveFile, Choice };

    struct Call {
        Kind kind = Kind::Message;
        QString text;
        QString caption;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        DefaultButton defaultButton = DefaultButton::First;
        // Questions with buttons of their own (choose()) only.
        QStringList choices;
        // File dialogs only.
        QString filter;
        QString proposedName;
        QString defaultExtension;
        bool overwritePrompt = false;
    };

    void pushAnswer(Answer answer) { m_answers.enqueue(answer); }
    void pushFile(const QString& path) { m_files.enqueue(path); }
    // The index of the button pressed at the next choose() question.
    void pushChoice(int index) { m_choices.enqueue(index); }
    // Called with each message box's text before it is answered (a test may
    // wait there for another thread); empty for none.
    void setBeforeAnswer(std::function<void(const QString& text)> hook) { m_beforeAnswer = std::move(hook); }

    // The save dialog asks its own question before it gives a file that is
    // there, as the program's real dialog does where overwritePrompt is set:
    // AskReplace, answered from the queue; 否 shows the dialog again (the
    // next file of the queue). Off by default; clear() keeps it.
    void setAsksReplace(bool on) { m_asksReplace = on; }

    const QList<Call>& calls() const { return m_calls; }
    // The texts of the message boxes and questions shown, in order.
    QStringList messages() const;
    void clear();

    QString openFile(QWidget* parent, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& proposedName, const QString& filter,
                     const QString& defaultExtension, bool overwritePrompt) override;

protected:
    Answer showMessage(QWidget* parent, const QString& text, const QString& caption,
                       Buttons buttons, Icon icon, DefaultButton defaultButton) override;
    int showChoice(QWidget* parent, const QString& text, const QString& caption, const QStringList& buttons,
                   Icon icon) override;

private:
    // Keeps the call and lets the hook see its text before it is answered.
    void Record(const Call& call);

    QQueue<Answer> m_answers;
    QQueue<QString> m_files;
    QQueue<int> m_choices;
    QList<Call> m_calls;
    std::function<void(const QString&)> m_beforeAnswer;
    bool m_asksReplace = false;
};

// Installs a scripted prompt for the life of a scope (a test).
class ScopedScriptedPrompt {
public:
    ScopedScriptedPrompt() { Prompt::install(&m_prompt); }
    ~ScopedScriptedPrompt() { Prompt::install(nullptr); }
    ScopedScriptedPrompt(const ScopedScriptedPrompt&) = delete;
    ScopedScriptedPrompt& operator=(const ScopedScriptedPrompt&) = delete;

    ScriptedPrompt& operator*() { return m_prompt; }
    ScriptedPrompt* operator->() { return &m_prompt; }

private:
    ScriptedPrompt m_prompt;
};

} // namespace qf
