#pragma once

// The hover lift of pointer-hovered controls.
struct IslandMotionTokens {
    // 1.022 (prominent) or 1.016 while hovered with Reduce Motion off; 1 otherwise.
    static double effectiveHoverScale(bool isHovered, bool isReduceMotionEnabled, bool prominent);
    // One point up while hovered with Reduce Motion off; 0 otherwise.
    static double effectiveHoverOffset(bool isHovered, bool isReduceMotionEnabled);
};
