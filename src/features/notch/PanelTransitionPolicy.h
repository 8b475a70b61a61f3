#pragma once

#include "IslandMotionPhase.h"
#include "PanelPresentationReason.h"
#include "PanelState.h"

#include <optional>

// Everything that may move the island's state, and what it needs to be true to do so.
enum class PanelTransitionTrigger {
    ShowTeaser,                        // the pointer approaches the island's place
    TeaserHideFinished,                // the teaser's fade-out ended (teaser counter unchanged)
    Present,                           // hover, shortcut, menu, command: open the island
    LaunchGrowthFinished,              // the growth animation completed
    Dismiss,                           // hover exit, outside click, shortcut, Escape, ...
    DismissTeardown,                   // the dismissal's delayed teardown
    ShowQuickTaskSuccess,              // quick add created a task
    PresentTaskReminder,               // a reminder fell due
    CompactPillDismissed,              // a pill's timeout, completion or snooze ran to its end
    HardCollapseOffActiveSpace,        // the island was left behind on another desktop
    DismissReminderForPermissionsFlow, // a system permission prompt is about to appear
};

// The live values a transition depends on. Defaults describe an idle, visible-on-this-desktop
// window with a screen, a current generation and an explicit request.
struct PanelTransitionContext {
    bool panelVisible = true;
    bool isOnActiveSpace = true;
    PanelPresentationReason reason = PanelPresentationReason::Explicit;
    bool isPinnedOpen = false;
    bool screenAvailable = true;
    // For steps that run later: the generation they were given is still the current one.
    bool generationCurrent = true;
    // A reminder payload is held even though the state is no longer TaskReminder.
    bool hasReminderPayload = false;

    bool operator==(const PanelTransitionContext&) const = default;
};

// What a transition does to the model.
struct PanelTransition {
    enum class Progress {
        Unchanged,
        Zero,                 // set to 0 without animation
        ZeroThenAnimateToOne, // set to 0 without animation, then grown to 1
        One,                  // set to 1 without animation
        AnimateToZero,        // shrunk to 0, one event-loop turn later
        SetByPillSequence,    // the pill's own motion owns it
    };

    PanelState to = PanelState::Collapsed;
    // None: left as it is, or set by the pill sequence.
    std::optional<IslandMotionPhase> phase;
    Progress progress = Progress::Unchanged;
    // The operation takes a new motion generation, voiding every older pending step.
    bool takesMotionGeneration = false;

    bool operator==(const PanelTransition&) const = default;
};

// The island's transition table. No answer means the trigger is ignored in that state.
struct PanelTransitionPolicy {
    static std::optional<PanelTransition> transition(PanelState from, PanelTransitionTrigger trigger,
                                                     const PanelTransitionContext& context);
};
