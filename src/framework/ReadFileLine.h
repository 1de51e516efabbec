#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace qf {

// Reads the next line of a file opened for reading in binary mode (without
// QIODevice::Text) into `line`, replacing its contents, and returns the
// number of bytes stored.
//
// A line ends at CR LF or at a bare LF (files made on Linux); neither the LF
// nor the CR before it is stored. A CR followed by anything but LF stays
// inside the line; a CR as the very last byte of the file is dropped. The
// whole line is returned whatever its length, unless `maxBytes` is given: a
// longer line is never held, `line` gets its first maxBytes + 1 bytes and the
// rest of it is read past, so the caller sees its length is over the limit.
//
// 0 is returned for an empty line and at the end of the file; `endOfFile`,
// when given, tells them apart (true only when no line was left to read).
// -1 when there is no file or it is not open for reading.
qint64 ReadFileLine(QIODevice* file, QByteArray& line, bool* endOfFile = nullptr, qsizetype maxBytes = -1);

} // namespace qf

#include "platform/TextEncoding.h"

#include <QString>

#include <optional>

namespace qf {

// Reads the lines of a '|' file (an import, a roster, a chooser's file):
// blank lines are skipped (nothing after them is lost), and each line is
// decoded in the file's encoding: read as a stream and its encoding decided
// once, for the program's own files and outside ones alike (TextEncoding.h).
// A file whose encoding cannot be decided is one BadLine naming the line in
// doubt. A line that cannot be taken is a BadLine naming its number: one
// longer than the program's files ever held (1023 bytes, in GBK), one that
// is not well-formed in the file's encoding, or one holding a character GBK
// cannot write (the program writes GBK). A read that fails is ReadFailed:
// no line of it, and never the end of the file.
// What the clerk is told once a roster read in another encoding than GBK
// was written whole in GBK (the program's files hold one encoding, never
// two); empty when it was GBK.
QString RosterRewrittenInGbkMessage(const QString& path, TextEncoding was);

class ImportLineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 1023;
    enum class Result { Line, End, BadLine, ReadFailed };

    // The device is read from its position as a stream, in bounded memory,
    // from the first time a line is asked for; the caller has refused
    // anything but a regular file before (a FIFO or a device would hold the
    // read).
    explicit ImportLineReader(QIODevice* file, TextSource source = TextSource::Outside)
        : m_file(file), m_source(source)
    {
    }
    // The same over a file's bytes already read.
    explicit ImportLineReader(const QByteArray& bytes, TextSource source = TextSource::Outside);

    Result Next(QString& line);
    // The number of the line last read, blank lines counted.
    int LineNumber() const { return m_lines ? m_lines->LineNumber() : 0; }
    // The line last read as the program writes it (GBK): a GBK file's own
    // bytes, another file's line converted.
    const QByteArray& Bytes() const;
    // The line last read was a BadLine for its length: longer than
    // kMaxLineBytes as the program writes it.
    bool LastLineTooLong() const { return m_fault == TextFileLines::Line::TooLong; }
    // The file's encoding could not be decided (TextEncoding.h): the one
    // BadLine, naming the line in doubt, before any line is read.
    bool EncodingUndecided() const { return m_fault == TextFileLines::Line::Undecided; }
    // The character GBK cannot write that made the line last read a
    // BadLine; 0 for any other line.
    char32_t LastLineUnwritable() const { return m_unwritable; }
    // The encoding of the file (GBK until it is decided, at the first line
    // beyond ASCII).
    TextEncoding Encoding() const { return m_lines ? m_lines->Encoding() : TextEncoding::Gbk; }
    // The errno of the read that failed (ReadFailed).
    int ReadError() const { return m_lines ? m_lines->ReadError() : 0; }
    // Bytes of the file read through: for progress.
    qint64 Position() const { return m_lines ? m_lines->Position() : 0; }
    // The lines after the one read last that hold more than blanks, counted
    // on the bytes to the file's end (TextFileLines); -1 when a read fails.
    qint64 CountFilledLinesAhead();
    // The message for the line last read: LineErrorMessage of its number
    // and what made it a BadLine.
    QString LineErrorMessage() const
    {
        return EncodingUndecided() ? UndecidedEncodingMessage(Decision()) : LineErrorMessage(LineNumber(), m_unwritable);
    }
    // "第%d行文件格式错误,导入失败!" for a line (or sheet row) of that number;
    // for a line holding a character GBK cannot write, the line and that
    // character: "第%d行含有无法保存的字符“䶮”(U+4DAE),导入失败!".
    static QString LineErrorMessage(int lineNumber, char32_t unwritable = 0);
    // A file whose encoding could not be decided: the line in doubt, what it
    // reads as either way, and the cure.
    static QString UndecidedEncodingMessage(const TextEncodingDecision& decision);
    const TextEncodingDecision& Decision() const;

private:
    QIODevice* m_file = nullptr;
    TextSource m_source;
    std::optional<TextFileLines> m_lines;
    TextFileLines::Line m_fault = TextFileLines::Line::Text;
    char32_t m_unwritable = 0;
};

} // namespace qf
