/*
 * Ties snooze options to due presets through one switch, which the header's raw names and dates
 * also go through.
 */
#include "QuickTaskSnoozeOption.h"

QuickTaskDuePreset QuickTaskSnoozeOptions::duePreset(QuickTaskSnoozeOption option)
{
    switch (option) {
    case QuickTaskSnoozeOption::TwentyMinutes:
        return QuickTaskDuePreset::TwentyMinutes;
    case QuickTaskSnoozeOption::OneHour:
        return QuickTaskDuePreset::OneHour;
    case QuickTaskSnoozeOption::TwoHours:
        return QuickTaskDuePreset::TwoHours;
    case QuickTaskSnoozeOption::Tomorrow:
        return QuickTaskDuePreset::Tomorrow;
    case QuickTaskSnoozeOption::Custom:
        return QuickTaskDuePreset::Custom;
    }
    // Only a value outside the enumerators gets here; it is treated as one hour.
    return QuickTaskDuePreset::OneHour;
}

std::optional<QuickTaskSnoozeOption> QuickTaskSnoozeOptions::fromRawValue(const QString& raw)
{
    for (QuickTaskSnoozeOption option : all) {
        // Text that matches no option exactly, for example "20M", gives nullopt, leaving the
        // fallback to the caller.
        if (rawValue(option) == raw)
            return option;
    }
    return std::nullopt;
}
