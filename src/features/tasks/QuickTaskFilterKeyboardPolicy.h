#pragma once

#include "QuickTaskFilter.h"

#include <QtGlobal>
#include <optional>

// The digit keys 1, 2 and 3 of the main keyboard row pick the Tasks filters. Key codes are the
// island's portable key codes (the digits 1 to 3 are 18 to 20), which the keyboard layer
// produces from X11 key events.
struct QuickTaskFilterKeyboardPolicy {
    static std::optional<int> digit(quint16 keyCode);
    static std::optional<QuickTaskFilter> filter(int digit);
    // Both steps at once: the filter a key selects, if any.
    static std::optional<QuickTaskFilter> filterForKeyCode(quint16 keyCode);
};
