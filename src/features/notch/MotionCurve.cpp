/*
 * Computes the progress of an animation from the seconds since its start. Springs are handed to
 * SpringCurve for both value and length; timed kinds turn the time into a fraction of the duration
 * and bend it with cubicBezier.
 */
#include "MotionCurve.h"

#include <algorithm>
#include <cmath>

namespace {
double safeDuration(double seconds)
{
    // NaN, infinite and negative lengths become 0, which value() treats as an animation already
    // finished.
    if (!std::isfinite(seconds) || seconds < 0)
        return 0.0;
    return seconds;
}
} // namespace

MotionCurve MotionCurve::springWith(double response, double dampingFraction, double blendDuration)
{
    MotionCurve curve;
    curve.kind = Kind::Spring;
    curve.spring = SpringCurve{response, dampingFraction};
    curve.blendDuration = blendDuration;
    return curve;
}

MotionCurve MotionCurve::easeInOut(double duration)
{
    return MotionCurve{Kind::EaseInOut, duration, {}, 0.0};
}

MotionCurve MotionCurve::easeOut(double duration)
{
    return MotionCurve{Kind::EaseOut, duration, {}, 0.0};
}

MotionCurve MotionCurve::easeIn(double duration)
{
    return MotionCurve{Kind::EaseIn, duration, {}, 0.0};
}

MotionCurve MotionCurve::linear(double duration)
{
    return MotionCurve{Kind::Linear, duration, {}, 0.0};
}

double MotionCurve::logicalDuration() const
{
    if (kind == Kind::Spring)
        return spring.settlingDuration();
    return safeDuration(duration);
}

double MotionCurve::value(double seconds) const
{
    if (kind == Kind::Spring)
        return spring.value(seconds);
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0))
        return 0.0;
    const double total = safeDuration(duration);
    // Also keeps a zero duration out of the division below.
    if (total <= 0 || seconds >= total)
        return 1.0;
    const double x = seconds / total;
    // An ease-in-out of 0.4 s at 0.2 s has x = 0.5 and, being symmetric, returns 0.5.
    switch (kind) {
    case Kind::EaseInOut:
        return cubicBezier(0.42, 0.0, 0.58, 1.0, x);
    case Kind::EaseOut:
        return cubicBezier(0.0, 0.0, 0.58, 1.0, x);
    case Kind::EaseIn:
        return cubicBezier(0.42, 0.0, 1.0, 1.0, x);
    case Kind::Linear:
    // Springs returned above; the case completes the switch.
    case Kind::Spring:
        break;
    }
    return x;
}

// The standard timing-function bezier from (0,0) to (1,1): find t with x(t) = progress (Newton,
// then bisection when the slope is flat), return y(t).
double MotionCurve::cubicBezier(double x1, double y1, double x2, double y2, double progress)
{
    const auto coordinate = [](double a, double b, double t) {
        const double u = 1.0 - t;
        return 3.0 * u * u * t * a + 3.0 * u * t * t * b + t * t * t;
    };
    const auto slope = [](double a, double b, double t) {
        const double u = 1.0 - t;
        return 3.0 * u * u * a + 6.0 * u * t * (b - a) + 3.0 * t * t * (1.0 - b);
    };
    double t = progress;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(x1, x2, t) - progress;
        if (std::abs(error) < 1e-7)
            return coordinate(y1, y2, t);
        const double d = slope(x1, x2, t);
        if (std::abs(d) < 1e-6)
            break;
        // Clamping keeps an overshooting step on the curve.
        t = std::clamp(t - error / d, 0.0, 1.0);
    }
    // Also reached when eight Newton steps did not converge. Halving works because x(t) rises
    // steadily for control points with x between 0 and 1.
    double low = 0.0;
    double high = 1.0;
    t = progress;
    for (int i = 0; i < 40; ++i) {
        const double x = coordinate(x1, x2, t);
        if (std::abs(x - progress) < 1e-7)
            break;
        if (x < progress)
            low = t;
        else
            high = t;
        t = (low + high) / 2.0;
    }
    return coordinate(y1, y2, t);
}
