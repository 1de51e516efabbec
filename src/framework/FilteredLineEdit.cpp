#include "framework/FilteredLineEdit.h"

#include "framework/TypedCharacters.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace qf {

FilteredLineEdit::FilteredLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(false);
}

bool FilteredLineEdit::PreTranslateKey(QKeyEvent*)
{
    return false;
}

void FilteredLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (PreTranslateKey(event)) {
        event->accept();
        return;
    }
    const QStringList chars = TypedCharacters(event);
    if (chars.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (chars.size() == 1) {
        // The standard edit does the work, so Ctrl+C copies, Backspace
        // deletes and a selection is replaced as usual.
        if (AcceptChar(chars.front())) {
            QLineEdit::keyPressEvent(event);
            AfterChar();
        }
        event->accept();
        return;
    }
    typeCharacters(chars);
    event->accept();
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Let the edit drop the composition, then type the committed text
    // character by character through the filter.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    rest.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&rest);
    typeCharacters(SplitCodePoints(commit));
    event->accept();
}

void FilteredLineEdit::typeCharacters(const QStringList& chars)
{
    for (const QString& ch : chars) {
        if (!AcceptChar(ch))
            continue;
        if (ch.size() == 1 && ch.at(0).unicode() < 0x20) {
            if (ch.at(0).unicode() == kCharBackspace)
                backspace();
        } else {
            insert(ch);
        }
        AfterChar();
    }
}

} // namespace qf
