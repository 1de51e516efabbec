#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qf {

// The title message boxes carry when their caller gives no caption.
QString AppTitle();

// Every message box and file dialog of the program goes through this one
// interface, so that tests can answer them from a script.
class Prompt {
public:
    // OkDiscardCancel: 确定, 放弃, 取消 (a record still open: take it, drop it
    // or stay).
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, OkDiscardCancel };
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Ok, Cancel, Yes, No, Discard };
    // The button that Enter presses, counted along the box's buttons.
    enum class DefaultButton { First, Second, Third };

    virtual ~Prompt() = default;

    // An empty caption shows the application title.
    Answer message(QWidget* parent, const QString& text, const QString& caption = QString(),
                   Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   DefaultButton defaultButton = DefaultButton::First);

    // A question whose buttons read as given, in order: the index of the
    // one pressed. Closing the box (Esc) presses the last, which is to be
    // the one that changes nothing. An empty caption shows the title.
    int choose(QWidget* parent, const QString& text, const QString& caption, const QStringList& buttons,
               Icon icon = Icon::Question);

    // Filters come in the Windows form "Text Files (*.txt)|*.txt||".
    // An empty result means the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& proposedName, const QString& filter,
                             const QString& defaultExtension, bool overwritePrompt) = 0;

    // The save dialog's question about a file that exists: true to replace it.
    bool AskReplace(QWidget* parent, const QString& path);

    // The answer of a box's first button (OK or Yes).
    static Answer FirstButton(Buttons buttons);

    static Prompt& instance();
    // Takes no ownership; nullptr restores the real dialogs.
    static void install(Prompt* prompt);
    // What install() was last given (nullptr: the real dialogs), so that a
    // prompt installed for a while can put it back.
    static Prompt* installed();

protected:
    virtual Answer showMessage(QWidget* parent, const QString& text, const QString& caption,
                               Buttons buttons, Icon icon, DefaultButton defaultButton) = 0;
    // The first button, where a prompt does not show such questions.
    virtual int showChoice(QWidget* parent, const QString& text, const QString& caption,
                           const QStringList& buttons, Icon icon);
};

// The Windows filter form "A (*.a)|*.a|B|*.b;*.c||" as Qt name filters.
QStringList TranslateFileFilter(const QString& windowsFilter);

} // namespace qf
