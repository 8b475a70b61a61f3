/*
 * Maps due presets to their labels and back, and works out the instant a preset means relative to
 * a given `now`.
 */
#include "QuickTaskDuePreset.h"

QString QuickTaskDuePresets::rawValue(QuickTaskDuePreset preset)
{
    switch (preset) {
    case QuickTaskDuePreset::None:
        return QStringLiteral("No due date");
    case QuickTaskDuePreset::TwentyMinutes:
        return QStringLiteral("20m");
    case QuickTaskDuePreset::OneHour:
        return QStringLiteral("1h");
    case QuickTaskDuePreset::TwoHours:
        return QStringLiteral("2h");
    case QuickTaskDuePreset::Tomorrow:
        return QStringLiteral("Tomorrow");
    case QuickTaskDuePreset::Custom:
        return QStringLiteral("Custom");
    }
    return QStringLiteral("No due date");
}

std::optional<QuickTaskDuePreset> QuickTaskDuePresets::fromRawValue(const QString& raw)
{
    // Searches by label, so a preset has to be listed in `all` and have a label of its own to be
    // found; the match is exact and case-sensitive.
    for (QuickTaskDuePreset preset : all) {
        if (rawValue(preset) == raw)
            return preset;
    }
    return std::nullopt;
}

std::optional<QDateTime> QuickTaskDuePresets::date(QuickTaskDuePreset preset, const QDateTime& now, const QuickTaskCalendar& calendar,
                                                   const std::optional<QDateTime>& customDate)
{
    switch (preset) {
    case QuickTaskDuePreset::None:
        return std::nullopt;
    case QuickTaskDuePreset::TwentyMinutes:
        return now.addSecs(1200);
    case QuickTaskDuePreset::OneHour:
        return now.addSecs(3600);
    case QuickTaskDuePreset::TwoHours:
        return now.addSecs(7200);
    case QuickTaskDuePreset::Tomorrow:
        // Goes through the calendar instead of adding 86400 s, because a day with a clock change
        // lasts 23 or 25 hours and the wall-clock time would shift.
        return calendar.addingDays(now, 1);
    case QuickTaskDuePreset::Custom:
        return customDate;
    }
    return std::nullopt;
}
