#include "framework/AnsiToCString.h"

#include "platform/AnsiCodec.h"

#include <cstring>

QString AnsiToCString(const char* text, int* count)
{
    if (count)
        *count = 0;
    if (!text)
        return QString();
    const QString converted = qf::AnsiCodec::decode(text, qsizetype(std::strlen(text)));
    // The codec marks bytes it cannot read with U+FFFD, which GBK itself
    // cannot hold: such input was not GBK.
    if (converted.contains(QChar::ReplacementCharacter))
        return QString();
    if (count)
        *count = int(converted.size()) + 1;
    return converted;
}
