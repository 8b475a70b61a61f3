/*
 * Translates a key code into a digit and the digit into a task filter, giving nothing when either
 * step has no match.
 */
#include "QuickTaskFilterKeyboardPolicy.h"

#include "core/PanelKeyEvent.h"

std::optional<int> QuickTaskFilterKeyboardPolicy::digit(quint16 keyCode)
{
    const std::optional<int> d = PanelKeyEvent::digit(keyCode);
    // Only the upper bound is checked here; filter() gives nothing for a number outside 1 to 3.
    if (d && *d <= 3)
        return d;
    return std::nullopt;
}

std::optional<QuickTaskFilter> QuickTaskFilterKeyboardPolicy::filter(int digit)
{
    switch (digit) {
    case 1:
        return QuickTaskFilter::Today;
    case 2:
        return QuickTaskFilter::Upcoming;
    case 3:
        return QuickTaskFilter::Completed;
    default:
        return std::nullopt;
    }
}

std::optional<QuickTaskFilter> QuickTaskFilterKeyboardPolicy::filterForKeyCode(quint16 keyCode)
{
    const std::optional<int> d = digit(keyCode);
    return d ? filter(*d) : std::nullopt;
}
