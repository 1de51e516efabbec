#include "counter/CounterBatchFile.h"

namespace qf {

QString CounterBatchLine(int sequence, const QStringList& fields)
{
    QString line = QString::asprintf("%06d", sequence);
    for (const QString& field : fields) {
        line += kCounterSeparator;
        line += field;
    }
    line += kCounterSeparator;
    return line;
}

bool SplitCounterLine(const QString& line, int columnCount,
                      const std::function<void(int field, const QString& text)>& setField)
{
    if (line.isEmpty())
        return true;
    // Separators are found one after another, as the line is read: "~|~|~"
    // holds one, followed by "|~".
    const QStringList pieces = line.split(kCounterSeparator);
    if (pieces.size() - 1 != columnCount)
        return false;
    for (int k = 0; k <= columnCount; ++k)
        setField(k, pieces.at(k));
    return true;
}

} // namespace qf
