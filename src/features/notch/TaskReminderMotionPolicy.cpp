/*
 * Maps one morph progress to the size, opacity, corner blend and content transform of a pill
 * shell. Three eased progress functions feed the shell size and the corner blend, while content
 * scale and offset both derive from contentOpacity, so the three stay in step. It keeps no state.
 */
#include "TaskReminderMotionPolicy.h"

#include "NotchGrowthCurve.h"

#include <algorithm>
#include <cmath>

double TaskReminderMotionPolicy::presentWidthProgress(double p)
{
    // Clamping must come before std::pow, because a negative base with a fractional exponent gives
    // NaN. An exponent below 1 lifts the midpoint, so 0.5 becomes about 0.67 here but about 0.44
    // with the height's 1.18, which puts the width ahead.
    return NotchGrowthCurve::easeOutCubic(std::pow(NotchGrowthCurve::clamped(p), 0.58));
}

double TaskReminderMotionPolicy::presentHeightProgress(double p)
{
    return NotchGrowthCurve::easeOutCubic(std::pow(NotchGrowthCurve::clamped(p), 1.18));
}

double TaskReminderMotionPolicy::dismissUniformProgress(double p)
{
    return NotchGrowthCurve::easeOutCubic(std::pow(NotchGrowthCurve::clamped(p), 0.82));
}

QSizeF TaskReminderMotionPolicy::shellSize(QSizeF seed, QSizeF target, double morphProgress, bool isDismissing)
{
    const double w = isDismissing ? dismissUniformProgress(morphProgress) : presentWidthProgress(morphProgress);
    const double h = isDismissing ? dismissUniformProgress(morphProgress) : presentHeightProgress(morphProgress);
    return {seed.width() + (target.width() - seed.width()) * w, seed.height() + (target.height() - seed.height()) * h};
}

double TaskReminderMotionPolicy::shellOpacity(double morphProgress, bool isDismissing)
{
    if (!isDismissing)
        return 1.0;
    const double p = NotchGrowthCurve::clamped(morphProgress);
    // The shell stays opaque until the last 28 % of the way back to the seed, so 0.14 asks
    // smoothstep for 0.5.
    if (p >= 0.28)
        return 1.0;
    return NotchGrowthCurve::smoothstep(p / 0.28);
}

double TaskReminderMotionPolicy::cornerRadiusBlend(double morphProgress, bool isDismissing)
{
    if (isDismissing)
        return dismissUniformProgress(morphProgress);
    // The slower axis decides, so the corners do not round ahead of the height.
    return std::min(presentWidthProgress(morphProgress), presentHeightProgress(morphProgress));
}

double TaskReminderMotionPolicy::contentOpacity(double morphProgress, bool isDismissing)
{
    const double p = NotchGrowthCurve::clamped(morphProgress);
    if (isDismissing)
        return NotchGrowthCurve::smoothstep(p / 0.32);
    // When presenting, content fades in between 0.62 and 0.90, once the shell has done much of its
    // growing.
    return NotchGrowthCurve::smoothstep((p - 0.62) / 0.28);
}

double TaskReminderMotionPolicy::contentScale(double morphProgress, bool isDismissing)
{
    return 0.94 + 0.06 * contentOpacity(morphProgress, isDismissing);
}

double TaskReminderMotionPolicy::contentOffsetY(double morphProgress, bool isDismissing)
{
    return -3.0 * (1.0 - contentOpacity(morphProgress, isDismissing));
}

MotionCurve TaskReminderMotionPolicy::presentAnimation(bool reduceMotion)
{
    if (reduceMotion)
        return MotionCurve::easeInOut(0.38);
    return MotionCurve::springWith(0.52, 0.9, 0.14);
}

MotionCurve TaskReminderMotionPolicy::dismissAnimation(bool reduceMotion)
{
    if (reduceMotion)
        return MotionCurve::easeInOut(0.32);
    return MotionCurve::springWith(0.44, 0.92, 0.1);
}
