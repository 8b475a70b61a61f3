#pragma once

#include "QuickTaskCalendar.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// The due choices of the task composer and the task detail; the raw value is the pill's label.
enum class QuickTaskDuePreset { None,
                                TwentyMinutes,
                                OneHour,
                                TwoHours,
                                Tomorrow,
                                Custom };

struct QuickTaskDuePresets {
    static constexpr std::array<QuickTaskDuePreset, 6> all{QuickTaskDuePreset::None, QuickTaskDuePreset::TwentyMinutes,
                                                           QuickTaskDuePreset::OneHour, QuickTaskDuePreset::TwoHours,
                                                           QuickTaskDuePreset::Tomorrow, QuickTaskDuePreset::Custom};
    // "No due date", "20m", "1h", "2h", "Tomorrow", "Custom".
    static QString rawValue(QuickTaskDuePreset preset);
    static std::optional<QuickTaskDuePreset> fromRawValue(const QString& raw);
    // The instant a preset stands for: now plus 20 min, 1 h or 2 h; the same wall-clock time on
    // the next calendar day; the custom instant; nothing for None (or Custom without a date).
    static std::optional<QDateTime> date(QuickTaskDuePreset preset, const QDateTime& now, const QuickTaskCalendar& calendar,
                                         const std::optional<QDateTime>& customDate = std::nullopt);
};

Q_DECLARE_METATYPE(QuickTaskDuePreset)
