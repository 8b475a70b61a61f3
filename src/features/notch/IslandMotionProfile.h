#pragma once

#include "MotionCurve.h"

#include <QMetaType>

// How long every island motion lasts, with and without Reduce Motion. Each presentation,
// dismissal, pill and hard collapse takes one profile when it starts and hands that value to all
// of its later steps, so flipping the desktop's setting never changes a sequence mid-flight.
struct IslandMotionProfile {
    double openDuration = 0.38;
    double settleDuration = 0.14;
    double dismissDuration = 0.52;
    double contentRevealDelay = 0.09;
    double contentExitDuration = 0.10;
    double fadeOutDuration = 0.12;
    double settleOvershootScale = 1.004;
    bool showsSheen = false;
    bool reduceMotion = false;

    static IslandMotionProfile make(bool reduceMotion);
    static IslandMotionProfile normal();
    static IslandMotionProfile reduced();

    // The shell's growth from the notch to the open panel: a spring slightly faster than the open
    // duration, or a plain ease-out of that duration under Reduce Motion.
    MotionCurve launchGrowthAnimation() const;
    // The shrink back into the notch: a well-damped spring, or an ease-in-out under Reduce Motion.
    MotionCurve dismissGrowthAnimation() const;

    // A wait of `seconds` as the motion steps wait: whole milliseconds (truncated), none for a
    // value that is not a positive number.
    static double wholeMilliseconds(double seconds);

    bool operator==(const IslandMotionProfile&) const = default;
};

Q_DECLARE_METATYPE(IslandMotionProfile)
