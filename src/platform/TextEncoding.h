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

// Where a text file comes from: the program's own files (the rosters in its
// data folder) or one from outside. Both are read in the encoding
// DecideTextEncoding gives them: GBK is what the program writes, not what a
// file in its folder must hold.
enum class TextSource { Outside, Own };

// The encoding as the clerk's editor names it: "GBK", "UTF-8", "UTF-16".
QString TextEncodingName(TextEncoding encoding);

inline constexpr QByteArrayView kUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// What the rule makes of a file's bytes: its encoding, or the line it
// cannot tell by, with what that line reads as either way.
struct TextEncodingDecision {
    enum class Doubt {
        None,       // decided
        CannotTell, // no line tells: the first that reads as text either way
        Mixed,      // lines of both kinds: the first of the other kind
    };
    TextEncoding encoding = TextEncoding::Gbk;
    Doubt doubt = Doubt::None;
    int line = 0; // the line in doubt, from 1 within the bytes weighed
    QString asUtf8, asGbk;

    bool Decided() const { return doubt == Doubt::None; }
};

// The one rule, decided once per file, over its bytes or the first part of
// them (a last line cut off counts by what it holds before the cut):
// - the UTF-8 mark makes it UTF-8, the UTF-16 mark (FF FE, FE FF) UTF-16;
// - a line that is not well-formed UTF-8 counts for GBK;
// - a well-formed line counts for UTF-8 only by characters of three bytes
//   (Chinese), all of which GBK writes, with no character of two bytes
//   beside them (but a name's middle dot between two): GBK text that
//   passes for UTF-8 makes two-byte letters and symbols (谢 is л, 路 is ·)
//   or characters GBK has not (郑馥 is U+05A3 U+25DFC). Such a line whose
//   GBK reading is plain GB2312 text while its UTF-8 one is not, counts
//   for nothing; one that is plain GB2312 text either way cannot tell;
// - a line read as accented Latin letters in a word (JOSÉ, Müller), or as
//   Chinese beside a character beyond GBK's plane (张𠀀), is UTF-8 that
//   GBK would garble, or no text at all: it cannot tell alone;
// - lines of both kinds, or nothing that tells where a line cannot tell,
//   leave the file undecided, naming the line; anything else is GBK.
TextEncodingDecision DecideTextEncoding(QByteArrayView bytes);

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
        Undecided,     // the encoding could not be decided: no line is read
    };

    // Decides the encoding by the rule.
    explicit TextFileLines(const QByteArray& bytes);
    // In the encoding given, never guessed.
    TextFileLines(const QByteArray& bytes, TextEncoding encoding);

    TextEncoding Encoding() const { return m_encoding; }
    // The rule's decision; Next() gives Undecided, naming its line, when it
    // left the file undecided.
    const TextEncodingDecision& Decision() const { return m_decision; }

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
    TextEncodingDecision m_decision;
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
