/*
 * Puts one of two task pills in the panel window, grows it and later takes it back to the
 * collapsed state. Both show methods take a new motion generation, clear the rest of the panel,
 * fill the model and go on to showCompactPill, which picks one of two growth paths.
 * dismissCompactTaskPill makes the same choice for the way back, and its timed paths end in
 * finishCompactPillDismissal. The steps are chained through the host and share the panel model, so
 * each delayed link checks the generation and the pill's state again before it changes anything.
 */
#include "CompactTaskPills.h"

#include "CompactTaskPillNotchPolicy.h"

#include "IslandValueAnimator.h"
#include "NotchMetricsSettings.h"
#include "NotchPanelModel.h"
#include "NotchPanelNeighbours.h"
#include "PanelCommandSession.h"
#include "PanelHost.h"
#include "PanelPlacement.h"
#include "TaskReminderMotionPolicy.h"
#include "platform/PanelWindow.h"
#include "utilities/Logger.h"

#include <algorithm>

namespace {
// Built on first use and shared by the functions below.
const Logger& log()
{
    static const Logger logger("CompactTaskPills");
    return logger;
}
} // namespace

// The collaborators are kept by reference, the settings and scheduler inside the dependencies
// included, so they must outlive this object. Hooks set on the neighbours after construction are
// still seen, while regressionEnabled is copied here and does not follow later changes.
CompactTaskPills::CompactTaskPills(Dependencies dependencies, PanelHost& host, PanelPlacement& placement,
                                   PanelCommandSession& commandSession, const NotchPanelNeighbours& neighbours,
                                   QObject* parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_host(host)
    , m_placement(placement)
    , m_commandSession(commandSession)
    , m_neighbours(neighbours)
{
}

// A pill that is already showing refuses a reminder too, since neither pill state is listed.
// presentTaskReminder does not make this check itself.
bool CompactTaskPills::allowsReminder(PanelState state)
{
    switch (state) {
    case PanelState::Collapsed:
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        return true;
    default:
        return false;
    }
}

double CompactTaskPills::steppedContractionStepTime(const IslandMotionProfile& profile)
{
    // Cut to whole milliseconds, then divided as integers: 0.46 s gives 460 / 24 = 19 ms, so the
    // 24 steps take 456 ms. The floor of 8 ms takes over for contractions shorter than 192 ms.
    const int wholeMilliseconds = int(morphContractionTime(profile) * 1000.0);
    return std::max(wholeMilliseconds / steppedContractionSteps, 8) / 1000.0;
}

void CompactTaskPills::showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation)
{
    // The new generation comes first, so steps still waiting for an earlier pill no longer match
    // when they come due.
    const qint64 generation = m_host.nextMotionGeneration();
    m_host.cancelPendingSteps();
    if (m_neighbours.closeCreateComposerForPanelDismiss)
        m_neighbours.closeCreateComposerForPanelDismiss();
    if (m_neighbours.stopCameraMirror)
        m_neighbours.stopCameraMirror();
    m_commandSession.hideCommandStrip(true);
    NotchPanelModel& model = m_host.panelModel();
    model.setIsPinnedOpen(false);
    model.setQuickTaskSuccess(presentation);
    m_host.configureFocusMode(false);
    if (const auto geometry = m_placement.presentationGeometry()) {
        showCompactPill(PanelState::QuickTaskSuccess,
                        NotchPresentationMetrics::makeQuickTaskSuccess(*geometry, NotchMetricsSettings::from(m_deps.settings),
                                                                       presentation.title),
                        generation);
    } else {
        // No screen: the pill shows where the window was.
        log().warning(QStringLiteral("No screen for the quick-add confirmation; it keeps the last frame"));
        // The model's previous metrics stand in, so their hasHardwareNotch also decides how this
        // pill grows.
        showCompactPill(PanelState::QuickTaskSuccess, model.metrics(), generation);
    }
    // The profile is captured with the timer, so the closing uses the one that applied at showing
    // time. The 2.35 s include the growth: on a notched screen without reduced motion, 0.032 +
    // 0.64 s pass before the pill is Expanded, which leaves it about 1.68 s.
    const IslandMotionProfile profile = m_host.currentMotionProfile();
    m_quickTaskSuccessDismissalTask =
        PanelWait::sleep(m_deps.scheduler, quickTaskSuccessDuration, this, PanelWait::Kind::RunStepOnCancel,
                         [this, generation, profile] {
                             // Only this showing of the pill: a newer pill or presentation has
                             // another generation.
                             if (m_host.canApplyMotionStep(generation, {PanelState::QuickTaskSuccess}))
                                 dismissCompactTaskPill(PanelState::QuickTaskSuccess, false, generation, profile);
                         });
}

