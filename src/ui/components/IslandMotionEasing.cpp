/*
 * Maps a motion curve to a duration and a Qt easing type. Plain curves get a fixed type; for
 * springs, easing() measures the overshoot with peakOvershoot(), and backEasingParameter()
 * searches for the parameter at which backEasingPeak() reaches the same height. describe()
 * repackages the result as a map. No state is kept between calls.
 */
#include "IslandMotionEasing.h"

#include <QEasingCurve>
#include <algorithm>
#include <cmath>

double IslandMotionEasing::peakOvershoot(const MotionCurve& curve)
{
    if (curve.kind != MotionCurve::Kind::Spring || !curve.spring.isAnimated())
        return 0;
    const double total = curve.logicalDuration();
    // Starting at 1 gives 0, not a negative result, for a spring that stays below its target.
    double peak = 1;
    constexpr int samples = 400;
    for (int i = 1; i <= samples; ++i)
        peak = std::max(peak, curve.value(total * i / samples));
    return peak - 1;
}

double IslandMotionEasing::backEasingPeak(double s)
{
    // Out-back: f(t) = 1 + (s + 1)(t − 1)³ + s(t − 1)²; with u = t − 1 its peak lies where
    // 3(s + 1)u² + 2su = 0, u = −2s / (3(s + 1)).
    if (!(s > 0))
        return 0;
    // For s = 1.70158, u is about −0.42 and the peak about 0.1, an overshoot of 10 %.
    const double u = -2 * s / (3 * (s + 1));
    return (s + 1) * u * u * u + s * u * u;
}

double IslandMotionEasing::backEasingParameter(double overshoot)
{
    if (!(overshoot > 0))
        return 0;
    double low = 0;
    double high = 10;
    // Bisection works because the peak grows with s. An overshoot above about 1.22, the peak at s
    // = 10, ends at the upper bound of 10.
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        if (backEasingPeak(mid) < overshoot)
            low = mid;
        else
            high = mid;
    }
    return (low + high) / 2;
}

IslandMotionEasing::Easing IslandMotionEasing::easing(const MotionCurve& curve)
{
    Easing e;
    switch (curve.kind) {
    case MotionCurve::Kind::Spring: {
        // A spring is "there" once it is within 1 % of its target; the long tail after that is
        // invisible and would only keep the animation running.
        const double seconds = curve.spring.isAnimated() ? curve.spring.settlingDuration(0.01) : 0.0;
        // A spring that isn't animated has 0 seconds here and still gets 1 ms.
        e.durationMilliseconds = std::max(1, int(std::lround(seconds * 1000)));
        const double overshoot = peakOvershoot(curve);
        if (overshoot > 1e-4) {
            e.type = QEasingCurve::OutBack;
            e.overshoot = backEasingParameter(overshoot);
        } else {
            e.type = QEasingCurve::OutCubic;
        }
        return e;
    }
    case MotionCurve::Kind::EaseOut:
        e.type = QEasingCurve::OutQuad;
        break;
    case MotionCurve::Kind::EaseInOut:
        e.type = QEasingCurve::InOutQuad;
        break;
    case MotionCurve::Kind::EaseIn:
        e.type = QEasingCurve::InQuad;
        break;
    case MotionCurve::Kind::Linear:
        e.type = QEasingCurve::Linear;
        break;
    }
    // Unlike springs, these curves run for their logical duration: 0.35 s gives 350 ms.
    const double seconds = curve.logicalDuration();
    e.durationMilliseconds = std::max(1, int(std::lround(seconds * 1000)));
    return e;
}

QVariantMap IslandMotionEasing::describe(const MotionCurve& curve)
{
    const Easing e = easing(curve);
    return {{QStringLiteral("duration"), e.durationMilliseconds},
            {QStringLiteral("type"), e.type},
            {QStringLiteral("overshoot"), e.overshoot}};
}
