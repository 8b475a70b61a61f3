#pragma once

#include "IslandMotionPhase.h"
#include "NotchShellShapeMetrics.h"
#include "PanelState.h"

#include <optional>

struct NotchPresentationMetrics;

// The shell's corner radii while it moves: the entry point the island's shell draws with.
struct NotchLaunchShellShapePolicy {
    static NotchShellShapeMetrics shapeMetrics(const NotchPresentationMetrics& metrics, PanelState state,
                                               std::optional<IslandMotionPhase> phase, double launchProgress);
    // The launch morph's radius, from the seed's (never below 12 pt unless the seed is lower than
    // 24 pt) to the open panel's.
    static NotchShellShapeMetrics launchMorphShapeMetrics(const NotchPresentationMetrics& metrics,
                                                          double morphProgress);
};