// Takes the same course as the confirmation with two differences: the create composer is not
// closed, and no closing timer is set, so the pill stays until it is dismissed or replaced.
void CompactTaskPills::presentTaskReminder(const QuickTaskReminderPresentation& reminder)
{
    const qint64 generation = m_host.nextMotionGeneration();
    m_host.cancelPendingSteps();
    if (m_neighbours.stopCameraMirror)
        m_neighbours.stopCameraMirror();
    m_commandSession.hideCommandStrip(true);
    NotchPanelModel& model = m_host.panelModel();
    model.setIsPinnedOpen(false);
    model.setTaskReminder(reminder);
    m_host.configureFocusMode(false);
    if (const auto geometry = m_placement.presentationGeometry()) {
        showCompactPill(PanelState::TaskReminder,
                        NotchPresentationMetrics::makeTaskReminder(*geometry, NotchMetricsSettings::from(m_deps.settings),
                                                                   reminder.title, reminder.dueLabel),
                        generation);
    } else {
        log().warning(QStringLiteral("No screen for the task reminder; it keeps the last frame"));
        showCompactPill(PanelState::TaskReminder, model.metrics(), generation);
    }
}

void CompactTaskPills::showCompactPill(PanelState pillState, const NotchPresentationMetrics& metrics, qint64 generation)
{
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    window.setIgnoresMouseEvents(false);
    // Metrics and window frame are in place before the state changes, so the new pill is not laid
    // out with the size of the previous presentation.
    model.setMetrics(metrics);
    m_placement.applyPanelFrame(metrics.windowFrame);
    m_host.publishRegressionSnapshot();
    window.setAlpha(1);
    const IslandMotionProfile profile = m_host.currentMotionProfile();
    const bool morphs = CompactTaskPillNotchPolicy::usesMorphShell(pillState, metrics.hasHardwareNotch);
    if (morphs) {
        model.setMotionPhase(IslandMotionPhase::Bloom);
        // The progress goes to 0 before the state names the pill; a value of 1 left from an
        // earlier showing would otherwise present it at full size first.
        m_host.growthAnimator().set(0);
        model.setState(pillState);
        // The window comes up at the seed's size before the growth starts.
        window.joinActiveSpace();
        window.orderFront();
        window.flushFrame();
        m_host.publishRegressionSnapshot();
        m_host.scheduleMotionStep(morphGrowthDelay,
                                  [this, pillState, generation, profile] { runMorphGrowth(pillState, generation, profile); });
    } else {
        window.joinActiveSpace();
        window.orderFront();
        m_host.growthAnimator().set(0);
        // Seed has to be set before the state and Bloom after it: the pill then starts out closed,
        // and the change of phase gives the views something to animate.
        model.setMotionPhase(IslandMotionPhase::Seed);
        model.setState(pillState);
        // The view animates the opening of the shell as the phase turns to bloom.
        model.setMotionPhase(IslandMotionPhase::Bloom);
        window.flushFrame();
        // A profile delay of 0.04 s is kept, one of 0.2 s is cut to 0.055 s.
        const double revealDelay =
            IslandMotionProfile::wholeMilliseconds(std::min(profile.contentRevealDelay, phaseGrowthRevealCap));
        m_host.scheduleMotionStep(revealDelay,
                                  [this, pillState, generation, profile] { runPhaseGrowth(pillState, generation, profile); });
    }
}

