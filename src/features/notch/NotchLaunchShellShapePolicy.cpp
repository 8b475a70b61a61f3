/*
 * Picks the shell's corner radii from panel state, motion phase and launch progress. Pills are
 * handled first, by their own policy, so the general rules below never see them. A growing island
 * interpolates its radius, and the remaining cases take a resolved shape.
 */
#include "NotchLaunchShellShapePolicy.h"

#include "IslandContinuityMorphPolicy.h"
#include "NotchGrowthCurve.h"
#include "NotchPresentationMetrics.h"
#include "TaskReminderShellPolicy.h"

#include <algorithm>

namespace {
bool isShrinkPhase(std::optional<IslandMotionPhase> phase)
{
    return phase
           && (*phase == IslandMotionPhase::ContentExit || *phase == IslandMotionPhase::Contract
               || *phase == IslandMotionPhase::FadeOut);
}
} // namespace

NotchShellShapeMetrics NotchLaunchShellShapePolicy::launchMorphShapeMetrics(const NotchPresentationMetrics& m,
                                                                            double morphProgress)
{
    const double seedHeight = m.hasHardwareNotch ? m.dismissTargetSize.height() : m.teaserSize.height();
    // The half-height cap comes last and so beats the floor of 12: a teaser radius of 8 gives 12
    // on a height of 36, but 10 on a height of 20.
    const double seedRadius = std::min(std::max(m.teaserCornerRadius, 12.0), seedHeight / 2);
    // Progress is clamped, so the radius stays between its two ends: 12 to 28 at 0.5 gives 20.
    const double bottom = seedRadius + (m.expandedCornerRadius - seedRadius) * NotchGrowthCurve::clamped(morphProgress);
    return {0, bottom};
}

NotchShellShapeMetrics NotchLaunchShellShapePolicy::shapeMetrics(const NotchPresentationMetrics& m, PanelState state,
                                                                 std::optional<IslandMotionPhase> phase,
                                                                 double launchProgress)
{
    if (m.isMorphPill(state)) {
        const bool dismissing = phase && *phase == IslandMotionPhase::Contract;
        return TaskReminderShellPolicy::shapeMetrics(m, state, launchProgress, dismissing);
    }
    if (state == PanelState::Expanding) {
        if (phase == IslandMotionPhase::Seed)
            return NotchShellShapeMetrics::resolve(m, PanelState::Expanding, IslandMotionPhase::Seed);
        if (phase == IslandMotionPhase::Bloom || phase == IslandMotionPhase::Settle
            || phase == IslandMotionPhase::Expanded)
            return launchMorphShapeMetrics(m, IslandContinuityMorphPolicy::launchSilhouetteProgress(launchProgress));
        // Another phase, or none, while expanding already has the open shape.
        return NotchShellShapeMetrics::resolve(m, PanelState::Expanded, IslandMotionPhase::Expanded);
    }
    if (state == PanelState::Dismissing) {
        // The open radii are kept while the shell shrinks and fades; other phases resolve as
        // dismissing.
        if (isShrinkPhase(phase))
            return NotchShellShapeMetrics::resolve(m, PanelState::Expanded, IslandMotionPhase::Expanded);
        return NotchShellShapeMetrics::resolve(m, PanelState::Dismissing, phase);
    }
    return NotchShellShapeMetrics::resolve(m, state, phase);
}
