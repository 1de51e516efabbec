#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qf {

// The program's "ANSI" code page is GBK (code page 936), whatever the locale
// of the machine: files exchanged with the bank are GBK, and byte-counted
// field limits count a Chinese character as two bytes.
class AnsiCodec {
public:
    // Text to GBK bytes. A character GBK cannot hold becomes '?' and, when
    // given, *ok is set to false (true otherwise).
    static QByteArray encode(const QString& text, bool* ok = nullptr);

    // GBK bytes to text. Never fails: a byte sequence that is not GBK
    // becomes U+FFFD.
    static QString decode(const QByteArray& bytes);
    static QString decode(const char* data, qsizetype size);
    // The same into `out`, which has room for `size` code units (never more
    // characters than bytes); the number of code units written.
    static qsizetype decodeInto(const char* data, qsizetype size, char16_t* out);

    // True when every character of the text has a GBK encoding.
    static bool canEncode(const QString& text);

    // Number of GBK bytes of the text (a character GBK cannot hold counts
    // as the one '?' it would be written as).
    static qsizetype byteLength(const QString& text);

    // Both in one walk: the number of GBK bytes of the text, or -1 when a
    // character has no GBK form.
    static qsizetype encodedLength(QStringView text);
};

} // namespace qf
