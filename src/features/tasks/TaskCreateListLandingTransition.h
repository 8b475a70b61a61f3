#pragma once

// How the Tasks list comes back after a task was created: the rows rise into place (scaled from
// 0.988 at the top and 12 pt lower, fading in) on a 0.46 s spring; an empty list uses the island's
// state swap (4 pt, fading in). Under Reduce Motion both only fade, over a 0.12 s ease-out.
struct TaskCreateListLandingTransition {
    static double insertionScale(bool reduceMotion, bool hasRows) { return reduceMotion || !hasRows ? 1.0 : 0.988; }
    static double insertionOffset(bool reduceMotion, bool hasRows)
    {
        if (reduceMotion)
            return 0;
        return hasRows ? 12 : 4;
    }
    static constexpr double springResponse = 0.46;
    static constexpr double springDampingFraction = 0.9;
    static constexpr double reducedSeconds = 0.12;
};
