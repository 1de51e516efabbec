#include "framework/TypedCharacters.h"

#include <QKeyEvent>

namespace qf {

QStringList SplitCodePoints(const QString& text)
{
    QStringList result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(text.mid(i, 2));
            ++i;
        } else {
            result.append(QString(text.at(i)));
        }
    }
    return result;
}

QStringList TypedCharacters(const QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace)
        return {QString(QChar(kCharBackspace))};
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl+letter types a control character, whatever text the platform
    // attaches to the event. Ctrl+Alt is AltGr on some keyboards and types
    // the key's text instead.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return {QString(QChar(char16_t(key - Qt::Key_A + 1)))};
    const QString text = event->text();
    QStringList result;
    for (const QString& ch : SplitCodePoints(text)) {
        const char16_t c = ch.at(0).unicode();
        // Tab, Enter, Esc and other control codes belong to the dialog.
        if (ch.size() == 1 && (c < 0x20 || c == 0x7F))
            continue;
        result.append(ch);
    }
    return result;
}

} // namespace qf
