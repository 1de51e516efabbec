#include "framework/ReadFileLine.h"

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
