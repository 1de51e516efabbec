/*
 * A manual-reset event on one mutex and condition variable: set wakes every waiter, and later
 * waits return at once until reset; named gives one shared event per name from a registry that is
 * never freed.
 */
#include "platform/ManualResetEvent.h"

#include <QHash>

#include <chrono>
#include <memory>

namespace qf {

void ManualResetEvent::set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    // Notified after unlocking, so woken waiters can take the mutex at once.
    m_changed.notify_all();
}

void ManualResetEvent::reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool ManualResetEvent::isSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

void ManualResetEvent::wait() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_set; });
}

bool ManualResetEvent::waitFor(int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_set; });
}

ManualResetEvent& ManualResetEvent::named(const QString& name)
{
    static std::mutex registryMutex;
    // Never destroyed: a worker may still wait on an event during exit.
    static auto* registry = new QHash<QString, std::shared_ptr<ManualResetEvent>>();
    std::lock_guard lock(registryMutex);
    auto& slot = (*registry)[name];
    // A new name's slot starts empty, so the event is created here, reset.
    if (!slot)
        slot = std::make_shared<ManualResetEvent>();
    return *slot;
}

} // namespace qf
