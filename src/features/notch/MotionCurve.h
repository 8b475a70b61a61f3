#pragma once

#include "SpringCurve.h"

#include <QMetaType>

// How an animated value travels from its old to its new value: a spring (with the blend time the
// view layer uses to merge into a running animation) or a timed ease. Each island animation has
// one of these and a Reduce Motion variant, chosen by the policy that owns the animation.
struct MotionCurve {
    enum class Kind { Spring,
                      EaseInOut,
                      EaseOut,
                      EaseIn,
                      Linear };

    Kind kind = Kind::Linear;
    // Seconds, for the timed kinds.
    double duration = 0.0;
    // For Kind::Spring.
    SpringCurve spring;
    double blendDuration = 0.0;

    static MotionCurve springWith(double response, double dampingFraction, double blendDuration = 0.0);
    static MotionCurve easeInOut(double duration);
    static MotionCurve easeOut(double duration);
    static MotionCurve easeIn(double duration);
    static MotionCurve linear(double duration);

    // Progress (0 → 1, a spring may overshoot) at `seconds` after the start.
    double value(double seconds) const;
    // When the animation is logically complete: the duration of a timed curve, the settling time
    // of a spring. Never negative or NaN, so it can feed a timer directly.
    double logicalDuration() const;

    bool operator==(const MotionCurve&) const = default;

private:
    static double cubicBezier(double x1, double y1, double x2, double y2, double progress);
};

Q_DECLARE_METATYPE(MotionCurve)
