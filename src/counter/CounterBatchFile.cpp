#include "counter/CounterBatchFile.h"

#include "framework/FileFieldChecks.h"
#include "platform/AnsiCodec.h"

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

QString CheckCounterFieldText(int number, const QString& fieldName, const QString& text, int maxChars)
{
    if (text.contains(kCounterSeparator) || text.endsWith(QLatin1String("~|")) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\n')))
        return RecordMessage(number, fieldName + QStringLiteral("不能包含“~|~”或换行符"));
    if (!AnsiCodec::canEncode(text))
        return RecordMessage(number, fieldName + QStringLiteral("含有无法保存的字符"));
    if (maxChars > 0 && text.size() > maxChars)
        return RecordMessage(number, fieldName + QStringLiteral("不能超过%1个字符").arg(maxChars));
    return QString();
}

} // namespace qf
