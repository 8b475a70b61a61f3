/*
 * Turns one launch progress into separate height, width, opacity and scale values, so a single
 * animated number drives the whole shell. Height and width share the cubic ease-out but feed it
 * differently, which makes height lead. The Live tab's threshold is found by searching the size
 * curve backwards.
 */
#include "NotchGrowthCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double NotchGrowthCurve::clamped(double x)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(x > 0))
        return 0.0;
    return x > 1 ? 1.0 : x;
}

double NotchGrowthCurve::easeOutCubic(double x)
{
    const double u = 1.0 - clamped(x);
    return 1.0 - u * u * u;
}

double NotchGrowthCurve::smoothstep(double x)
{
    const double t = clamped(x);
    return t * t * (3.0 - 2.0 * t);
}

double NotchGrowthCurve::heightProgress(double p)
{
    // The exponent below 1 lifts early progress: p = 0.2 becomes about 0.243 and eases to 0.57,
    // while the width is still 0.
    return easeOutCubic(std::pow(clamped(p), 0.88));
}

double NotchGrowthCurve::widthProgress(double p)
{
    return easeOutCubic((clamped(p) - 0.2) / 0.8);
}

double NotchGrowthCurve::expandedSizeFraction(double p)
{
    return std::max(heightProgress(p), widthProgress(p));
}

double NotchGrowthCurve::heightScale(double p)
{
    return 0.96 + 0.04 * easeOutCubic(clamped(p));
}

double NotchGrowthCurve::scale(double p, double settleOvershoot)
{
    double result = heightScale(p);
    // The sine is 0 at both ends, so nothing jumps; at p = 0.97 it adds the full overshoot.
    if (p > 0.94)
        result += (settleOvershoot - 1.0) * std::sin((clamped(p) - 0.94) / (1.0 - 0.94) * std::numbers::pi);
    return result;
}

double NotchGrowthCurve::widthBloomScale(double p)
{
    return 1.0 + 0.02 * std::max(0.0, heightProgress(p) - widthProgress(p));
}

double NotchGrowthCurve::jewelRimOpacity(double p)
{
    return std::max(heightProgress(p), widthProgress(p));
}

double NotchGrowthCurve::depthOpacity(double p)
{
    return smoothstep((clamped(p) - 0.85) / (1.0 - 0.85));
}

double NotchGrowthCurve::dismissShellOpacity(double p)
{
    const double q = clamped(p);
    if (q >= 0.14)
        return 1.0;
    return smoothstep(q / 0.14);
}

double NotchGrowthCurve::launchProgressForExpandedSizeFraction(double fraction)
{
    const double f = clamped(fraction);
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 32; ++i) {
        const double mid = (low + high) / 2.0;
        if (expandedSizeFraction(mid) < f)
            low = mid;
        else
            high = mid;
    }
    return high;
}

double NotchGrowthCurve::liveSectionRevealStart()
{
    return launchProgressForExpandedSizeFraction(0.92);
}

bool NotchGrowthCurve::isLiveSectionRevealReady(PanelState state, double growthProgress)
{
    switch (state) {
    case PanelState::Expanded:
        return true;
    case PanelState::Expanding:
        // The width test decides later: it passes at about p = 0.63.
        return growthProgress >= liveSectionRevealStart() && widthProgress(growthProgress) >= 0.9;
    default:
        return false;
    }
}
