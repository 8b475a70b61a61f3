#include "LiveClock.h"

#include "platform/Clock.h"

LiveClock::LiveClock(Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_now(clock.now())
{ }

void LiveClock::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        refresh();
    else {
        m_tick.cancel();
        m_planned = QDateTime();
    }
    emit isActiveChanged();
}

void LiveClock::setShownInstants(const QList<LiveClockPolicy::ShownEvent>& events, const QList<QDateTime>& taskDueDates)
{
    m_events = events;
    m_dues = taskDueDates;
    if (m_active)
        schedule();
}

void LiveClock::setZone(const QTimeZone& zone)
{
    m_zone = zone;
    if (m_active)
        schedule();
}

void LiveClock::refresh()
{
    const QDateTime now = m_clock.now();
    if (now != m_now) {
        m_now = now;
        emit nowChanged();
    }
    if (m_active)
        schedule();
}

void LiveClock::schedule()
{
    const QDateTime wall = m_clock.now();
    m_planned = LiveClockPolicy::nextTick(wall, m_events, m_dues, m_zone);
    // The wall clock only names the moment; the wait runs on the monotonic scheduler, and each
    // tick recomputes from the wall clock again, so a wall-clock jump is caught within a minute.
    const double delay = std::max(0.001, wall.msecsTo(m_planned) / 1000.0);
    m_tick = m_scheduler.after(delay, this, [this] { refresh(); });
}
