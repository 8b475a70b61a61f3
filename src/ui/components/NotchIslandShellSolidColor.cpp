/*
 * Supplies fixed, fully opaque fills through the shared sRGB helper.
 */
#include "NotchIslandShellSolidColor.h"

#include "IslandSystemColor.h"

QColor NotchIslandShellSolidColor::externalLaunchFill()
{
    return IslandSystemColor::srgb(0.006, 0.007, 0.010);
}

QColor NotchIslandShellSolidColor::externalSettledTopSeal()
{
    // Same components as the top stop of NotchShellChromeStyle::shellFillGradient; changing one
    // alone breaks the match.
    return IslandSystemColor::srgb(0.030, 0.034, 0.042);
}

QColor NotchIslandShellSolidColor::compactPillNotchBridge()
{
    return IslandSystemColor::srgb(0.004, 0.005, 0.008);
}
