#pragma once

#include <QLineEdit>
#include <QStringList>

namespace qf {

// A single-line edit whose typed characters pass a filter one by one, the
// way an edit control sees them as character messages: from key presses and
// from the input method's committed text alike. Editing keys (arrows, Home,
// End, Delete) never reach the filter. Text dropped onto the edit is refused,
// as it would bypass the filter; text set by the program is never filtered.
class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);

protected:
    // True when the character (one code point, or a control character such
    // as 3 for Ctrl+C) may go to the standard edit. A filter may change the
    // text itself and refuse the character.
    virtual bool AcceptChar(const QString& ch) = 0;
    // After an accepted character has gone in.
    virtual void AfterChar() {}
    // A key press the edit handles before the filter; true when consumed.
    virtual bool PreTranslateKey(QKeyEvent* event);

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void typeCharacters(const QStringList& chars);
};

} // namespace qf
