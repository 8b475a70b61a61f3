#pragma once

#include "CalendarLiveEvent.h"

#include <QList>
#include <optional>

// The event in progress and the event that comes next, chosen from a list of events.
struct CalendarLiveSnapshot {
    std::optional<CalendarLiveEvent> currentEvent;
    std::optional<CalendarLiveEvent> nextEvent;

    // All-day events never count. Of the timed events, stably sorted by start: the first with
    // start <= now < end is current; the first starting after `now` with another id than the
    // current one is next. Pure: reads no clock.
    static CalendarLiveSnapshot make(const QList<CalendarLiveEvent>& events, const QDateTime& now);

    bool operator==(const CalendarLiveSnapshot&) const = default;
};
