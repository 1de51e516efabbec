#pragma once

#include <QDateTime>
#include <QString>

namespace qf {

// The local time used for default file names; tests fix it.
class Clock {
public:
    static QDateTime now();
    // Fixes the time that now() returns; an invalid time restores the real clock.
    static void set(const QDateTime& fixed);
    static void reset() { set(QDateTime()); }

    // now() in a strftime form such as "%Y%m%d%H%M%S" or "%Y%m%d".
    static QString format(const char* strftimeFormat);
};

} // namespace qf