// Starts the animation towards 1, then waits a fixed 0.64 s, or 0.36 s with reduced motion,
// instead of asking the animator whether it has finished.
void CompactTaskPills::runMorphGrowth(PanelState pillState, qint64 generation, const IslandMotionProfile& profile)
{
    if (!m_host.canApplyMotionStep(generation, {pillState}))
        return;
    m_host.growthAnimator().animate(1, TaskReminderMotionPolicy::presentAnimation(profile.reduceMotion));
    m_host.scheduleMotionStep(morphGrowthSettleWait(profile.reduceMotion), [this, pillState, generation] {
        if (!m_host.canApplyMotionStep(generation, {pillState}))
            return;
        // Pins the progress at its end value, wherever the animation stands, before the phase says
        // that the growth is done.
        m_host.growthAnimator().set(1);
        m_host.panelModel().setMotionPhase(IslandMotionPhase::Expanded);
        m_host.publishRegressionSnapshot();
    });
}

// The phases run Bloom, Settle, Expanded, the last one at most 0.055 + 0.18 = 0.235 s after the
// pill is shown. The growth progress stays at 0, as this path does not use it.
void CompactTaskPills::runPhaseGrowth(PanelState pillState, qint64 generation, const IslandMotionProfile& profile)
{
    Q_UNUSED(profile); // the views animate the phases with the profile read at each change
    if (!m_host.canApplyMotionStep(generation, {pillState}))
        return;
    m_host.panelModel().setMotionPhase(IslandMotionPhase::Settle);
    m_host.scheduleMotionStep(phaseGrowthSettleWait, [this, pillState, generation] {
        if (!m_host.canApplyMotionStep(generation, {pillState}))
            return;
        m_host.panelModel().setMotionPhase(IslandMotionPhase::Expanded);
        m_host.publishRegressionSnapshot();
    });
}

// Works with the generation it is given instead of taking a new one. The caller must pass the
// current one; with an older one the contraction would begin, but the later steps would stop at
// their checks and leave the window up.
void CompactTaskPills::dismissCompactTaskPill(PanelState pillState, bool suppressReminder, qint64 generation,
                                              const IslandMotionProfile& profile)
{
    NotchPanelModel& model = m_host.panelModel();
    if (model.state() != pillState)
        return;
    // Put off first; a task deleted meanwhile is skipped by the hook.
    if (suppressReminder && model.taskReminder() && m_neighbours.deferReminder)
        m_neighbours.deferReminder(model.taskReminder()->taskID);
    // Growth steps still queued could otherwise set Settle or Expanded in the middle of the
    // contraction, because the pill's state, and after its own timer its generation too, is
    // unchanged.
    m_host.cancelMotionSteps();
    m_host.cancelDismissalSteps();
    if (CompactTaskPillNotchPolicy::usesMorphShell(pillState, model.metrics().hasHardwareNotch)) {
        model.setMotionPhase(IslandMotionPhase::Contract);
        // A pill dismissed while still growing jumps to full progress, so the animated and the
        // stepped contraction both start from 1.
        m_host.growthAnimator().set(1);
        m_host.publishRegressionSnapshot(1.0);
        if (m_deps.regressionEnabled) {
            runSteppedContraction(pillState, generation, profile, 1);
            return;
        }
        m_host.growthAnimator().animate(0, TaskReminderMotionPolicy::dismissAnimation(profile.reduceMotion));
        // The window is taken away by this timer, not by the end of the animation: after 460 ms,
        // or after the profile's dismissDuration with reduced motion.
        m_host.scheduleDismissalStep(IslandMotionProfile::wholeMilliseconds(morphContractionTime(profile)),
                                     [this, pillState, generation] { finishCompactPillDismissal(pillState, generation); });
        return;
    }
    // The pill without a notch contracts, then fades (the views animate both phases).
    model.setMotionPhase(IslandMotionPhase::Contract);
    // Contract gets 0.095 s and FadeOut another 0.12 s, so the pill is gone after about 0.215 s.
    // The second wait is scheduled only once the first has passed its check.
    m_host.scheduleDismissalStep(fadeDelay, [this, pillState, generation] {
        if (!m_host.canApplyMotionStep(generation, {pillState}))
            return;
        m_host.panelModel().setMotionPhase(IslandMotionPhase::FadeOut);
        m_host.scheduleDismissalStep(fadeFinishWait,
                                     [this, pillState, generation] { finishCompactPillDismissal(pillState, generation); });
    });
}

