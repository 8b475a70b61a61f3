#pragma once

#include "IslandTransition.h"

// The transition of views that IslandStateTransitionTokens::stateSwapAnimation swaps: in from
// 4 pt below, out to 4 pt above, both fading; a plain fade with Reduce Motion.
struct IslandStateSwapTransition {
    static IslandTransition transition(bool reduceMotion);
};
