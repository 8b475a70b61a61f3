/*
 * Maps task filters to their titles and back, and derives the shortcut digit from the enumerator's
 * position.
 */
#include "QuickTaskFilter.h"

QString QuickTaskFilters::rawValue(QuickTaskFilter filter)
{
    switch (filter) {
    case QuickTaskFilter::Today:
        return QStringLiteral("Today");
    case QuickTaskFilter::Upcoming:
        return QStringLiteral("Upcoming");
    case QuickTaskFilter::Completed:
        return QStringLiteral("Completed");
    }
    return QStringLiteral("Today");
}

std::optional<QuickTaskFilter> QuickTaskFilters::fromRawValue(const QString& raw)
{
    for (QuickTaskFilter filter : all) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString QuickTaskFilters::keyboardShortcutLabel(QuickTaskFilter filter)
{
    // The index counts from zero and the keys from one: Upcoming has index 1 and shows "2", so
    // reordering the enumerators changes the digits.
    return QString::number(index(filter) + 1);
}
