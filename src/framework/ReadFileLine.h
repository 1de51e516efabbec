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

namespace qf {

// Reads the lines of a '|' file from outside (an import, a roster, a
// chooser's file): blank lines are skipped (nothing after them is lost), and
// each line is decoded in the file's encoding, decided once before the first
// line (TextEncoding.h: UTF-8 or GBK). A line that cannot be taken is a
// format error of that line (BadLine): one longer than the program's files
// ever held (1023 bytes, in GBK), or one of a UTF-8 file holding a
// character GBK cannot write (the program writes GBK).
class ImportLineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 1023;
    enum class Result { Line, End, BadLine };

    explicit ImportLineReader(QIODevice* file) : m_file(file) {}

    Result Next(QString& line);
    // The number of the line last read, blank lines counted.
    int LineNumber() const { return m_lineNumber; }
    // The line last read as the program writes it (GBK): a GBK file's own
    // bytes, a UTF-8 file's line converted.
    const QByteArray& Bytes() const { return m_encoding == TextEncoding::Gbk ? m_bytes : m_gbk; }
    // The line last read was a BadLine for its length: longer than
    // kMaxLineBytes as the program writes it.
    bool LastLineTooLong() const { return m_tooLong; }
    // The encoding decided for the file (GBK until the first line is read).
    TextEncoding Encoding() const { return m_encoding; }
    // "第%d行文件格式错误,导入失败!" for the line last read.
    QString LineErrorMessage() const { return LineErrorMessage(m_lineNumber); }
    // The same for a line (or sheet row) of that number.
    static QString LineErrorMessage(int lineNumber);

private:
    QIODevice* m_file;
    QByteArray m_bytes;
    QByteArray m_gbk;
    TextEncoding m_encoding = TextEncoding::Gbk;
    bool m_decided = false;
    bool m_tooLong = false;
    int m_lineNumber = 0;
};

} // namespace qf
