#include "platform/TextEncoding.h"

namespace qf {

QString TextEncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Gbk:
        break;
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16");
    }
    return QStringLiteral("GBK");
}

} // namespace qf
