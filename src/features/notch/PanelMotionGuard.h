#pragma once

#include "IslandMotionPhase.h"
#include "PanelState.h"

#include <QtGlobal>
#include <initializer_list>

// The pure predicates every panel-controller operation consults before it changes anything.
// Callers pass the live values: the window's visibility, the model's state and whether the window
// is on the current virtual desktop.
struct PanelMotionGuard {
    // ApproachGlow or Teasing.
    static bool isPassiveTeaserState(PanelState state);
    // Visible and showing a pill, the open island or a dismissal: there is a panel frame to hover.
    static bool activePanelFrameAvailable(bool panelVisible, PanelState state);
    static bool isVisibleForInteraction(bool panelVisible, PanelState state, bool isOnActiveSpace);
    // Visible on the current desktop as a pill or the open island (a dismissal does not count, so
    // a toggle during a dismissal presents again).
    static bool isExpandedOrVisible(bool panelVisible, PanelState state, bool isOnActiveSpace);
    static bool shouldIgnoreRedundantHoverPresentation(bool panelVisible, PanelState state, bool isOnActiveSpace);
    // Left behind on another desktop while showing something.
    static bool shouldHardCollapseForSpaceChange(PanelState state, bool isOnActiveSpace);
    static bool allowsPassiveTeaserTransition(bool panelVisible, PanelState state, bool isOnActiveSpace);
    static bool keepsExpandedOuterFrame(bool panelVisible, PanelState state);
    // Every presentation request leads to Expanding, whatever the state before.
    static PanelState presentationState(PanelState previous);
    // An asynchronous motion step may run: its generation is still current, the window is shown
    // and the state is one the step was written for.
    static bool canApplyMotionStep(qint64 currentGeneration, qint64 expectedGeneration, bool panelVisible,
                                   PanelState state, std::initializer_list<PanelState> allowedStates);
    // The dismissal teardown may run (visibility is not consulted: the window may already be gone).
    static bool shouldFinalizeDismissTeardown(qint64 currentGeneration, qint64 expectedGeneration, PanelState state);
    // After the order-out, the frame may be reset only when the shell is fully transparent.
    static bool canResetFrameAfterOrderOut(bool panelVisible, PanelState state, IslandMotionPhase motionPhase,
                                           double shellOpacity);
};
