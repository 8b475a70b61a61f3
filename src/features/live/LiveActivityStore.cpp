/*
 * Holds the calendar state of the Live tab and turns each outcome of a calendar request into a run
 * of field writes. The operations go through the field setters, and each setter signals for
 * itself, so a listener called in the middle of an operation sees the earlier fields new and the
 * later ones still old. An outcome with events is reduced to a current and a next event by
 * CalendarLiveSnapshot; the other outcomes drop both. The injected clock stamps the outcomes that
 * bring no time of their own.
 */
#include "LiveActivityStore.h"

#include "features/calendar/CalendarLiveSnapshot.h"
#include "utilities/PropertyAssign.h"

namespace {
// Dates compare as the same instant only when exactly equal, including their absence.
bool sameInstant(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Zones are not compared, so one moment written in two zones counts as equal. The validity
    // check keeps an invalid date from matching a valid one with the same millisecond count.
    return !a || (a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch() && a->isValid() == b->isValid());
}
}

LiveActivityStore::LiveActivityStore(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{ }

void LiveActivityStore::setCalendarPermissionStatus(CalendarPermissionStatus status)
{
    assignProperty(this, m_calendarPermissionStatus, status, &LiveActivityStore::calendarPermissionStatusChanged);
}

void LiveActivityStore::setCurrentCalendarEvent(const std::optional<CalendarLiveEvent>& event)
{
    assignProperty(this, m_currentCalendarEvent, event, &LiveActivityStore::currentCalendarEventChanged);
}

void LiveActivityStore::setNextCalendarEvent(const std::optional<CalendarLiveEvent>& event)
{
    assignProperty(this, m_nextCalendarEvent, event, &LiveActivityStore::nextCalendarEventChanged);
}

void LiveActivityStore::setLastCalendarRefresh(const std::optional<QDateTime>& at)
{
    if (sameInstant(m_lastCalendarRefresh, at))
        return;
    m_lastCalendarRefresh = at;
    emit lastCalendarRefreshChanged();
}

void LiveActivityStore::setCalendarErrorMessage(const std::optional<QString>& message)
{
    assignProperty(this, m_calendarErrorMessage, message, &LiveActivityStore::calendarErrorMessageChanged);
}

void LiveActivityStore::setIsCalendarRequestInFlight(bool inFlight)
{
    assignProperty(this, m_isCalendarRequestInFlight, inFlight, &LiveActivityStore::isCalendarRequestInFlightChanged);
}

void LiveActivityStore::updateCalendar(CalendarPermissionStatus status, const QList<CalendarLiveEvent>& events, const QDateTime& now)
{
    setCalendarPermissionStatus(status);
    const CalendarLiveSnapshot snapshot = CalendarLiveSnapshot::make(events, now);
    setCurrentCalendarEvent(snapshot.currentEvent);
    setNextCalendarEvent(snapshot.nextEvent);
    setLastCalendarRefresh(now);
    setCalendarErrorMessage(std::nullopt);
    // Lowered last, so a listener on this flag finds the new events already stored.
    setIsCalendarRequestInFlight(false);
}

void LiveActivityStore::updateCalendarPermission(CalendarPermissionStatus status)
{
    setCalendarPermissionStatus(status);
    setCurrentCalendarEvent(std::nullopt);
    setNextCalendarEvent(std::nullopt);
    // Stamped although no events were read: the field marks the latest outcome, not the latest
    // successful read. The error message is left as it was.
    setLastCalendarRefresh(m_clock.now());
    setIsCalendarRequestInFlight(false);
}

void LiveActivityStore::updateCalendarError(const QString& message)
{
    setCalendarErrorMessage(message);
    setCurrentCalendarEvent(std::nullopt);
    setNextCalendarEvent(std::nullopt);
    setLastCalendarRefresh(m_clock.now());
    setIsCalendarRequestInFlight(false);
}

void LiveActivityStore::updateCalendarRequestInFlight(bool inFlight)
{
    setIsCalendarRequestInFlight(inFlight);
    // Only the start of a request wipes the old error; the end of one keeps a message that
    // updateCalendarError has set.
    if (inFlight)
        setCalendarErrorMessage(std::nullopt);
}

void LiveActivityStore::clearCalendarPresentation()
{
    setCalendarPermissionStatus(CalendarPermissionStatus::unknown);
    setCurrentCalendarEvent(std::nullopt);
    setNextCalendarEvent(std::nullopt);
    setCalendarErrorMessage(std::nullopt);
    setIsCalendarRequestInFlight(false);
    setLastCalendarRefresh(m_clock.now());
}
