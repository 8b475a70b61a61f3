/*
 * Derives the content's scale, blur and opacity from the silhouette at a given progress. Scale and
 * the normal fade are the launch policy's own, so both directions match; the blur and the Reduce
 * Motion fade are worked out here.
 */
#include "IslandDismissContentMotion.h"

#include "features/notch/IslandContinuityMorphPolicy.h"
#include "features/notch/NotchGrowthCurve.h"

#include <algorithm>

namespace {
bool isPositive(QSizeF size)
{
    return size.width() > 0 && size.height() > 0;
}

double fillRatio(double progress, QSizeF seed, QSizeF expanded)
{
    const QSizeF s = IslandContinuityMorphPolicy::launchShellSize(seed, expanded, progress);
    return std::min(s.width() / expanded.width(), s.height() / expanded.height());
}
} // namespace

double IslandDismissContentMotion::contentScale(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion)
{
    return IslandContinuityMorphPolicy::launchContentScale(progress, seed, expanded, reduceMotion);
}

double IslandDismissContentMotion::blurRadius(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion)
{
    // fillRatio divides by the open size, so a zero or negative side has to leave here.
    if (reduceMotion || !isPositive(expanded))
        return 0;
    const double r = fillRatio(progress, seed, expanded);
    if (r >= 0.75)
        return 0;
    if (r <= 0.3)
        return 3;
    // 0.45 is the span 0.75 - 0.3, so r = 0.525 passes 0.5 to the curve.
    return 3 * NotchGrowthCurve::smoothstep((0.75 - r) / 0.45);
}

double IslandDismissContentMotion::opacity(double progress, QSizeF seed, QSizeF expanded, bool reduceMotion)
{
    if (!reduceMotion)
        return IslandContinuityMorphPolicy::launchContentOpacity(progress, seed, expanded, false);
    const double p = NotchGrowthCurve::clamped(progress);
    if (p >= 0.88)
        return 1;
    if (p <= 0.34)
        return 0;
    // 0.54 is the span 0.88 - 0.34, so p = 0.61 passes 0.5.
    return NotchGrowthCurve::smoothstep((p - 0.34) / 0.54);
}
