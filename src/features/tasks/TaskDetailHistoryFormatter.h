#pragma once

#include "QuickTaskCalendar.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The texts of a done task's history in its detail: when it was completed, when it was archived,
// and when it will be archived.
struct TaskDetailHistoryFormatter {
    // Weekday, month, day, hour and minute in the calendar's locale and zone.
    static QString completedHistoryTimestamp(const QDateTime& completedAt, const QuickTaskCalendar& calendar);
    // "Archived · " and the same format.
    static QString archivedHistoryTimestamp(const QDateTime& archivedAt, const QuickTaskCalendar& calendar);
    // "Auto-archives after N days", N the whole days the store really archives with (fraction
    // dropped, clamped); nothing for a setting that never archives (not finite).
    static std::optional<QString> autoArchiveText(double settingDays);
};
