#pragma once

#include "CalendarLiveEvent.h"
#include "CalendarLiveEventRole.h"
#include "core/UserCalendar.h"

// The line under an event's title on the Live card: "10:00-11:00 (25 mins left)" for the event in
// progress, "14:00-15:00 (in 3h)" for the next one. Pure: `now` and the calendar (zone and locale)
// are passed in.
struct CalendarLiveFormatter {
    static QString subtitle(const CalendarLiveEvent& event, const QDateTime& now, CalendarLiveEventRole role, const UserCalendar& calendar);
    static QString relativePhrase(const QDateTime& from, const QDateTime& to, CalendarLiveEventRole role, const UserCalendar& calendar);
    // The locale's short time, in the calendar's zone.
    static QString timeString(const QDateTime& instant, const UserCalendar& calendar);
    static QString remainingPhrase(double seconds);
    static QString upcomingPhrase(double seconds, const QDateTime& now, const QDateTime& target, const UserCalendar& calendar);
    static QString weekdayName(const QDateTime& instant, const UserCalendar& calendar);
    static QString shortDate(const QDateTime& instant, const UserCalendar& calendar);
};
