#pragma once

#include "IslandTransition.h"
#include "features/notch/MotionCurve.h"

// The now-playing card appearing and changing its presentation.
struct LiveMediaPresenceTransition {
    static MotionCurve animation(bool reduceMotion);
    static IslandTransition transition(bool reduceMotion);
};
