/*
 * Builds the normal and reduced sets of motion timings and derives the growth and shrink curves
 * from them. The curves follow the profile's own flag, so a profile handed along keeps its kind of
 * curve.
 */
#include "IslandMotionProfile.h"

#include <cmath>

IslandMotionProfile IslandMotionProfile::normal()
{
    // The normal timings are the header's member initialisers, so editing those changes this
    // profile.
    return IslandMotionProfile{};
}

IslandMotionProfile IslandMotionProfile::reduced()
{
    IslandMotionProfile profile;
    profile.openDuration = 0.22;
    profile.settleDuration = 0.0;
    profile.dismissDuration = 0.22;
    profile.contentRevealDelay = 0.04;
    profile.contentExitDuration = 0.06;
    profile.fadeOutDuration = 0.04;
    profile.settleOvershootScale = 1.0;
    profile.showsSheen = false;
    profile.reduceMotion = true;
    return profile;
}

IslandMotionProfile IslandMotionProfile::make(bool reduceMotion)
{
    return reduceMotion ? reduced() : normal();
}

MotionCurve IslandMotionProfile::launchGrowthAnimation() const
{
    if (reduceMotion)
        return MotionCurve::easeOut(openDuration);
    // An open duration of 0.38 s gives the spring about 0.357 s.
    return MotionCurve::springWith(openDuration * 0.94, 0.9, 0.08);
}

MotionCurve IslandMotionProfile::dismissGrowthAnimation() const
{
    if (reduceMotion)
        return MotionCurve::easeInOut(dismissDuration);
    return MotionCurve::springWith(dismissDuration, 0.92, 0.04);
}

double IslandMotionProfile::wholeMilliseconds(double seconds)
{
    // Infinity would survive the floor below, so it is turned away together with NaN.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Durations are decimal seconds; keep 0.87 s at 870 ms, not 869 after binary rounding.
    return std::floor(seconds * 1000 + 1e-6) / 1000;
}
