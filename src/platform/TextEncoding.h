#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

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
        CannotTell, // the two readings are close: the first line beyond ASCII
        Mixed,      // lines of both kinds: the first of the other kind
    };
    TextEncoding encoding = TextEncoding::Gbk;
    Doubt doubt = Doubt::None;
    int line = 0; // the line in doubt, from 1
    QString asUtf8, asGbk;

    bool Decided() const { return doubt == Doubt::None; }
    // A doubt about the line of that number, read both ways.
    static TextEncodingDecision InDoubt(Doubt doubt, QByteArrayView line, int number);
};

// The one rule, decided once per file, over its bytes or the first part of
// them (a last line cut off counts by what it holds before the cut):
// - the UTF-8 mark makes it UTF-8, the UTF-16 mark (FF FE, FE FF) UTF-16;
// - otherwise each line holding a byte beyond ASCII is read both ways and
//   each reading weighed by how unlikely its characters are in a clerk's
//   text: common Chinese, punctuation and the symbols of business (¥ × °)
//   weigh little; rare Chinese, kana, Cyrillic, box drawing, Latin letters
//   beside Chinese, unassigned pairs weigh much, as the wrong reading of
//   either encoding makes them. A reading whose bytes are not well-formed
//   is impossible;
// - a line impossible in UTF-8, or far ahead as GBK, is GBK's; one
//   impossible in GBK, or far ahead as UTF-8, is UTF-8's. Lines of both
//   kinds leave the file undecided (Mixed), naming the first of the kind
//   that came second; lines of one kind decide it;
// - otherwise the readings' weights over every line decide it where one
//   is well ahead; where they are close the file is undecided
//   (CannotTell), naming its first line beyond ASCII. A file wholly ASCII
//   is GBK.
TextEncodingDecision DecideTextEncoding(QByteArrayView bytes);

// Every character of the text beyond ASCII is of those a clerk's text holds
// most (GB2312's first level, its punctuation, full-width forms): no text
// that GBK bytes read as UTF-8 make.
bool CommonText(QStringView text);

// A line of a file decided by weight (not by a mark, nor given) that the
// decision does not hold for: in a GBK file, one that UTF-8 reads far more
// likely; in a UTF-8 file, one not well-formed in UTF-8 that GBK reads, or
// one that GBK reads far more likely.
bool LineContradicts(QByteArrayView line, TextEncoding encoding);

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
// Every line after that part is weighed as it is read: one that
// contradicts the decision (LineContradicts) leaves the file undecided
// there, naming that line, and no further line is read.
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
    // left the file undecided or a line contradicts it.
    const TextEncodingDecision& Decision() const { return m_decision; }
    // After Undecided where the rule could not tell: the file is read on in
    // the encoding the clerk chose, from the line in doubt.
    void Choose(TextEncoding encoding);

    // Reads the next line into `text`. With `maxGbkBytes` of 0 or more, a
    // line longer than that as the program writes it (GBK) is TooLong and
    // never held or decoded whole. A read that fails is ReadFailed, never
    // a line cut short nor the end of the file.
    Line Next(QString& text, qsizetype maxGbkBytes = -1);
    // For a file read in the encoding given: the next line's bytes as the
    // file holds them, its line end dropped, undecoded (Text, End, TooLong
    // or ReadFailed). Valid until the next call. A line of more than
    // `maxBytes` bytes (when 0 or more) is TooLong and never held whole:
    // `bytes` then gets its first maxBytes + 1 bytes.
    Line NextBytes(QByteArrayView& bytes, qsizetype maxBytes = -1);
    // After a TooLong line, reads past the rest of it (its bytes searched
    // for the line end, never decoded nor held) while the file offset stays
    // before `until` (no bound when negative). True once it was read past,
    // or nothing was left of it; false when `until` came first or a read
    // failed. Next() reads past it itself: this is for a reader that would
    // go no further than a bound.
    bool SkipRestOfLine(qint64 until);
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
    // fails, or `goOn` (asked with Position() before each chunk) says stop.
    qint64 CountFilledLinesAhead(const std::function<bool(qint64 position)>& goOn = {});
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
    // TakeLine as a Line (Text: taken), the line counted where there was one.
    Line TakeCounted(qsizetype rawLimit);
    // The offset in m_buffer of the first LF from `from` (a code unit's
    // start), or -1.
    qsizetype LineFeedFrom(qsizetype from) const;

    QIODevice* m_device = nullptr;
    QByteArray m_buffer;     // the bytes held; those before m_start are read through
    qsizetype m_start = 0;
    qint64 m_base = 0;       // the file's offset of m_buffer[0]
    bool m_atEnd = false;    // the device has no more bytes
    int m_readError = 0;
    TextEncoding m_encoding = TextEncoding::Gbk;
    bool m_decided = false;  // given, or decided
    TextEncodingDecision m_decision;
    bool m_undecided = false; // the rule named a line in doubt: nothing more is read
    int m_linesBeforeDoubt = 0; // the lines read when it did
    // The file offset from which each line is weighed as it is read: the
    // end of the part the decision was made on (none for one given or
    // told by a mark).
    qint64 m_weighFrom = -1;
    qint64 m_asciiUntil = 0; // the lines before this file offset are ASCII
    bool m_skipping = false; // the rest of a line too long is still to be read past
    int m_lineNumber = 0;
    QByteArrayView m_line;
    QByteArrayView m_ending;
    mutable QByteArray m_gbk;
    mutable bool m_gbkMade = false;
};

} // namespace qf
