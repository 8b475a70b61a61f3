/*
 * Compares an event's start and end with a given instant; a missing event answers false.
 */
#include "CalendarEventUrgency.h"

bool CalendarEventUrgency::isCurrentEvent(const std::optional<CalendarLiveEvent>& event, const QDateTime& now)
{
    return event && event->startDate <= now && now < event->endDate;
}

bool CalendarEventUrgency::startsSoon(const std::optional<CalendarLiveEvent>& event, const QDateTime& now)
{
    if (!event)
        return false;
    // Negative once the start has passed, so a running event is not "soon".
    const qint64 ms = now.msecsTo(event->startDate);
    return ms >= 0 && ms <= qint64(startsSoonSeconds * 1000);
}
