/*
 * Picks the shell's bottom corner radius from the panel state and returns it with a top radius of
 * 0; the motion phase has a say only in Expanding, Dismissing and QuickTaskSuccess.
 */
#include "NotchShellShapeMetrics.h"

#include "NotchPresentationMetrics.h"

#include <algorithm>

namespace {
bool is(std::optional<IslandMotionPhase> phase, IslandMotionPhase value)
{
    return phase && *phase == value;
}
} // namespace

double NotchShellShapeMetrics::taskReminderCornerRadius(const NotchPresentationMetrics& m)
{
    // The smallest of the four limits wins: where width and expanded radius leave room, a height
    // of 90 gives 18, and heights from 110 up stop at 22.
    return std::min({m.quickTaskReminderSize.width() / 2, 0.2 * m.quickTaskReminderSize.height(),
                     m.expandedCornerRadius, 22.0});
}

NotchShellShapeMetrics NotchShellShapeMetrics::resolve(const NotchPresentationMetrics& m, PanelState state,
                                                       std::optional<IslandMotionPhase> phase)
{
    double bottom = m.collapsedCornerRadius;
    switch (state) {
    case PanelState::Collapsed:
        bottom = m.collapsedCornerRadius;
        break;
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        bottom = m.teaserCornerRadius;
        break;
    case PanelState::Expanded:
        bottom = m.expandedCornerRadius;
        break;
    case PanelState::Expanding:
        bottom = is(phase, IslandMotionPhase::Seed) ? m.teaserCornerRadius : m.expandedCornerRadius;
        break;
    case PanelState::Dismissing:
        // The expanded radius holds through these three phases; another phase, or none, gives the
        // collapsed one.
        bottom = (is(phase, IslandMotionPhase::ContentExit) || is(phase, IslandMotionPhase::Contract)
                  || is(phase, IslandMotionPhase::FadeOut))
                     ? m.expandedCornerRadius
                     : m.collapsedCornerRadius;
        break;
    case PanelState::QuickTaskSuccess:
        // Past Seed, a height of 32 gives fully round ends of 16; from 40 up the radius stays 20.
        bottom = is(phase, IslandMotionPhase::Seed) ? m.teaserCornerRadius
                                                    : std::min(m.quickTaskSuccessSize.height() / 2, 20.0);
        break;
    case PanelState::TaskReminder:
        bottom = taskReminderCornerRadius(m);
        break;
    }
    return {0, bottom};
}
