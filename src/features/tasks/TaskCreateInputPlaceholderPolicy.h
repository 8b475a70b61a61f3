#pragma once

// How the composer's title placeholder fades.
struct TaskCreateInputPlaceholderPolicy {
    // Seconds of the ease-out fade while the title field has focus.
    static double focusedHideFadeDuration(bool reduceMotion) { return reduceMotion ? 0.1 : 0.28; }
    // Seconds of every other animated placeholder change.
    static constexpr double unfocusedFadeDuration = 0.14;
    // For this long after the composer appears an empty title keeps its placeholder even while
    // focused (ms).
    static int initialTitleRevealHoldMilliseconds(bool reduceMotion) { return reduceMotion ? 80 : 380; }
};
