/*
 * Decides whether the calendar section must wait: a section already revealed passes at once,
 * otherwise the hold is the negation of the readiness test.
 */
#include "LiveCalendarRevealPolicy.h"

bool LiveCalendarRevealPolicy::isPresentationReady(bool calendarIntegrationEnabled, CalendarPermissionStatus permissionStatus, bool isRequestInFlight)
{
    if (!calendarIntegrationEnabled)
        return true;
    if (permissionStatus == CalendarPermissionStatus::unknown)
        return false;
    // An undecided status holds the section only while a request runs; without one it is ready.
    return !(permissionStatus == CalendarPermissionStatus::notDetermined && isRequestInFlight);
}

bool LiveCalendarRevealPolicy::shouldHoldSectionHidden(bool isSectionRevealed, bool calendarIntegrationEnabled,
                                                       CalendarPermissionStatus permissionStatus, bool isRequestInFlight)
{
    if (isSectionRevealed)
        return false;
    return !isPresentationReady(calendarIntegrationEnabled, permissionStatus, isRequestInFlight);
}
