#pragma once

#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QtGlobal>

#include <QString>

#include <functional>
#include <optional>

class QWidget;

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
    enum class Result { Line, End, BadLine, ReadFailed, Cancelled };
    // Asked where the file's encoding cannot be told: the encoding the
    // clerk chose, or none (cancelled: no line is read).
    using Chooser = std::function<std::optional<TextEncoding>(const TextEncodingDecision&)>;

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

    // With a chooser, a file whose encoding the rule cannot tell is read in
    // the one it gives (Cancelled where it gives none); without, it is one
    // BadLine naming the line in doubt.
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    Result Next(QString& line);
    // The number of the line last read, blank lines counted.
    int LineNumber() const { return m_lines ? m_lines->LineNumber() : 0; }
    // The line last read as the program writes it (GBK): a GBK file's own
    // bytes, another file's line converted.
    const QByteArray& Bytes() const;
    // The line last read was a BadLine for its length: longer than
    // kMaxLineBytes as the program writes it.
    bool LastLineTooLong() const { return m_fault == TextFileLines::Line::TooLong; }
    // The file's encoding could not be decided, or a line contradicts it
    // (TextEncoding.h): the one BadLine, naming the line in doubt.
    bool EncodingUndecided() const { return m_fault == TextFileLines::Line::Undecided; }
    // The character GBK cannot write that made the line last read a
    // BadLine; 0 for any other line.
    char32_t LastLineUnwritable() const { return m_unwritable; }
    // The encoding of the file (GBK until it is decided, at the first line
    // beyond ASCII).
    TextEncoding Encoding() const { return m_lines ? m_lines->Encoding() : TextEncoding::Gbk; }
    // The errno of the read that failed (ReadFailed).
    int ReadError() const { return m_lines ? m_lines->ReadError() : 0; }
    // After a BadLine for its length, reads past the rest of that line as
    // far as the file offset `until` (TextFileLines::SkipRestOfLine): false
    // when the bound or a failed read came first.
    bool SkipRestOfLine(qint64 until) { return !m_lines || m_lines->SkipRestOfLine(until); }
    // Bytes of the file read through: for progress.
    qint64 Position() const { return m_lines ? m_lines->Position() : 0; }
    // The lines after the one read last that hold more than blanks, counted
    // on the bytes to the file's end (TextFileLines); -1 when a read fails
    // or `goOn` says stop.
    qint64 CountFilledLinesAhead(const std::function<bool(qint64 position)>& goOn = {});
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
    // Asks the clerk which encoding to read a file in that the rule cannot
    // tell, showing the line in doubt both ways: 按UTF-8读取, 按GBK读取 or
    // 取消 (none).
    static std::optional<TextEncoding> AskEncoding(QWidget* parent, const TextEncodingDecision& decision);
    const TextEncodingDecision& Decision() const;

private:
    QIODevice* m_file = nullptr;
    TextSource m_source;
    std::optional<TextFileLines> m_lines;
    Chooser m_chooser;
    TextFileLines::Line m_fault = TextFileLines::Line::Text;
    char32_t m_unwritable = 0;
};

} // namespace qf
