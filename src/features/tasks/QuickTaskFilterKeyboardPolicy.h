#pragma once

#include "QuickTaskFilter.h"

#include <QtGlobal>
#include <optional>

// The digit keys 1, 2 and 3 of the main keyboard row pick the Tasks filters. Key codes are the
// island's portable key codes (PanelKeyCode::Digit1 to Digit3), which PanelKeyEvent produces from
// the physical digit keys.
struct QuickTaskFilterKeyboardPolicy {
    static std::optional<int> digit(quint16 keyCode);
    static std::optional<QuickTaskFilter> filter(int digit);
    // Both steps at once: the filter a key selects, if any.
    static std::optional<QuickTaskFilter> filterForKeyCode(quint16 keyCode);
};
