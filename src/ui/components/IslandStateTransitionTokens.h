#pragma once

#include "features/notch/MotionCurve.h"

// The animations that drive state changes of the island's parts. With Reduce Motion every spring
// becomes a 0.12 s ease-out.
struct IslandStateTransitionTokens {
    // Shortcut help, command strip, the header strip, the task pills, the settings view.
    static MotionCurve overlayAnimation(bool reduceMotion);
    // A switch of the content mode; the Mirror view's states.
    static MotionCurve contentSwitchAnimation(bool reduceMotion);
    // One state view replacing another (Live cards, settings pane, task detail).
    static MotionCurve stateSwapAnimation(bool reduceMotion);
};
