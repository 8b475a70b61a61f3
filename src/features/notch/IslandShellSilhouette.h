#pragma once

#include "IslandMotionPhase.h"
#include "PanelState.h"
#include "platform/PanelShellShape.h"
#include "platform/ScreenRect.h"

struct NotchPresentationMetrics;

// Where the island's shell is inside its window at one point of its motion: horizontally centred
// on the screen, hanging from the screen's top edge (below the external top inset), sized by the
// growth curves between the notch silhouette and the open panel. Generous by a frame's worth of
// bloom and overshoot, so a window cut to this shape never clips the shell. Soft effects around
// the shell (the teaser's glow) are left out: only a compositor can blend them, and with one the
// window is not cut at all. Pure.
struct IslandShellSilhouette {
    // `windowFrame`: where the window is now (screen coordinates).
    static PanelShellShape shape(const NotchPresentationMetrics& metrics, const ScreenRect& windowFrame,
                                 PanelState state, IslandMotionPhase phase, double launchProgress);
};
