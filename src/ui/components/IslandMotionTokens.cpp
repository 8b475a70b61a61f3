/*
 * Picks the scale and vertical offset of hovered controls; without hover, or with Reduce Motion,
 * both stay at rest.
 */
#include "IslandMotionTokens.h"

double IslandMotionTokens::effectiveHoverScale(bool isHovered, bool isReduceMotionEnabled, bool prominent)
{
    if (!isHovered || isReduceMotionEnabled)
        return 1.0;
    return prominent ? 1.022 : 1.016;
}

double IslandMotionTokens::effectiveHoverOffset(bool isHovered, bool isReduceMotionEnabled)
{
    return isHovered && !isReduceMotionEnabled ? -1.0 : 0.0;
}
