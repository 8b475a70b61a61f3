/*
 * Finds the device pixel ratio that applies to a frame from its centre point, and snaps lengths to
 * whole device pixels at such a ratio.
 */
#include "IslandPixelScale.h"

#include <cmath>

double IslandPixelScale::resolve(const ScreenRect& islandScreenFrame, const QList<Screen>& screens,
                                 std::optional<double> mainScreenScale)
{
    const QPointF centre(islandScreenFrame.midX(), islandScreenFrame.midY());
    for (const Screen& screen : screens) {
        if (screen.frame.contains(centre))
            return screen.scale;
    }
    if (mainScreenScale)
        return *mainScreenScale;
    return 2;
}

double IslandPixelScale::pixelAligned(double value, double scale)
{
    // Written as a negation so that a NaN scale is caught too. Otherwise 10.3 at scale 2 becomes
    // round(20.6) / 2 = 10.5.
    if (!(scale > 0) || !std::isfinite(value))
        return value;
    return std::round(value * scale) / scale;
}
