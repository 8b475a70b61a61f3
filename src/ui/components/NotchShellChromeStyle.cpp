/*
 * Computes the shell's paint values from fixed colours, a rim strength and whether the screen has
 * a hardware notch.
 */
#include "NotchShellChromeStyle.h"

#include "IslandSystemColor.h"

#include <algorithm>
#include <cmath>

using C = IslandSystemColor;

QList<QColor> NotchShellChromeStyle::shellFillGradient()
{
    return {C::srgb(0.030, 0.034, 0.042), C::srgb(0.018, 0.021, 0.028), C::srgb(0.010, 0.012, 0.018)};
}

QList<QColor> NotchShellChromeStyle::jewelBorderGradient(double strength)
{
    // A non-finite strength makes the rim fully transparent; 0.5 gives alphas of 0.15, 0.08 and
    // 0.21.
    const double s = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
    return {C::withOpacity(C::cyan(), 0.3 * s), C::whiteAt(0.16 * s), C::blackAt(0.42 * s)};
}

double NotchShellChromeStyle::topEdgeExclusionHeight(bool hasHardwareNotch)
{
    return hasHardwareNotch ? 7 : 4;
}
