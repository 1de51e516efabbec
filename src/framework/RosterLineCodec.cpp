/*
 * Reads and writes roster lines whose fields are separated by '|'. The constructor fixes which '|'
 * counts a line may carry. Read checks a line against those counts before it splits the line, and
 * FitMessage turns a failed check into the text a load shows. Pipes, Fields and Line need no codec
 * instance. Body drops one leading '|', so "a|b|" and "|a|b|" are counted and split alike.
 */
#include "framework/RosterLineCodec.h"

#include "framework/ReadFileLine.h"

#include <algorithm>

namespace qf {

namespace {

QStringView Body(const QString& line)
{
    QStringView body(line);
    if (body.startsWith(QLatin1Char('|')))
        body = body.mid(1);
    return body;
}

} // namespace

RosterLineCodec::RosterLineCodec(int fieldCount, QList<int> pipeCounts, bool closingPipeRequired)
    : m_fieldCount(fieldCount), m_pipeCounts(std::move(pipeCounts))
{
    // With no counts given, fieldCount 3 allows 4 pipes, and also 3 unless the closing '|' is
    // required.
    if (m_pipeCounts.isEmpty()) {
        m_pipeCounts = {fieldCount + 1};
        if (!closingPipeRequired)
            m_pipeCounts << fieldCount;
    }
}

int RosterLineCodec::Pipes(const QString& line)
{
    // Adding one stands in for the stripped or missing leading '|': "a|b|c|" and "|a|b|c|" both
    // give 4.
    return static_cast<int>(Body(line).count(QLatin1Char('|'))) + 1;
}

RosterLineCodec::Fit RosterLineCodec::Read(const QString& line, QStringList* fields) const
{
    const int pipes = Pipes(line);
    // Any count outside the list that is below its smallest entry is TooFew; every other outside
    // count is TooMany, even one lying between two allowed counts.
    if (!m_pipeCounts.contains(pipes))
        return pipes < *std::min_element(m_pipeCounts.begin(), m_pipeCounts.end()) ? Fit::TooFew : Fit::TooMany;
    if (fields) {
        fields->clear();
        fields->reserve(m_fieldCount);
        qsizetype from = 0;
        const QStringView body = Body(line);
        for (int i = 0; i < m_fieldCount; ++i) {
            // Once a search finds no '|', from stays -1 and every later field is empty: with
            // fieldCount 3, "|a|b|c" gives a, b and an empty third field.
            const qsizetype bar = from < 0 ? -1 : body.indexOf(QLatin1Char('|'), from);
            if (bar < 0) {
                fields->append(QString());
                from = -1;
                continue;
            }
            fields->append(body.mid(from, bar - from).toString());
            from = bar + 1;
        }
    }
    return Fit::Ok;
}

QString RosterLineCodec::FitMessage(Fit fit, int linesBefore, int lineNumber)
{
    if (fit == Fit::Ok)
        return QString();
    // A line with too many '|' among the first two lines gets the general format message, not a
    // line number.
    if (fit == Fit::TooFew || linesBefore < 2)
        return QStringLiteral("导入文件格式错误，导入失败！");
    return ImportLineReader::LineErrorMessage(lineNumber);
}

QStringList RosterLineCodec::Fields(const QString& line)
{
    QStringList fields = Body(line).toString().split(QLatin1Char('|'));
    // A line with no '|' splits into one piece, so the result is empty.
    fields.removeLast(); // the text after the last '|' ends no field
    return fields;
}

QString RosterLineCodec::Line(const QStringList& fields)
{
    QString line = QStringLiteral("|");
    for (const QString& field : fields)
        line += field + QLatin1Char('|');
    return line;
}

} // namespace qf
