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
    // QIODevice::readLine stops after the LF, so one call reads one line.
    line = file->readLine();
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

QString ImportLineReader::LineErrorMessage(int lineNumber)
{
    return QStringLiteral("第%1行文件格式错误,导入失败!").arg(lineNumber);
}

} // namespace qf
