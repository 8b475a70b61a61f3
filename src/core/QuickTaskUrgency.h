#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// How pressing a task is right now; drives row colours, due labels and the reminder pill.
enum class QuickTaskUrgency { Completed,
                              Overdue,
                              DueSoon,
                              DueToday,
                              Upcoming,
                              Unscheduled };

struct QuickTaskUrgencies {
    static constexpr std::array<QuickTaskUrgency, 6> all{
        QuickTaskUrgency::Completed, QuickTaskUrgency::Overdue, QuickTaskUrgency::DueSoon,
        QuickTaskUrgency::DueToday, QuickTaskUrgency::Upcoming, QuickTaskUrgency::Unscheduled};
    // "completed", "overdue", "dueSoon", "dueToday", "upcoming", "unscheduled".
    static QString rawValue(QuickTaskUrgency urgency);
    // Exact, case-sensitive match of a raw value.
    static std::optional<QuickTaskUrgency> fromRawValue(const QString& raw);
};

Q_DECLARE_METATYPE(QuickTaskUrgency)
