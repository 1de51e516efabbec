/*
 * Gives the local time, either the real clock or one fixed time shared by all threads behind one
 * mutex, and renders it through strftime.
 */
#include "platform/Clock.h"

#include <ctime>
#include <mutex>

namespace qf {
namespace {
std::mutex g_mutex;
QDateTime g_fixed;
} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(g_mutex);
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::set(const QDateTime& fixed)
{
    std::lock_guard lock(g_mutex);
    g_fixed = fixed;
}

QString Clock::format(const char* strftimeFormat)
{
    const QDateTime t = now();
    std::tm tm{};
    tm.tm_year = t.date().year() - 1900;
    tm.tm_mon = t.date().month() - 1;
    tm.tm_mday = t.date().day();
    tm.tm_hour = t.time().hour();
    tm.tm_min = t.time().minute();
    tm.tm_sec = t.time().second();
    // Qt numbers Monday 1 to Sunday 7, while tm counts from Sunday 0, so Sunday's 7 becomes 0 and
    // Wednesday's 3 stays 3.
    tm.tm_wday = t.date().dayOfWeek() % 7;
    tm.tm_yday = t.date().dayOfYear() - 1;
    tm.tm_isdst = -1;
    char buffer[256];
    // strftime gives 0 when the text would not fit in 256 bytes, so the result is then empty.
    const size_t n = std::strftime(buffer, sizeof buffer, strftimeFormat, &tm);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(n));
}

} // namespace qf
