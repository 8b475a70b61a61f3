/*
 * Gives QML a thin, stateless way into the calendar rules: each method passes its arguments to the
 * formatter, the urgency rules, the event action or the reveal policy. What happens here is only
 * conversion, from a bool to a role and from an optional to a plain value.
 */
#include "CalendarLiveFunctions.h"

#include "features/calendar/CalendarEventAction.h"
#include "features/calendar/CalendarEventUrgency.h"
#include "features/calendar/CalendarLiveFormatter.h"
#include "features/calendar/LiveCalendarRevealPolicy.h"

#include <QDesktopServices>

QString CalendarLiveFunctions::subtitle(const CalendarLiveEvent& event, const QDateTime& now, bool isCurrentRole)
{
    return CalendarLiveFormatter::subtitle(event, now, isCurrentRole ? CalendarLiveEventRole::current : CalendarLiveEventRole::next,
                                           UserCalendar::current());
}

bool CalendarLiveFunctions::isCurrentEvent(const CalendarLiveEvent& event, const QDateTime& now)
{
    return CalendarEventUrgency::isCurrentEvent(event, now);
}

bool CalendarLiveFunctions::startsSoon(const CalendarLiveEvent& event, const QDateTime& now)
{
    return CalendarEventUrgency::startsSoon(event, now);
}

QUrl CalendarLiveFunctions::urlToOpen(const CalendarLiveEvent& event)
{
    // An absent URL becomes an empty QUrl, so views test for emptiness and never meet an optional.
    return CalendarEventAction::urlToOpen(event).value_or(QUrl());
}

QString CalendarLiveFunctions::helpText(const CalendarLiveEvent& event)
{
    return CalendarEventAction::helpText(event).value_or(QString());
}

bool CalendarLiveFunctions::isPresentationReady(bool calendarIntegrationEnabled, CalendarPermissionStatusNamespace::CalendarPermissionStatus status,
                                                bool isRequestInFlight)
{
    return LiveCalendarRevealPolicy::isPresentationReady(calendarIntegrationEnabled, status, isRequestInFlight);
}

bool CalendarLiveFunctions::openMeeting(const CalendarLiveEvent& event)
{
    const auto url = CalendarEventAction::urlToOpen(event);
    // Without a URL the opener is not called; otherwise the result is the opener's own success or
    // failure.
    return url && QDesktopServices::openUrl(*url);
}
