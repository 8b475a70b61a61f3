/*
 * Maps launch progress to the shell's size, its settle scale, and the content's scale and opacity.
 * All but the settle scale rest on launchSilhouetteProgress(), so shell and content move together.
 */
#include "IslandContinuityMorphPolicy.h"

#include "NotchGrowthCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double IslandContinuityMorphPolicy::launchSilhouetteProgress(double p)
{
    const double q = NotchGrowthCurve::clamped(p);
    if (q >= 0.94)
        return 1.0;
    // Dividing by 0.94 stretches the shortened range back to 0…1: progress 0.47 enters the ease at
    // 0.5.
    return NotchGrowthCurve::easeOutCubic(q / 0.94);
}

QSizeF IslandContinuityMorphPolicy::launchShellSize(QSizeF seed, QSizeF expanded, double progress)
{
    const double t = launchSilhouetteProgress(progress);
    return {seed.width() + (expanded.width() - seed.width()) * t,
            seed.height() + (expanded.height() - seed.height()) * t};
}

double IslandContinuityMorphPolicy::launchSettleScale(double progress, double settleOvershoot)
{
    // The sine is 0 at both ends, so the scale leaves 1 and returns to it; an overshoot of 1.004
    // peaks at progress 0.97. Capping progress at 1 keeps the sine from going negative.
    if (progress > 0.94 && settleOvershoot > 1.0)
        return 1.0 + (settleOvershoot - 1.0) * std::sin((std::min(progress, 1.0) - 0.94) / (1.0 - 0.94) * std::numbers::pi);
    return 1.0;
}

double IslandContinuityMorphPolicy::contentRatio(double progress, QSizeF seed, QSizeF expanded)
{
    const QSizeF size = launchShellSize(seed, expanded, progress);
    // The smaller ratio lets scaled content fit both ways. Callers must rule out a zero panel size
    // first.
    return std::min(size.height() / expanded.height(), size.width() / expanded.width());
}

double IslandContinuityMorphPolicy::launchContentScale(double progress, QSizeF seed, QSizeF expanded,
                                                       bool reduceMotion)
{
    if (reduceMotion || !(expanded.width() > 0) || !(expanded.height() > 0))
        return 1.0;
    return contentRatio(progress, seed, expanded);
}

double IslandContinuityMorphPolicy::launchContentOpacity(double progress, QSizeF seed, QSizeF expanded,
                                                         bool reduceMotion)
{
    if (reduceMotion || !(expanded.width() > 0) || !(expanded.height() > 0))
        return 1.0;
    const double r = contentRatio(progress, seed, expanded);
    if (r >= 0.75)
        return 1.0;
    if (r <= 0.3)
        return 0.0;
    // A ratio of 0.525 gives 0.225 / 0.45 = 0.5, the middle of the fade.
    return NotchGrowthCurve::smoothstep((r - 0.3) / 0.45);
}
