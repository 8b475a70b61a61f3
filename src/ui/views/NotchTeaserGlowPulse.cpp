/*
 * Folds a finite time into a 3 s cycle and smooths it: 1 s and 2.5 s both feed 0.5 to the curve.
 */
#include "NotchTeaserGlowPulse.h"

#include "features/notch/NotchGrowthCurve.h"

#include <cmath>

double NotchTeaserGlowPulse::progress(double elapsedSeconds)
{
    if (!std::isfinite(elapsedSeconds))
        return 0;
    // fmod keeps the sign, so -1 s gives -1 and is shifted to 2, the peak.
    double c = std::fmod(elapsedSeconds, 3.0);
    if (c < 0)
        c += 3.0;
    const double e = c <= 2.0 ? c / 2.0 : 1.0 - (c - 2.0);
    return NotchGrowthCurve::smoothstep(e);
}
