#pragma once

#include "CalendarLiveEvent.h"
#include "CalendarPermissionStatus.h"

#include <QDateTime>
#include <QList>

// The calendar half of the Live store as its writer, the calendar coordinator, sees it. The Live
// store implements it; tests may record the calls.
class CalendarLivePresentation {
public:
    virtual ~CalendarLivePresentation() = default;

    virtual void updateCalendar(CalendarPermissionStatus status, const QList<CalendarLiveEvent>& events, const QDateTime& now) = 0;
    virtual void updateCalendarPermission(CalendarPermissionStatus status) = 0;
    virtual void updateCalendarError(const QString& message) = 0;
    virtual void updateCalendarRequestInFlight(bool inFlight) = 0;
    virtual void clearCalendarPresentation() = 0;
};
