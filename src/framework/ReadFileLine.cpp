#include "framework/ReadFileLine.h"

#include "platform/AnsiCodec.h"

#include <QIODevice>

namespace qf {

qint64 ReadFileLine(QIODevice* file, QByteArray& line, bool* endOfFile)
{
    line.clear();
    if (endOfFile)
        *endOfFile = false;
    if (!file || !file->isReadable())
        return -1;
    if (file->atEnd()) {
        if (endOfFile)
            *endOfFile = true;
        return 0;
    }
    // QIODevice::readLine stops after each LF, so a CR LF pair always lies
    // within one piece; a piece ending in a bare LF keeps it and reading goes
    // on.
    while (!file->atEnd()) {
        const QByteArray piece = file->readLine();
        if (piece.isEmpty())
            break; // read error: hand on what we have
        line += piece;
        if (line.endsWith("\r\n")) {
            line.chop(2);
            return line.size();
        }
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return line.size();
}

} // namespace qf

namespace qf {

ImportLineReader::Result ImportLineReader::Next(QString& line)
{
    bool endOfFile = false;
    while (ReadFileLine(m_file, m_bytes, &endOfFile) >= 0 && !endOfFile) {
        ++m_lineNumber;
        if (m_bytes.isEmpty())
            continue;
        if (m_bytes.size() > kMaxLineBytes)
            return Result::TooLong;
        line = AnsiCodec::decode(m_bytes);
        return Result::Line;
    }
    return Result::End;
}

QString ImportLineReader::LineErrorMessage() const
{
    return QStringLiteral("第%1行文件格式错误,导入失败!").arg(m_lineNumber);
}

} // namespace qf
