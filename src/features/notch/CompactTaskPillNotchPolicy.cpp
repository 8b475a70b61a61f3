/*
 * Gives a pill its top gap and its kind of growth, both worked out from the arguments alone.
 */
#include "CompactTaskPillNotchPolicy.h"

#include <algorithm>

double CompactTaskPillNotchPolicy::clearance(const NotchGeometry& geometry)
{
    // An inset of 30 gives 34, one of 38 gives 38.
    if (geometry.safeAreaInsets.top > 0)
        return std::max(geometry.safeAreaInsets.top, 34.0);
    if (geometry.auxiliaryTopLeftArea || geometry.auxiliaryTopRightArea)
        return 32.0;
    return 0.0;
}

bool CompactTaskPillNotchPolicy::usesMorphShell(PanelState state, bool hasHardwareNotch)
{
    if (state == PanelState::TaskReminder)
        return true;
    if (state == PanelState::QuickTaskSuccess)
        return hasHardwareNotch;
    return false;
}
