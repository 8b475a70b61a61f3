/*
 * Converts between task urgencies and their raw text. fromRawValue compares against rawValue for
 * each entry of all, so a new urgency needs both a case in the switch and a place in that array.
 */
#include "QuickTaskUrgency.h"

QString QuickTaskUrgencies::rawValue(QuickTaskUrgency urgency)
{
    switch (urgency) {
    case QuickTaskUrgency::Completed:
        return QStringLiteral("completed");
    case QuickTaskUrgency::Overdue:
        return QStringLiteral("overdue");
    case QuickTaskUrgency::DueSoon:
        return QStringLiteral("dueSoon");
    case QuickTaskUrgency::DueToday:
        return QStringLiteral("dueToday");
    case QuickTaskUrgency::Upcoming:
        return QStringLiteral("upcoming");
    case QuickTaskUrgency::Unscheduled:
        return QStringLiteral("unscheduled");
    }
    // Reached only by a value outside the enum's names.
    return QStringLiteral("unscheduled");
}

std::optional<QuickTaskUrgency> QuickTaskUrgencies::fromRawValue(const QString& raw)
{
    for (QuickTaskUrgency urgency : all) {
        if (rawValue(urgency) == raw)
            return urgency;
    }
    return std::nullopt;
}
