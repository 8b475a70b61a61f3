#pragma once

#include "CalendarPermissionStatus.h"

// When the Live tab may reveal its calendar section.
struct LiveCalendarRevealPolicy {
    // Not ready while the status is still unknown, or while a connect request runs for an undecided
    // status. With calendar integration off the section does not wait: ready.
    static bool isPresentationReady(bool calendarIntegrationEnabled, CalendarPermissionStatus permissionStatus, bool isRequestInFlight);
    // A section that is already revealed is never hidden again; one not yet revealed is held while
    // the calendar is not ready.
    static bool shouldHoldSectionHidden(bool isSectionRevealed, bool calendarIntegrationEnabled,
                                        CalendarPermissionStatus permissionStatus, bool isRequestInFlight);
};
