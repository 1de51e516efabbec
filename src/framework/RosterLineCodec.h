#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qf {

// The lines of every roster file: "|f1|f2|...|fn|". A leading '|' may be
// missing; fields are numbered from the first text after it, and the text
// after the last '|' is no field. Every reader of a roster line goes through
// here, so the pages and the choosers that read one file take the same lines.
class RosterLineCodec {
public:
    enum class Fit { Ok, TooFew, TooMany };

    // A line of fieldCount fields. pipeCounts: the '|' a line may hold,
    // counted as if it began with one; empty: fieldCount + 1 when the closing
    // '|' is required, otherwise fieldCount or fieldCount + 1 (the last field
    // then being lost with the text after the last '|').
    explicit RosterLineCodec(int fieldCount, QList<int> pipeCounts = {}, bool closingPipeRequired = false);

    int FieldCount() const { return m_fieldCount; }
    const QList<int>& PipeCounts() const { return m_pipeCounts; }

    // Fields 1..fieldCount of the line into *fields (a field the line lacks
    // is empty) when its '|' count fits; otherwise what is wrong with it.
    Fit Read(const QString& line, QStringList* fields) const;

    // What a load says of a line that does not fit: the roster's format
    // message for too few '|' and on the first two lines, a later line with
    // too many named by its number. linesBefore: the lines read before it.
    static QString FitMessage(Fit fit, int linesBefore, int lineNumber);

    // The '|' of the line, counted as if it began with one.
    static int Pipes(const QString& line);
    // Every field the line holds, with no count checked.
    static QStringList Fields(const QString& line);
    // "|f1|...|fn|" (no line end).
    static QString Line(const QStringList& fields);

private:
    int m_fieldCount;
    QList<int> m_pipeCounts;
};

} // namespace qf
