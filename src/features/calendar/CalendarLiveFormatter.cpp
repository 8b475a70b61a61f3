/*
 * Writes an event's time range and, in brackets, how far off its end or start is. subtitle picks
 * the instant to count to by role; relativePhrase turns the distance into seconds and hands over
 * to the remaining or the upcoming wording. Remaining phrases need only the seconds, while
 * upcoming ones also take both instants, because day names depend on the calendar.
 */
#include "CalendarLiveFormatter.h"

#include "core/LocalizedDateText.h"

#include <cmath>

namespace {
// Whole numbers, halves going away from zero, at least 1.
qint64 roundedAtLeastOne(double value)
{
    return std::max<qint64>(1, qint64(std::round(value)));
}
}

QString CalendarLiveFormatter::subtitle(const CalendarLiveEvent& event, const QDateTime& now, CalendarLiveEventRole role, const UserCalendar& calendar)
{
    const QDateTime& target = role == CalendarLiveEventRole::current ? event.endDate : event.startDate;
    return timeString(event.startDate, calendar) + QLatin1Char('-') + timeString(event.endDate, calendar) + QStringLiteral(" (")
           + relativePhrase(now, target, role, calendar) + QLatin1Char(')');
}

QString CalendarLiveFormatter::relativePhrase(const QDateTime& from, const QDateTime& to, CalendarLiveEventRole role, const UserCalendar& calendar)
{
    // An instant already passed counts as 0 seconds, which reads "1 min left" or "now".
    const double seconds = std::max(0.0, double(from.msecsTo(to)) / 1000.0);
    if (role == CalendarLiveEventRole::current)
        return remainingPhrase(seconds);
    return upcomingPhrase(seconds, from, to, calendar);
}

QString CalendarLiveFormatter::timeString(const QDateTime& instant, const UserCalendar& calendar)
{
    // Hours and minutes as the locale writes them. QLocale's short time format carries seconds in
    // some locales (the C locale among them), which an event's times never show.
    return LocalizedDateText::format(instant, "jmm", calendar);
}

QString CalendarLiveFormatter::remainingPhrase(double seconds)
{
    if (seconds < 3600) {
        // Rounded up, so 61 seconds read as 2 minutes and 3599 as "60 mins left"; the hour form
        // starts at 3600.
        const qint64 minutes = qint64(std::ceil(seconds / 60));
        if (minutes <= 1)
            return QStringLiteral("1 min left");
        return QStringLiteral("%1 mins left").arg(minutes);
    }
    return QStringLiteral("%1h left").arg(roundedAtLeastOne(seconds / 3600));
}

QString CalendarLiveFormatter::upcomingPhrase(double seconds, const QDateTime& now, const QDateTime& target, const UserCalendar& calendar)
{
    if (seconds < 60)
        return QStringLiteral("now");
    const qint64 minutes = qint64(std::ceil(seconds / 60));
    // The minute form ends at 3540 seconds: at 3541 the ceiling is 60, and a target on the same
    // day reads "in 1h".
    if (minutes <= 59)
        return minutes <= 1 ? QStringLiteral("in 1 min") : QStringLiteral("in %1 mins").arg(minutes);
    // Calendar days, not spans of 24 hours: 23:00 to 01:30 is only 9000 seconds yet reads
    // "tomorrow", while 09:00 to 14:30 on one day is 5.5 hours and reads "in 6h".
    const qint64 days = calendar.day(now).daysTo(calendar.day(target));
    if (days == 0)
        return QStringLiteral("in %1h").arg(roundedAtLeastOne(seconds / 3600));
    if (days == 1)
        return QStringLiteral("tomorrow");
    // The seventh day has the same weekday name as today, so the date takes over from there.
    if (days >= 2 && days <= 6)
        return weekdayName(target, calendar);
    return shortDate(target, calendar);
}

QString CalendarLiveFormatter::weekdayName(const QDateTime& instant, const UserCalendar& calendar)
{
    return LocalizedDateText::format(instant, "EEEE", calendar);
}

QString CalendarLiveFormatter::shortDate(const QDateTime& instant, const UserCalendar& calendar)
{
    return LocalizedDateText::format(instant, "MMMd", calendar);
}
