#pragma once

#include "NotchGeometry.h"
#include "PanelState.h"

// How the two compact task pills relate to a camera notch.
struct CompactTaskPillNotchPolicy {
    // The room a pill leaves at its top for the notch: the notch height on a notched screen
    // (max(inset, 34) with a top inset, 32 with only an auxiliary area), 0 without a notch.
    static double clearance(const NotchGeometry& geometry);
    // A pill morphs out of the notch silhouette: always for the reminder, for the success pill
    // only on a notched screen.
    static bool usesMorphShell(PanelState state, bool hasHardwareNotch);
};
