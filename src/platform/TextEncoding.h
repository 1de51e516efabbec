#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace qf {

// The encoding of a text file that comes from outside: what a Linux editor
// writes (UTF-8) or what the bank and Windows write (GBK). It is decided
// once per file, before its first line is read, by one rule: a file that
// starts with the UTF-8 byte-order mark, or whose every line with other than
// ASCII is well-formed UTF-8, is UTF-8; any other is GBK. (A line is
// well-formed UTF-8 exactly when the whole file is, since no UTF-8 sequence
// holds a line end.) What the program writes stays GBK.
enum class TextEncoding { Gbk, Utf8 };

inline constexpr QByteArrayView kUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// The rule over a whole file's bytes.
TextEncoding DecideTextEncoding(QByteArrayView bytes);

// The rule over what a file open for reading holds from its position to its
// end, read once in blocks and never held; the position is given back. A
// device that cannot seek back (no regular file) is decided by its mark
// alone.
TextEncoding DecideTextEncoding(QIODevice& file);

// A whole file's text in its decided encoding, the mark dropped: for a file
// the program only reads (a character GBK lacks stays as read).
QString DecodeTextFile(QByteArrayView bytes);

// The lines of one file in its decided encoding: each line's text, and its
// bytes as the program writes them (GBK). The mark, when the first line
// starts with it, belongs to no line.
class TextLineDecoder {
public:
    explicit TextLineDecoder(TextEncoding encoding = TextEncoding::Gbk) : m_encoding(encoding) {}

    TextEncoding Encoding() const { return m_encoding; }

    // The text of a line. For a UTF-8 file `gbk` receives the line's GBK
    // bytes and false is returned when GBK cannot write one of its
    // characters (text and bytes then say nothing); for a GBK file `gbk` is
    // left alone (the line's own bytes are its GBK bytes).
    bool Decode(QByteArrayView line, bool firstLine, QString& text, QByteArray& gbk) const;

private:
    TextEncoding m_encoding;
};

} // namespace qf
