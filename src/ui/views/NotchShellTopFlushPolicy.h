#pragma once

#include "features/notch/PanelState.h"

// How the shell meets the top edge of a screen without a notch: the launch body and the strip
// above it are filled opaque while it grows, and the open island is sealed by a 3 pt band.
struct NotchShellTopFlushPolicy {
    static bool usesTopAccentChrome(bool hasHardwareNotch) { return !hasHardwareNotch; }
    static bool usesTopFlushFill(PanelState state, bool hasHardwareNotch)
    {
        return !hasHardwareNotch && state == PanelState::Expanding;
    }
    static bool usesSettledTopEdgeSeal(PanelState state, bool hasHardwareNotch, double externalTopInset)
    {
        return !hasHardwareNotch && externalTopInset == 0
               && (state == PanelState::Expanded || state == PanelState::Dismissing);
    }
    static double settledTopEdgeSealHeight(bool hasHardwareNotch) { return hasHardwareNotch ? 0 : 3; }
    // While growing on a screen without a notch the shell casts no depth.
    static bool suppressesDepthDuringLaunch(PanelState state, bool hasHardwareNotch)
    {
        return !hasHardwareNotch && state == PanelState::Expanding;
    }
};
