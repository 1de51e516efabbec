#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>

namespace qf {

// An event that stays set until it is reset, waking every waiter meanwhile.
class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : m_set(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void set();
    void reset();
    bool isSet() const;
    void wait() const;
    // True when the event was set within the time, false on time-out.
    bool waitFor(int milliseconds) const;

    // The process-wide event of this name ("EventStop"), created reset on
    // first use and alive until the process ends. Only this process sees it.
    static ManualResetEvent& named(const QString& name);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set;
};

} // namespace qf
