#include "framework/ReadFileLine.h"


#include <QIODevice>

#include <algorithm>

namespace qf {

qint64 ReadFileLine(QIODevice* file, QByteArray& line, bool* endOfFile, qsizetype maxBytes)
{
    if (endOfFile)
        *endOfFile = false;
    if (!file || !file->isReadable()) {
        line.clear();
        return -1;
    }
    if (file->atEnd()) {
        line.clear();
        if (endOfFile)
            *endOfFile = true;
        return 0;
    }
    // Read into the line's own buffer, grown as needed and kept from one
    // line to the next: QIODevice::readLine() without a buffer allocates a
    // large block for every line. A read stops after the LF. With a limit,
    // the buffer holds at most the longest line taken and its CR LF: a full
    // buffer without the LF is a longer line.
    const qsizetype held = maxBytes < 0 ? -1 : maxBytes + 2;
    qsizetype used = 0;
    bool overLong = false;
    // A buffer the caller shares (a copy of the last line kept) is left to
    // it: growing it would detach into ever larger blocks.
    if (!line.isDetached())
        line = QByteArray();
    for (;;) {
        qsizetype size = std::max<qsizetype>(line.capacity(), used * 2 + 256);
        if (held >= 0 && size >= held) {
            if (used == held) {
                overLong = true;
                break;
            }
            size = held;
        }
        line.resize(size);
        // The array has room for one byte past its size, for the '\0'.
        const qint64 read = file->readLine(line.data() + used, line.size() - used + 1);
        if (read <= 0)
            break;
        used += read;
        if (line.at(used - 1) == '\n' || used < line.size())
            break; // the line ended, or the file did
    }
    if (overLong) {
        // The rest of the line is read past, never held.
        char rest[4096];
        for (qint64 read; (read = file->readLine(rest, sizeof rest)) > 0 && rest[read - 1] != '\n';) {
        }
        line.resize(maxBytes + 1);
        return line.size();
    }
    line.resize(used);
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line.size();
}

} // namespace qf

namespace qf {

ImportLineReader::Result ImportLineReader::Next(QString& line)
{
    if (!m_decided && m_file && m_file->isReadable()) {
        m_decided = true;
        m_encoding = DecideTextEncoding(*m_file);
    }
    const TextLineDecoder decoder(m_encoding);
    // The limit is on the line as the program writes it (GBK): a character
    // GBK writes in two bytes takes up to three in UTF-8, and the mark three.
    const qsizetype most = m_encoding == TextEncoding::Gbk ? kMaxLineBytes : kMaxLineBytes * 3 / 2 + 3;
    bool endOfFile = false;
    m_tooLong = false;
    while (ReadFileLine(m_file, m_bytes, &endOfFile, most) >= 0 && !endOfFile) {
        ++m_lineNumber;
        if (m_bytes.isEmpty())
            continue;
        m_tooLong = m_bytes.size() > most;
        if (m_tooLong)
            return Result::BadLine;
        if (!decoder.Decode(m_bytes, m_lineNumber == 1, line, m_gbk))
            return Result::BadLine;
        m_tooLong = m_encoding == TextEncoding::Utf8 && m_gbk.size() > kMaxLineBytes;
        if (m_tooLong)
            return Result::BadLine;
        // A first line that held the mark alone is blank.
        if (line.isEmpty())
            continue;
        return Result::Line;
    }
    return Result::End;
}

QString ImportLineReader::LineErrorMessage(int lineNumber)
{
    return QStringLiteral("第%1行文件格式错误,导入失败!").arg(lineNumber);
}

} // namespace qf
