#pragma once

#include "framework/ImportLoop.h"

#include <QStringList>

namespace qf::test {

// The boxes an import shows for the messages of its refused records, in
// order, answered with their first buttons: before every refused record's
// box beyond each third, the question whether to go on.
inline QStringList WithStopQuestions(const QStringList& refusals)
{
    QStringList boxes;
    for (int i = 0; i < refusals.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            boxes << qf::RefusalsStopQuestion(i);
        boxes << refusals.at(i);
    }
    return boxes;
}

} // namespace qf::test
