#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Calendar access as the Live card shows it. `unknown` is the Live store's value before the first
// refresh and while calendar integration is off; the service never answers it.
namespace CalendarPermissionStatusNamespace {
Q_NAMESPACE
enum class CalendarPermissionStatus { unknown,
                                      notDetermined,
                                      denied,
                                      authorized };
Q_ENUM_NS(CalendarPermissionStatus)
}
using CalendarPermissionStatus = CalendarPermissionStatusNamespace::CalendarPermissionStatus;

QString rawValue(CalendarPermissionStatus status);
std::optional<CalendarPermissionStatus> calendarPermissionStatusFromRawValue(const QString& raw);

// The outcome of a connect request: the status and, when the request failed, its message.
struct CalendarAccessResult {
    CalendarPermissionStatus status = CalendarPermissionStatus::notDetermined;
    std::optional<QString> errorMessage;

    bool operator==(const CalendarAccessResult&) const = default;
};
