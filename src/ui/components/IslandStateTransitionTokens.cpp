/*
 * Maps a kind of state change to a motion curve: the same short ease-out when motion is reduced,
 * otherwise a spring with its own response and damping.
 */
#include "IslandStateTransitionTokens.h"

MotionCurve IslandStateTransitionTokens::overlayAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.12) : MotionCurve::springWith(0.2, 0.88);
}

MotionCurve IslandStateTransitionTokens::contentSwitchAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.12) : MotionCurve::springWith(0.24, 0.88);
}

MotionCurve IslandStateTransitionTokens::stateSwapAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.12) : MotionCurve::springWith(0.2, 0.9);
}
