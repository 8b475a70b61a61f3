#pragma once

#include "PanelState.h"

// The island does not scale linearly out of the notch: it first grows down, then widens, settles
// with a slight overshoot and only then shows header and content. These are the curves of a
// launch progress p from 0 (collapsed) to 1 (open). Every function clamps its input (NaN counts as
// 0), allocates nothing and is cheap enough to evaluate on every frame.
struct NotchGrowthCurve {
    static double clamped(double x);
    static double easeOutCubic(double x);
    static double smoothstep(double x);

    // Vertical growth leads…
    static double heightProgress(double p);
    // …and horizontal growth starts at p = 0.2.
    static double widthProgress(double p);
    static double expandedSizeFraction(double p);

    static double heightScale(double p);
    // heightScale plus a short sine settle over the last 6 % scaled by (overshoot − 1).
    static double scale(double p, double settleOvershoot);
    // A horizontal stretch of at most 2 % while the height is ahead of the width.
    static double widthBloomScale(double p);
    static double jewelRimOpacity(double p);
    // Depth shading appears only in the last 15 % of the launch.
    static double depthOpacity(double p);
    // While a dismissal lowers p from 1 to 0 the shell stays opaque until the last 14 %.
    static double dismissShellOpacity(double p);

    // The inverse of expandedSizeFraction by a fixed 32-step bisection (returns the upper bound).
    static double launchProgressForExpandedSizeFraction(double fraction);
    // Where the Live tab may start revealing its sections (≈ 0.527).
    static double liveSectionRevealStart();
    static bool isLiveSectionRevealReady(PanelState state, double growthProgress);
};
