/*
 * Maps each permission status to a text and back; the reverse goes through the forward mapping, so
 * the spellings live in one place.
 */
#include "CalendarPermissionStatus.h"

QString rawValue(CalendarPermissionStatus status)
{
    switch (status) {
    case CalendarPermissionStatus::unknown:
        return QStringLiteral("unknown");
    case CalendarPermissionStatus::notDetermined:
        return QStringLiteral("notDetermined");
    case CalendarPermissionStatus::denied:
        return QStringLiteral("denied");
    case CalendarPermissionStatus::authorized:
        return QStringLiteral("authorized");
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("unknown");
}

std::optional<CalendarPermissionStatus> calendarPermissionStatusFromRawValue(const QString& raw)
{
    // A new status must be added to this list too, or its text would not be read back.
    for (auto status : {CalendarPermissionStatus::unknown, CalendarPermissionStatus::notDetermined,
                        CalendarPermissionStatus::denied, CalendarPermissionStatus::authorized}) {
        if (rawValue(status) == raw)
            return status;
    }
    return std::nullopt;
}
