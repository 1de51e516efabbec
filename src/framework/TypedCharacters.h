#pragma once

#include <QString>
#include <QStringList>

class QKeyEvent;

namespace qf {

// The control characters that the edit controls' key filters single out.
inline constexpr char16_t kCharCopy = 3;      // Ctrl+C
inline constexpr char16_t kCharBackspace = 8;
inline constexpr char16_t kCharPaste = 22;    // Ctrl+V

// The characters a key press types, one code point per entry, as an edit
// control's character filter sees them: Backspace gives "\b", Ctrl with a
// letter its control character (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24, ...), other
// keys their text. Keys that type nothing in an edit (arrows, Home, End,
// Delete, Insert, Enter, Tab, Esc, function keys) give an empty list: they
// are editing or dialog keys and pass every filter.
QStringList TypedCharacters(const QKeyEvent* event);

// The code points of a text, each as its own string (a surrogate pair stays
// whole).
QStringList SplitCodePoints(const QString& text);

} // namespace qf
