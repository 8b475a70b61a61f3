#pragma once

#include "platform/ScreenEdgeInsets.h"
#include "platform/ScreenRect.h"
#include "platform/ScreenSource.h"

#include <optional>

// A snapshot of one screen, in global screen coordinates (origin bottom-left, y up): its frame,
// visible frame (without panels and docks), safe-area insets and the two areas that flank a
// camera housing at the top, when the screen has one. Linux reports no camera housing, so real
// screens arrive here with zero insets and no auxiliary areas; tests describe notched screens.
struct NotchGeometry {
    ScreenRect screenFrame;
    ScreenRect visibleFrame;
    ScreenEdgeInsets safeAreaInsets;
    std::optional<ScreenRect> auxiliaryTopLeftArea;
    std::optional<ScreenRect> auxiliaryTopRightArea;

    // A plain screen: frame and visible frame, nothing obscured.
    static NotchGeometry plain(const ScreenRect& screenFrame, const ScreenRect& visibleFrame);
    // The geometry of a screen as the platform describes it.
    static NotchGeometry of(const ScreenDescription& screen);

    // A camera housing is present: a positive top safe-area inset or either auxiliary area.
    bool hasHardwareNotch() const;
    // The notch, centred at the top of the screen: 210 × max(inset, 34) when the top inset is
    // positive, otherwise 180 × 32.
    ScreenRect estimatedNotchRect() const;

    bool operator==(const NotchGeometry&) const = default;
};
