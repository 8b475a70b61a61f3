#pragma once

#include "IslandMotionProfile.h"
#include "PanelState.h"
#include "platform/ScreenRect.h"

#include <functional>
#include <initializer_list>
#include <optional>

class IslandValueAnimator;
class NotchPanelModel;
class PanelWindow;

// What the island's parts (placement, pills, teaser, focus hand-back, outside interaction,
// command session) ask of the panel's state machine: the shared model and window, the motion
// generations and the two pending motion steps, the growth progress, focus mode and the
// regression snapshot. The panel controller implements it; the parts never see the controller.
// Requests that change the panel's state (present, dismiss) go up as the parts' signals.
class PanelHost {
public:
    // The island's observable view state and its window.
    virtual NotchPanelModel& panelModel() const = 0;
    virtual PanelWindow& panelWindow() const = 0;

    // --- Motion ---------------------------------------------------------------------------------
    virtual IslandMotionProfile currentMotionProfile() const = 0;
    // Takes a new generation: every step scheduled under an older one finds itself void.
    virtual qint64 nextMotionGeneration() = 0;
    virtual qint64 motionGeneration() const = 0;
    virtual bool canApplyMotionStep(qint64 generation, std::initializer_list<PanelState> allowedStates) const = 0;
    // The growth progress (launchMorphProgress).
    virtual IslandValueAnimator& growthAnimator() = 0;
    // The one pending motion step and the one pending dismissal step: scheduling replaces the
    // pending one; a newer presentation or dismissal cancels both.
    virtual void scheduleMotionStep(double seconds, std::function<void()> step) = 0;
    virtual void scheduleDismissalStep(double seconds, std::function<void()> step) = 0;
    virtual void cancelMotionSteps() = 0;
    virtual void cancelDismissalSteps() = 0;
    // Cancels every step an earlier presentation or dismissal left pending, as a new
    // presentation does (the quick-add capture included).
    virtual void cancelPendingSteps() = 0;

    // --- Interaction ----------------------------------------------------------------------------
    // Shown, on this desktop and in a state that takes clicks and keys.
    virtual bool isVisibleForInteraction() const = 0;
    // The window's frame while the island is growing, open, shrinking or shows a pill.
    virtual std::optional<ScreenRect> activePanelFrame() const = 0;
    // Focused: the window may take keyboard focus (command mode).
    virtual void configureFocusMode(bool focused) = 0;

    // Writes the regression channel's snapshot (nothing outside that channel); the argument
    // overrides the growth progress it records.
    virtual void publishRegressionSnapshot(std::optional<double> progressOverride = std::nullopt) = 0;

protected:
    virtual ~PanelHost() = default;
};
