#include "QuickTaskFilterKeyboardPolicy.h"

std::optional<int> QuickTaskFilterKeyboardPolicy::digit(quint16 keyCode)
{
    switch (keyCode) {
    case 18:
        return 1;
    case 19:
        return 2;
    case 20:
        return 3;
    default:
        return std::nullopt;
    }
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
