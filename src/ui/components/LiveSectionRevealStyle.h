#pragma once

#include "features/notch/MotionCurve.h"

// The staggered reveal of the Live tab's sections.
struct LiveSectionRevealStyle {
    static MotionCurve animation(bool reduceMotion);
};
