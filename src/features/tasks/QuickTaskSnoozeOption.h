/*
 * Defines the snooze options as a thin layer over the due presets. Names and dates are not kept
 * here: each option is first turned into its preset, and the preset's own functions supply the
 * answer.
 */
#pragma once

#include "QuickTaskDuePreset.h"

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The snooze choices: the due presets without "No due date".
enum class QuickTaskSnoozeOption { TwentyMinutes,
                                   OneHour,
                                   TwoHours,
                                   Tomorrow,
                                   Custom };

struct QuickTaskSnoozeOptions {
    // The lookup from raw text walks this array, so a new option missing here could be written as
    // text but not read back.
    static constexpr std::array<QuickTaskSnoozeOption, 5> all{QuickTaskSnoozeOption::TwentyMinutes, QuickTaskSnoozeOption::OneHour,
                                                              QuickTaskSnoozeOption::TwoHours, QuickTaskSnoozeOption::Tomorrow,
                                                              QuickTaskSnoozeOption::Custom};
    // "20m", "1h", "2h", "Tomorrow", "Custom".
    static QString rawValue(QuickTaskSnoozeOption option) { return QuickTaskDuePresets::rawValue(duePreset(option)); }
    static std::optional<QuickTaskSnoozeOption> fromRawValue(const QString& raw);
    static QuickTaskDuePreset duePreset(QuickTaskSnoozeOption option);
    // The custom date is handed on unchanged and defaults to none, so a caller offering Custom has
    // to supply it.
    static std::optional<QDateTime> date(QuickTaskSnoozeOption option, const QDateTime& now, const QuickTaskCalendar& calendar,
                                         const std::optional<QDateTime>& customDate = std::nullopt)
    {
        return QuickTaskDuePresets::date(duePreset(option), now, calendar, customDate);
    }
};

Q_DECLARE_METATYPE(QuickTaskSnoozeOption)
