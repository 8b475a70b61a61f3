/*
 * Derives both clocks from one uptime in seconds, which only advance() moves. Single, repeating
 * and posted work all become entries in one map, and advance() repeatedly picks the earliest and
 * runs it on the calling thread. Callbacks may add, cancel or restart entries, or advance time
 * themselves.
 */
#include "VirtualTime.h"

#include <cmath>
#include <limits>

namespace {
double sanitizedDelay(double seconds)
{
    return (std::isfinite(seconds) && seconds > 0) ? seconds : 0.0;
}
}

VirtualTime::VirtualTime(QDateTime start)
    : m_wallAtZero(start.toUTC())
{ }

QDateTime VirtualTime::now() const
{
    return m_wallAtZero.addMSecs(qint64(std::llround(m_uptime * 1000.0)));
}

void VirtualTime::setWallTime(const QDateTime& wall)
{
    // Stores what the wall clock would have shown at uptime zero: setting 10:00:00 at an uptime of
    // 90 s stores 09:58:30, and now() adds the 90 s back.
    m_wallAtZero = wall.toUTC().addMSecs(-qint64(std::llround(m_uptime * 1000.0)));
}

quint64 VirtualTime::add(double delay, double interval, QObject* context, std::function<void()> callback)
{
    const quint64 id = m_nextId++;
    Entry entry;
    entry.due = m_uptime + sanitizedDelay(delay);
    entry.order = m_nextOrder++;
    entry.interval = interval;
    // A null QPointer alone could not tell a destroyed context from one that was never given.
    entry.hasContext = context != nullptr;
    entry.context = context;
    entry.callback = std::move(callback);
    m_entries.emplace(id, std::move(entry));
    return id;
}

ScheduledTask VirtualTime::after(double delaySeconds, QObject* context, std::function<void()> callback)
{
    return makeTask(this, add(delaySeconds, 0, context, std::move(callback)));
}

ScheduledTask VirtualTime::every(double intervalSeconds, QObject* context, std::function<void()> callback)
{
    // The interval must stay above zero, because an entry with interval 0 is treated as running
    // once.
    const double interval = std::max(sanitizedDelay(intervalSeconds), 0.001);
    return makeTask(this, add(interval, interval, context, std::move(callback)));
}

void VirtualTime::post(QObject* context, std::function<void()> callback)
{
    add(0, 0, context, std::move(callback));
}

bool VirtualTime::isActive(quint64 id) const { return m_entries.count(id) > 0; }

void VirtualTime::cancel(quint64 id) { m_entries.erase(id); }

bool VirtualTime::restart(quint64 id, double delaySeconds)
{
    const auto it = m_entries.find(id);
    // Repeating entries, and those already run or cancelled, cannot be restarted.
    if (it == m_entries.end() || it->second.interval > 0)
        return false;
    it->second.due = m_uptime + sanitizedDelay(delaySeconds);
    it->second.order = m_nextOrder++;
    return true;
}

void VirtualTime::advance(double seconds)
{
    const double target = m_uptime + sanitizedDelay(seconds);
    for (;;) {
        // Earliest due entry; ties run in scheduling order (a restart counts as scheduling).
        quint64 nextId = 0;
        quint64 nextOrder = 0;
        double nextDue = std::numeric_limits<double>::infinity();
        for (const auto& [id, entry] : m_entries) {
            if (entry.due < nextDue || (entry.due == nextDue && entry.order < nextOrder)) {
                nextDue = entry.due;
                nextOrder = entry.order;
                nextId = id;
            }
        }
        // Ids start at 1, so 0 means nothing is left. The tolerance absorbs rounding: ten steps of
        // 0.1 add up to slightly less than 1.0 but still reach an entry due at 1.0.
        if (nextId == 0 || nextDue > target + 1e-9)
            break;
        m_uptime = std::max(m_uptime, nextDue);
        auto it = m_entries.find(nextId);
        Entry& entry = it->second;
        if (entry.hasContext && entry.context.isNull()) {
            m_entries.erase(it);
            continue;
        }
        // The callback is copied and its entry moved on or erased first, since the callback may
        // cancel that very entry.
        std::function<void()> callback = entry.callback;
        if (entry.interval > 0)
            entry.due += entry.interval;
        else
            m_entries.erase(it);
        callback();
    }
    // A callback that advanced time itself may have passed the target already; time must not go
    // back.
    m_uptime = std::max(m_uptime, target);
}
