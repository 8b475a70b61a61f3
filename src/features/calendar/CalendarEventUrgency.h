#pragma once

#include "CalendarLiveEvent.h"

#include <optional>

// Whether an event is in progress or about to start (the card animates such a column's border).
struct CalendarEventUrgency {
    static constexpr double startsSoonSeconds = 300;

    // start <= now < end.
    static bool isCurrentEvent(const std::optional<CalendarLiveEvent>& event, const QDateTime& now);
    // The start lies 0 to 300 seconds after `now`, both ends included.
    static bool startsSoon(const std::optional<CalendarLiveEvent>& event, const QDateTime& now);
};
