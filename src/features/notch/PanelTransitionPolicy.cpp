/*
 * Decides what a trigger does to the island in a given state, as a pure function: it reads its
 * arguments and returns the new state, phase and progress, or nothing. Applying the answer,
 * running animations and taking the motion generation are left to the caller. Triggers that arrive
 * from delayed steps are refused when their generation is outdated, so a late step cannot undo a
 * newer operation.
 */
#include "PanelTransitionPolicy.h"

#include "PanelMotionGuard.h"

namespace {
using Progress = PanelTransition::Progress;

bool isTeaserOrCollapsed(PanelState state)
{
    return state == PanelState::Collapsed || PanelMotionGuard::isPassiveTeaserState(state);
}
} // namespace

std::optional<PanelTransition> PanelTransitionPolicy::transition(PanelState from, PanelTransitionTrigger trigger,
                                                                 const PanelTransitionContext& c)
{
    switch (trigger) {
    case PanelTransitionTrigger::ShowTeaser:
        if (!isTeaserOrCollapsed(from) || !c.screenAvailable
            || !PanelMotionGuard::allowsPassiveTeaserTransition(c.panelVisible, from, c.isOnActiveSpace))
            return std::nullopt;
        return PanelTransition{PanelState::ApproachGlow, IslandMotionPhase::Seed, Progress::Zero, false};

    case PanelTransitionTrigger::TeaserHideFinished:
        if (!PanelMotionGuard::isPassiveTeaserState(from) || !c.generationCurrent)
            return std::nullopt;
        return PanelTransition{PanelState::Collapsed, IslandMotionPhase::Seed, Progress::Zero, false};

    case PanelTransitionTrigger::Present:
        // Only a hover can be turned away as redundant; an explicit request goes on even when the
        // island is already open.
        if (c.reason == PanelPresentationReason::Hover
            && PanelMotionGuard::shouldIgnoreRedundantHoverPresentation(c.panelVisible, from, c.isOnActiveSpace))
            return std::nullopt;
        if (!c.screenAvailable)
            return std::nullopt;
        return PanelTransition{PanelMotionGuard::presentationState(from), IslandMotionPhase::Bloom,
                               Progress::ZeroThenAnimateToOne, true};

    case PanelTransitionTrigger::LaunchGrowthFinished:
        // If a dismissal began during the growth, the state is Dismissing and the late completion
        // is dropped.
        if (!c.generationCurrent || !c.panelVisible || from != PanelState::Expanding)
            return std::nullopt;
        return PanelTransition{PanelState::Expanded, IslandMotionPhase::Expanded, Progress::One, false};

    case PanelTransitionTrigger::Dismiss:
        if (c.reason == PanelPresentationReason::Hover && c.isPinnedOpen)
            return std::nullopt;
        // Tested before the visible-window branch, so a pill goes straight to Collapsed and never
        // passes through Dismissing.
        if (PanelStates::isCompactTaskPill(from))
            return PanelTransition{PanelState::Collapsed, std::nullopt, Progress::SetByPillSequence, true};
        if (c.panelVisible && from != PanelState::Collapsed) {
            // A second dismissal while shrinking is ignored. Accepting it would take a new
            // generation and void the teardown already pending.
            if (from == PanelState::Dismissing)
                return std::nullopt;
            return PanelTransition{PanelState::Dismissing, IslandMotionPhase::Contract, Progress::AnimateToZero, true};
        }
        // Nothing visible to shrink: Expanded with a hidden window, for example, becomes Collapsed
        // at once, with phase and progress left alone.
        return PanelTransition{PanelState::Collapsed, std::nullopt, Progress::Unchanged, false};

    case PanelTransitionTrigger::DismissTeardown:
        if (!c.generationCurrent || from != PanelState::Dismissing)
            return std::nullopt;
        return PanelTransition{PanelState::Collapsed, IslandMotionPhase::Seed, Progress::Zero, false};

    case PanelTransitionTrigger::ShowQuickTaskSuccess:
        // Has no guard, so the confirmation pill replaces any state, including an open island.
        return PanelTransition{PanelState::QuickTaskSuccess, std::nullopt, Progress::SetByPillSequence, true};

    case PanelTransitionTrigger::PresentTaskReminder:
        // Unlike the success pill, a reminder does not interrupt an open island or another pill.
        if (!isTeaserOrCollapsed(from))
            return std::nullopt;
        return PanelTransition{PanelState::TaskReminder, std::nullopt, Progress::SetByPillSequence, true};

    case PanelTransitionTrigger::CompactPillDismissed:
        if (!PanelStates::isCompactTaskPill(from) || !c.generationCurrent)
            return std::nullopt;
        return PanelTransition{PanelState::Collapsed, std::nullopt, Progress::SetByPillSequence, false};

    case PanelTransitionTrigger::HardCollapseOffActiveSpace:
        if (!PanelMotionGuard::shouldHardCollapseForSpaceChange(from, c.isOnActiveSpace))
            return std::nullopt;
        // Takes a generation so that growth or teardown steps still pending cannot act on the
        // collapsed island.
        return PanelTransition{PanelState::Collapsed, IslandMotionPhase::Seed, Progress::Zero, true};

    case PanelTransitionTrigger::DismissReminderForPermissionsFlow:
        // The payload alone is enough: a state of Expanded with a reminder still held also
        // collapses.
        if (from == PanelState::TaskReminder || c.hasReminderPayload)
            return PanelTransition{PanelState::Collapsed, IslandMotionPhase::Seed, Progress::Zero, false};
        if (from == PanelState::QuickTaskSuccess)
            return PanelTransition{PanelState::Collapsed, std::nullopt, Progress::Unchanged, false};
        return std::nullopt;
    }
    return std::nullopt;
}
