/*
 * Drops all-day events, sorts the rest by start, then picks the running event in one pass and the
 * next one in a second pass that needs the first's result.
 */
#include "CalendarLiveSnapshot.h"

#include <algorithm>

CalendarLiveSnapshot CalendarLiveSnapshot::make(const QList<CalendarLiveEvent>& events, const QDateTime& now)
{
    // Pointers into `events`, so sorting copies no event; the list must stay unchanged meanwhile.
    QList<const CalendarLiveEvent*> timed;
    timed.reserve(events.size());
    for (const CalendarLiveEvent& event : events) {
        if (!event.isAllDay)
            timed.append(&event);
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const CalendarLiveEvent* a, const CalendarLiveEvent* b) { return a->startDate < b->startDate; });

    CalendarLiveSnapshot snapshot;
    for (const CalendarLiveEvent* event : timed) {
        if (event->startDate <= now && now < event->endDate) {
            snapshot.currentEvent = *event;
            break;
        }
    }
    for (const CalendarLiveEvent* event : timed) {
        // Occurrences of a repeating event share an id, so a later one of the running event is
        // passed over.
        if (event->startDate > now && (!snapshot.currentEvent || event->id != snapshot.currentEvent->id)) {
            snapshot.nextEvent = *event;
            break;
        }
    }
    return snapshot;
}
