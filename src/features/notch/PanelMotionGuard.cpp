/*
 * Answers questions about the island from the arguments alone and keeps no state, so the same
 * inputs give the same answer. Wider tests build on narrower ones: the interaction test adds the
 * desktop to the frame test, and the hover test is the expanded test under another name. The
 * checks for asynchronous work compare generation numbers first, so a step queued under an older
 * generation is refused.
 */
#include "PanelMotionGuard.h"

#include <algorithm>

bool PanelMotionGuard::isPassiveTeaserState(PanelState state)
{
    return state == PanelState::ApproachGlow || state == PanelState::Teasing;
}

bool PanelMotionGuard::activePanelFrameAvailable(bool panelVisible, PanelState state)
{
    if (!panelVisible)
        return false;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a state is added. A value not listed falls to the last return and counts as having
    // no frame.
    switch (state) {
    case PanelState::QuickTaskSuccess:
    case PanelState::TaskReminder:
    case PanelState::Expanding:
    case PanelState::Expanded:
    case PanelState::Dismissing:
        return true;
    case PanelState::Collapsed:
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        return false;
    }
    return false;
}

bool PanelMotionGuard::isVisibleForInteraction(bool panelVisible, PanelState state, bool isOnActiveSpace)
{
    // Still true during a dismissal on the current desktop, when isExpandedOrVisible is already
    // false.
    return activePanelFrameAvailable(panelVisible, state) && isOnActiveSpace;
}

bool PanelMotionGuard::isExpandedOrVisible(bool panelVisible, PanelState state, bool isOnActiveSpace)
{
    if (!panelVisible || !isOnActiveSpace)
        return false;
    return state == PanelState::QuickTaskSuccess || state == PanelState::TaskReminder
           || state == PanelState::Expanding || state == PanelState::Expanded;
}

bool PanelMotionGuard::shouldIgnoreRedundantHoverPresentation(bool panelVisible, PanelState state,
                                                              bool isOnActiveSpace)
{
    return isExpandedOrVisible(panelVisible, state, isOnActiveSpace);
}

bool PanelMotionGuard::shouldHardCollapseForSpaceChange(PanelState state, bool isOnActiveSpace)
{
    return !isOnActiveSpace && state != PanelState::Collapsed;
}

bool PanelMotionGuard::allowsPassiveTeaserTransition(bool panelVisible, PanelState state, bool isOnActiveSpace)
{
    // A teaser is refused only when the window is visible on the current desktop in a state that
    // is no teaser; Collapsed counts as such a state.
    return !isOnActiveSpace || !panelVisible || isPassiveTeaserState(state);
}

bool PanelMotionGuard::keepsExpandedOuterFrame(bool panelVisible, PanelState state)
{
    return panelVisible
           && (state == PanelState::Expanding || state == PanelState::Expanded || state == PanelState::Dismissing);
}

PanelState PanelMotionGuard::presentationState(PanelState)
{
    return PanelState::Expanding;
}

bool PanelMotionGuard::canApplyMotionStep(qint64 currentGeneration, qint64 expectedGeneration, bool panelVisible,
                                          PanelState state, std::initializer_list<PanelState> allowedStates)
{
    // A step expecting generation 4 is refused once the current one is 5, even if the state
    // matches. An empty list allows no state.
    return currentGeneration == expectedGeneration && panelVisible
           && std::find(allowedStates.begin(), allowedStates.end(), state) != allowedStates.end();
}

bool PanelMotionGuard::shouldFinalizeDismissTeardown(qint64 currentGeneration, qint64 expectedGeneration,
                                                     PanelState state)
{
    return currentGeneration == expectedGeneration && state == PanelState::Dismissing;
}

bool PanelMotionGuard::canResetFrameAfterOrderOut(bool panelVisible, PanelState state, IslandMotionPhase motionPhase,
                                                  double shellOpacity)
{
    // The comparison is exact: an opacity of 0.001 still refuses the reset. The state must still
    // be Dismissing, so ask before moving it on.
    return !panelVisible && state == PanelState::Dismissing && motionPhase == IslandMotionPhase::FadeOut
           && shellOpacity == 0.0;
}
