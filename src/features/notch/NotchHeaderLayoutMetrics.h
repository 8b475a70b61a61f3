#pragma once

#include "IslandMotionPhase.h"
#include "PanelState.h"

#include <optional>

// Header layout decisions that depend on how far the island has opened.
struct NotchHeaderLayoutMetrics {
    // The header lays out as the open island: expanded, the growth phases of a launch, the early
    // phases of a dismissal, or a growth progress of at least 0.88 otherwise while expanding.
    static bool isVisuallyExpanded(PanelState state, std::optional<IslandMotionPhase> phase,
                                   std::optional<double> growthProgress);
};
