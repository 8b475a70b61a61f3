/*
 * Maps a task's urgency to accents, icon and text colours, reminder symbols and row tints. Overdue
 * is orange and due soon is amber in each colour method, while the calmer states fall back to a
 * colour that depends on the method. Row fills and borders share one helper, which picks a resting
 * or hovered opacity from the small tables its callers pass in.
 */
#include "QuickTaskUrgencyChromeStyle.h"

#include "IslandColor.h"
#include "IslandSystemColor.h"

using C = IslandSystemColor;

QColor QuickTaskUrgencyChromeStyle::dueSoonAccent()
{
    // Built once, on the first call; callers receive a copy.
    static const QColor amber = C::srgb(0.98, 0.74, 0.24);
    return amber;
}

QColor QuickTaskUrgencyChromeStyle::accent(QuickTaskUrgency urgency)
{
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // newly added urgency.
    switch (urgency) {
    case QuickTaskUrgency::Completed:
        return C::green();
    case QuickTaskUrgency::Overdue:
        return C::orange();
    case QuickTaskUrgency::DueSoon:
        return dueSoonAccent();
    case QuickTaskUrgency::DueToday:
    case QuickTaskUrgency::Upcoming:
    case QuickTaskUrgency::Unscheduled:
        break;
    }
    // Due today, upcoming and unscheduled tasks share this accent; dueIconColor tells them apart.
    return C::mint();
}

QColor QuickTaskUrgencyChromeStyle::dueIconColor(QuickTaskUrgency urgency)
{
    switch (urgency) {
    case QuickTaskUrgency::Completed:
        return C::withOpacity(C::green(), 0.9);
    case QuickTaskUrgency::Overdue:
        return C::orange();
    case QuickTaskUrgency::DueSoon:
        return dueSoonAccent();
    case QuickTaskUrgency::DueToday:
        return C::withOpacity(C::mint(), 0.88);
    case QuickTaskUrgency::Upcoming:
    case QuickTaskUrgency::Unscheduled:
        break;
    }
    return IslandColor::textTertiary();
}

QColor QuickTaskUrgencyChromeStyle::dueTextColor(QuickTaskUrgency urgency)
{
    switch (urgency) {
    case QuickTaskUrgency::Overdue:
        return C::orange();
    case QuickTaskUrgency::DueSoon:
        return dueSoonAccent();
    case QuickTaskUrgency::DueToday:
        return C::withOpacity(C::mint(), 0.92);
    // Completed text takes the neutral colour, although its icon is green.
    case QuickTaskUrgency::Completed:
    case QuickTaskUrgency::Upcoming:
    case QuickTaskUrgency::Unscheduled:
        break;
    }
    return IslandColor::textSecondary();
}

QString QuickTaskUrgencyChromeStyle::reminderSymbol(QuickTaskUrgency urgency)
{
    if (urgency == QuickTaskUrgency::Overdue)
        return QStringLiteral("exclamationmark");
    if (urgency == QuickTaskUrgency::DueSoon)
        return QStringLiteral("clock.badge.exclamationmark");
    // Completed tasks get the plain clock as well.
    return QStringLiteral("clock");
}

namespace {
// Each array holds the resting opacity first and the hovered one second. Array parameters decay to
// pointers, so the compiler does not check that a caller passes two values.
QColor tint(QuickTaskUrgency urgency, bool hovered, double overdue[2], double soon[2], double today[2])
{
    const int i = hovered ? 1 : 0;
    switch (urgency) {
    case QuickTaskUrgency::Overdue:
        return C::withOpacity(C::orange(), overdue[i]);
    case QuickTaskUrgency::DueSoon:
        return C::withOpacity(QuickTaskUrgencyChromeStyle::dueSoonAccent(), soon[i]);
    case QuickTaskUrgency::DueToday:
        return C::withOpacity(C::mint(), today[i]);
    case QuickTaskUrgency::Completed:
    case QuickTaskUrgency::Upcoming:
    case QuickTaskUrgency::Unscheduled:
        break;
    }
    // Hovering makes no difference for these states: their rows stay untinted.
    return C::clear();
}
} // namespace

QColor QuickTaskUrgencyChromeStyle::listRowFill(QuickTaskUrgency urgency, bool isHovered)
{
    // A hovered row that is due soon, for example, gets amber at 0.07.
    double overdue[2]{0.045, 0.08}, soon[2]{0.04, 0.07}, today[2]{0.025, 0.05};
    return tint(urgency, isHovered, overdue, soon, today);
}

QColor QuickTaskUrgencyChromeStyle::listRowBorder(QuickTaskUrgency urgency, bool isHovered)
{
    // Borders are stronger than the fills they surround: 0.16 against 0.045 for an overdue row at
    // rest.
    double overdue[2]{0.16, 0.28}, soon[2]{0.14, 0.24}, today[2]{0.08, 0.18};
    return tint(urgency, isHovered, overdue, soon, today);
}

QColor QuickTaskUrgencyChromeStyle::liveRowFill(QuickTaskUrgency urgency, bool isHovered)
{
    // Each value is a little below its listRowFill counterpart, such as 0.032 against 0.04 for due
    // soon at rest.
    double overdue[2]{0.04, 0.07}, soon[2]{0.032, 0.06}, today[2]{0.02, 0.04};
    return tint(urgency, isHovered, overdue, soon, today);
}
