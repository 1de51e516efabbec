#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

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

// The first byte beyond ASCII in p[from, size), or size: eight at a time,
// since most of a file is ASCII.
qsizetype FirstBeyondAscii(const unsigned char* p, qsizetype from, qsizetype size);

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

// The lines of one text file, read in one encoding: the one decided for it,
// or the one given (GBK for the program's own files). A line ends at LF,
// the CR before it dropped (and a CR that ends the file); a mark belongs to
// no line.
//
// Over a device the file is read as a stream, in chunks: only the line at
// hand and a bounded part ahead of it are held, never the whole file, and
// nothing is read past the line the caller stops at. The encoding is
// decided once, by DecideTextEncoding, on a bounded part of the file: the
// lines from the first that holds a byte beyond ASCII (lines of ASCII
// before it read the same in every encoding), up to kDecideBytes of them.
class TextFileLines {
public:
    enum class Line {
        Text,          // a line (perhaps blank)
        End,           // no line is left
        NotWellFormed, // a line that is not well-formed in the file's encoding
        Unwritable,    // a line holding a character GBK cannot write (its text given)
        TooLong,       // a line longer than the GBK bytes allowed
        ReadFailed,    // the file could not be read on (ReadError() tells why)
        Undecided,     // the encoding could not be decided: no further line is read
    };
    // The most bytes the encoding is decided on.
    static constexpr qsizetype kDecideBytes = 1 << 20;

    // A file's bytes held already; the encoding is decided at once.
    explicit TextFileLines(const QByteArray& bytes);
    // In the encoding given, never guessed.
    TextFileLines(const QByteArray& bytes, TextEncoding encoding);
    // The device read from its position, as a stream; the caller has
    // refused anything but a regular file (a FIFO would hold the read).
    explicit TextFileLines(QIODevice& device);
    TextFileLines(QIODevice& device, TextEncoding encoding);

    // GBK until it is decided (a file wholly ASCII stays GBK).
    TextEncoding Encoding() const { return m_encoding; }
    // The rule's decision; Next() gives Undecided, naming its line, when it
    // left the file undecided.
    const TextEncodingDecision& Decision() const { return m_decision; }

    // Reads the next line into `text`. With `maxGbkBytes` of 0 or more, a
    // line longer than that as the program writes it (GBK) is TooLong and
    // never held or decoded whole. A read that fails is ReadFailed, never
    // a line cut short nor the end of the file.
    Line Next(QString& text, qsizetype maxGbkBytes = -1);
    // The number of the line last read, from 1, blank lines counted.
    int LineNumber() const { return m_lineNumber; }
    // The line last read (Text) as the program writes it: a GBK file's own
    // bytes, another file's line converted to GBK.
    const QByteArray& Gbk() const;
    // How the line last read ended: "\r\n", "\n", or nothing.
    QByteArrayView Ending() const { return m_ending; }
    // Bytes of the file read through.
    qint64 Position() const { return m_base + m_start; }
    // The lines after the one read last that hold more than blanks (space,
    // tab, CR), to the file's end: looked for on the bytes, none decoded, in
    // the memory a line takes. Nothing can be read after. -1 when a read
    // fails.
    qint64 CountFilledLinesAhead();
    // The errno of the read that failed (ReadFailed), 0 while none did.
    int ReadError() const { return m_readError; }

private:
    enum class Take { Line, End, TooLong, Failed };
    // Holds at least `want` bytes from m_start, unless the file ends
    // first; false when a read failed.
    bool Fill(qsizetype want);
    // Decides the encoding when the lines ahead hold a byte beyond ASCII;
    // false when a read failed.
    bool DecideAhead();
    // The next line's bytes into m_line, its line end dropped; a line of
    // more than `rawLimit` bytes (when 0 or more) is read past, never held.
    Take TakeLine(qsizetype rawLimit);

    QIODevice* m_device = nullptr;
    QByteArray m_buffer;     // the bytes held; those before m_start are read through
    qsizetype m_start = 0;
    qint64 m_base = 0;       // the file's offset of m_buffer[0]
    bool m_atEnd = false;    // the device has no more bytes
    int m_readError = 0;
    TextEncoding m_encoding = TextEncoding::Gbk;
    bool m_decided = false;  // given, or decided
    TextEncodingDecision m_decision;
    int m_decisionLineBase = 0; // lines before the first weighed
    bool m_undecided = false; // the rule named a line in doubt: nothing more is read
    qint64 m_asciiUntil = 0; // the lines before this file offset are ASCII
    bool m_skipping = false; // the rest of a line too long is still to be read past
    int m_lineNumber = 0;
    QByteArrayView m_line;
    QByteArrayView m_ending;
    mutable QByteArray m_gbk;
    mutable bool m_gbkMade = false;
};

} // namespace qf
