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
    qint64 m_asciiUntil = 0; // the lines before this file offset are ASCII
    bool m_skipping = false; // the rest of a line too long is still to be read past
    int m_lineNumber = 0;
    QByteArrayView m_line;
    QByteArrayView m_ending;
    mutable QByteArray m_gbk;
    mutable bool m_gbkMade = false;
};

} // namespace qf
