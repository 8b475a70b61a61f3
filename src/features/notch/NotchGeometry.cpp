/*
 * Builds screen snapshots and derives the notch from them; the estimate looks at the top inset
 * alone, while detection also accepts an auxiliary area.
 */
#include "NotchGeometry.h"

#include <algorithm>

NotchGeometry NotchGeometry::plain(const ScreenRect& screenFrame, const ScreenRect& visibleFrame)
{
    NotchGeometry geometry;
    geometry.screenFrame = screenFrame;
    geometry.visibleFrame = visibleFrame;
    return geometry;
}

NotchGeometry NotchGeometry::of(const ScreenDescription& screen)
{
    return {screen.frame, screen.visibleFrame, screen.safeAreaInsets, screen.auxiliaryTopLeftArea,
            screen.auxiliaryTopRightArea};
}

bool NotchGeometry::hasHardwareNotch() const
{
    return safeAreaInsets.top > 0 || auxiliaryTopLeftArea.has_value() || auxiliaryTopRightArea.has_value();
}

ScreenRect NotchGeometry::estimatedNotchRect() const
{
    double width = 180;
    double height = 32;
    if (safeAreaInsets.top > 0) {
        width = 210;
        height = std::max(safeAreaInsets.top, 34.0);
    }
    // With y pointing up, maxY minus the height puts the top edges together: an inset of 30 gives
    // 210 × 34.
    return {screenFrame.midX() - width / 2, screenFrame.maxY() - height, width, height};
}
