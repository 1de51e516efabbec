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

#include <QString>

namespace qf {

// Reads the lines of a '|' import file: blank lines are skipped (nothing
// after them is lost), each line is decoded from GBK, and a line longer than
// the program's files ever held (1023 bytes) is a format error of that line
// (TooLong), as is a first line that starts with a UTF-8 byte-order mark.
class ImportLineReader {
public:
    static constexpr qsizetype kMaxLineBytes = 1023;
    enum class Result { Line, End, TooLong };

    explicit ImportLineReader(QIODevice* file) : m_file(file) {}

    Result Next(QString& line);
    // The number of the line last read, blank lines counted.
    int LineNumber() const { return m_lineNumber; }
    // The bytes of the line last read, as the file holds them.
    const QByteArray& Bytes() const { return m_bytes; }
    // "第%d行文件格式错误,导入失败!" for the line last read.
    QString LineErrorMessage() const { return LineErrorMessage(m_lineNumber); }
    // The same for a line (or sheet row) of that number.
    static QString LineErrorMessage(int lineNumber);

private:
    QIODevice* m_file;
    QByteArray m_bytes;
    int m_lineNumber = 0;
};

} // namespace qf