// Calls itself through the scheduler, counting from 1: step 1 sets the progress to 23/24, about
// 0.958, step 12 to 0.5 and step 24 to 0. Step 25 falls through to the end, which publishes 0 once
// more and waits 0.08 s before the window goes.
void CompactTaskPills::runSteppedContraction(PanelState pillState, qint64 generation, const IslandMotionProfile& profile,
                                             int step)
{
    if (step <= steppedContractionSteps) {
        if (m_host.motionGeneration() != generation || m_host.panelModel().state() != pillState)
            return;
        const double progress = std::max(1.0 - double(step) / steppedContractionSteps, 0.0);
        m_host.growthAnimator().set(progress);
        m_host.publishRegressionSnapshot(progress);
        m_host.scheduleDismissalStep(steppedContractionStepTime(profile), [this, pillState, generation, profile, step] {
            runSteppedContraction(pillState, generation, profile, step + 1);
        });
        return;
    }
    if (!m_host.canApplyMotionStep(generation, {pillState}))
        return;
    m_host.growthAnimator().set(0);
    m_host.publishRegressionSnapshot(0.0);
    m_host.scheduleDismissalStep(steppedContractionFinalWait,
                                 [this, pillState, generation] { finishCompactPillDismissal(pillState, generation); });
}

void CompactTaskPills::finishCompactPillDismissal(PanelState pillState, qint64 generation)
{
    // A newer presentation may own the window and the model by now; without this check the end of
    // the old pill would hide it.
    if (!m_host.canApplyMotionStep(generation, {pillState}))
        return;
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    // Hidden before its content is cleared, so no emptied pill is seen. The alpha is then put back
    // to 1 out of sight, ready for the next showing.
    window.orderOut();
    window.setAlpha(1);
    window.setIgnoresMouseEvents(false);
    // Clears only the content of the pill that has ended.
    if (pillState == PanelState::QuickTaskSuccess)
        model.setQuickTaskSuccess(std::nullopt);
    else
        model.setTaskReminder(std::nullopt);
    model.setMotionPhase(IslandMotionPhase::Seed);
    m_host.growthAnimator().set(0);
    model.setState(PanelState::Collapsed);
    m_host.cancelDismissalSteps();
    m_placement.positionPanel(false);
    const bool wasReminder = pillState == PanelState::TaskReminder;
    // Emitted once the model is collapsed and the hidden window is back in position, so directly
    // connected slots find the panel at rest.
    emit pillDismissed(wasReminder);
    // After either pill: a snapshot must not go on showing a pill that is gone.
    m_host.publishRegressionSnapshot();
}

// Does in one go what a dismissal spreads over timed steps, without deferring the reminder or
// emitting pillDismissed. A confirmation timer still waiting has no effect later, since
// dismissCompactTaskPill returns once the state is no longer QuickTaskSuccess.
void CompactTaskPills::dismissPresentedTaskReminderForPermissionsFlow()
{
    m_host.cancelMotionSteps();
    m_host.cancelDismissalSteps();
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    const PanelState state = model.state();
    // A reminder still held by the model is enough, even when the state names something else; the
    // panel is then collapsed and hidden from that state too.
    if (state == PanelState::TaskReminder || model.taskReminder()) {
        model.setTaskReminder(std::nullopt);
        model.setQuickTaskSuccess(std::nullopt);
        m_host.growthAnimator().set(0);
        model.setMotionPhase(IslandMotionPhase::Seed);
        model.setState(PanelState::Collapsed);
        window.orderOut();
        window.setAlpha(1);
        m_host.publishRegressionSnapshot();
    } else if (state == PanelState::QuickTaskSuccess) {
        model.setQuickTaskSuccess(std::nullopt);
        m_host.growthAnimator().set(0);
        model.setMotionPhase(IslandMotionPhase::Seed);
        model.setState(PanelState::Collapsed);
        // The window goes too: left shown, it would draw nothing and still take clicks.
        window.orderOut();
        window.setAlpha(1);
        m_host.publishRegressionSnapshot();
    }
}
