#pragma once

#include <QString>

// A NUL-terminated byte string in the system ANSI code page (GBK) as text.
// *count (when given) receives the characters of the text plus one for the
// terminating NUL, so an empty input gives 1. The returned text holds the
// characters without the NUL, so it compares and displays as the visible
// text. Input that is no GBK text, or no input, gives "" and a count of 0;
// nothing is thrown.
QString AnsiToCString(const char* text, int* count);
