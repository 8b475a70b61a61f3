#pragma once

#include "IslandMotionPhase.h"
#include "PanelState.h"

#include <optional>

struct NotchPresentationMetrics;

// The shell's corner radii: the island is drawn as a rectangle with continuous rounded corners,
// the two top corners with topCornerRadius (always 0 here: the shell hangs from the screen edge)
// and the two bottom corners with bottomCornerRadius.
struct NotchShellShapeMetrics {
    double topCornerRadius = 0;
    double bottomCornerRadius = 0;

    // The resting radii of a state and phase.
    static NotchShellShapeMetrics resolve(const NotchPresentationMetrics& metrics, PanelState state,
                                          std::optional<IslandMotionPhase> phase);
    static double taskReminderCornerRadius(const NotchPresentationMetrics& metrics);

    bool operator==(const NotchShellShapeMetrics&) const = default;
};
