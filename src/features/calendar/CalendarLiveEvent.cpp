/*
 * Hashes the same members that equality compares, so equal events hash alike.
 */
#include "CalendarLiveEvent.h"

size_t qHash(const CalendarLiveEvent& event, size_t seed)
{
    seed = qHashMulti(seed, event.id, event.title, event.startDate, event.endDate, event.calendarName, event.isAllDay);
    // The has_value flag tells an absent link from one that is present but empty.
    seed = qHashMulti(seed, event.meetingURL.value_or(QUrl()), event.meetingURL.has_value());
    seed = qHashMulti(seed, event.meetingProviderName.value_or(QString()), event.meetingProviderName.has_value());
    return event.calendarColor ? qHash(*event.calendarColor, seed) : qHash(false, seed);
}
