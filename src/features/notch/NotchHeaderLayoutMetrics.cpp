/*
 * Judges openness by panel state first, then by motion phase, and by growth progress only where
 * the phase leaves it open.
 */
#include "NotchHeaderLayoutMetrics.h"

bool NotchHeaderLayoutMetrics::isVisuallyExpanded(PanelState state, std::optional<IslandMotionPhase> phase,
                                                  std::optional<double> g)
{
    switch (state) {
    case PanelState::Expanded:
        return true;
    case PanelState::Expanding:
        if (phase == IslandMotionPhase::Bloom || phase == IslandMotionPhase::Settle
            || phase == IslandMotionPhase::Expanded)
            return true;
        // A missing progress counts as not open; a missing phase also ends up here.
        return g && *g >= 0.88;
    case PanelState::Dismissing:
        return phase == IslandMotionPhase::ContentExit || phase == IslandMotionPhase::Contract;
    default:
        return false;
    }
}
