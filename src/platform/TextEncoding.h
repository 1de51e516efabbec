#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace qf {

// The encoding of a text file: what a Linux editor writes (UTF-8), what
// Notepad's "Unicode" writes (UTF-16 with its mark) or what the bank and
// Windows write (GBK). What the program writes stays GBK.
enum class TextEncoding { Gbk, Utf8, Utf16Le, Utf16Be };

// Where a text file comes from. The program's own files (the rosters it
// wrote in its data folder) are GBK by rule and never guessed: a guess could
// only ever be wrong about them. A file from outside is read in the
// encoding DecideTextEncoding gives it.
enum class TextSource { Outside, Own };

// The encoding as the clerk's editor names it: "GBK", "UTF-8", "UTF-16".
QString TextEncodingName(TextEncoding encoding);

inline constexpr QByteArrayView kUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// The one rule over a whole file's bytes, decided once per file:
// - the UTF-8 mark makes it UTF-8, the UTF-16 mark (FF FE, FE FF) UTF-16;
// - it is UTF-8 when its lines that are well-formed UTF-8 holding a
//   character at or above U+0800 (Chinese is three bytes in UTF-8) are at
//   least as many as its lines that are not well-formed UTF-8, which are
//   then bad lines of a UTF-8 file. GBK pairs that pass as UTF-8 (lead
//   C2-DF, trail A1-BF: 郑, 魏, 谢, 肖) only ever give two-byte characters,
//   so they are no evidence; and one line of a long GBK file that happens
//   to be well-formed is outweighed by the others. A last line cut off by
//   the end of the file counts by what it holds before the cut;
// - anything else is GBK.
TextEncoding DecideTextEncoding(QByteArrayView bytes);

// The lines of one text file held whole in memory, read in one encoding:
// the one decided for it, or the one given (GBK for the program's own
// files). A line ends at LF, the CR before it dropped (and a CR that ends
// the file); a mark belongs to no line.
class TextFileLines {
public:
    enum class Line {
        Text,          // a line (perhaps blank)
        End,           // no line is left
        NotWellFormed, // a line that is not well-formed in the file's encoding
        Unwritable,    // a line holding a character GBK cannot write (its text given)
        TooLong,       // a line longer than the GBK bytes allowed
    };

    // Decides the encoding by the rule.
    explicit TextFileLines(const QByteArray& bytes);
    // In the encoding given, never guessed.
    TextFileLines(const QByteArray& bytes, TextEncoding encoding);

    TextEncoding Encoding() const { return m_encoding; }

    // Reads the next line into `text`. With `maxGbkBytes` of 0 or more, a
    // line longer than that as the program writes it (GBK) is TooLong and
    // never decoded whole.
    Line Next(QString& text, qsizetype maxGbkBytes = -1);
    // The number of the line last read, from 1, blank lines counted.
    int LineNumber() const { return m_lineNumber; }
    // The line last read (Text) as the program writes it: a GBK file's own
    // bytes, another file's line converted to GBK.
    const QByteArray& Gbk() const;
    // How the line last read ended: "\r\n", "\n", or nothing.
    QByteArrayView Ending() const { return m_ending; }
    // Bytes of the file read through, and all of them.
    qsizetype Position() const { return m_pos; }
    qsizetype Size() const { return m_bytes.size(); }

private:
    // The next line's bytes from m_pos, its line end dropped.
    QByteArrayView TakeLine();

    QByteArray m_bytes;
    TextEncoding m_encoding;
    // UTF-8: where each line that is not well-formed goes wrong, in order.
    QList<qsizetype> m_faults;
    qsizetype m_nextFault = 0;
    qsizetype m_pos = 0;
    int m_lineNumber = 0;
    QByteArrayView m_line;
    QByteArrayView m_ending;
    mutable QByteArray m_gbk;
    mutable bool m_gbkMade = false;
};

} // namespace qf
