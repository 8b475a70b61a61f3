#pragma once

#include "features/notch/MotionCurve.h"

#include <QVariantMap>

// Turns a MotionCurve into what a Qt Quick NumberAnimation takes: a duration, one of Qt's built-in
// easing types and, for springs, the overshoot that makes Qt's back-easing peak exactly as high as
// the spring does. (Qt 6.4's bezier-spline easing corrupts memory with multi-segment curves, so
// springs are matched this way instead of sampled.)
struct IslandMotionEasing {
    struct Easing {
        int durationMilliseconds = 1;
        // QEasingCurve::Type
        int type = 0;
        // For back-easing: Qt's `overshoot` parameter; 0 otherwise.
        double overshoot = 0;
        bool operator==(const Easing&) const = default;
    };

    static Easing easing(const MotionCurve& curve);
    // {"duration": ms, "type": QEasingCurve::Type, "overshoot": s} for IslandNumberAnimation.
    static QVariantMap describe(const MotionCurve& curve);

    // How far above 1 the curve peaks (0 for curves that never overshoot).
    static double peakOvershoot(const MotionCurve& curve);
    // Qt's back-easing parameter whose curve peaks `overshoot` above 1.
    static double backEasingParameter(double overshoot);
    // The peak of Qt's out-back easing for parameter s, above 1.
    static double backEasingPeak(double s);
};
