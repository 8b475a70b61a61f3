#pragma once

#include "features/notch/MotionCurve.h"

// How the teaser glow of a screen without a notch fades in and out.
struct NotchTeaserGlowMotion {
    // Ease-in-out 0.34 s; ease-out 0.2 s with Reduce Motion.
    static MotionCurve glowAnimation(bool reduceMotion);
    static MotionCurve showAnimation(bool reduceMotion) { return glowAnimation(reduceMotion); }
    static MotionCurve hideAnimation(bool reduceMotion) { return glowAnimation(reduceMotion); }
};
