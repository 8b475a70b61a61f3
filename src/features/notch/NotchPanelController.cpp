/*
 * Takes the island's window from collapsed through growth to open and back, and hosts the compact
 * task pills. Requests arrive through present, dismiss, toggle and the shortcut actions; they
 * change the shared model and window at once and leave the rest to scheduled steps. Each step
 * carries the motion generation it was made for and does nothing once a newer one exists.
 * Placement, teaser, pills, quick add, key handling and outside clicks live in helpers that call
 * back into this controller. Other features are reached through optional hooks in neighbours.
 */
#include "NotchPanelController.h"

#include "features/tasks/QuickTaskComposerViewlessAction.h"
#include "features/tasks/QuickTaskStore.h"

#include "NotchGrowthCurve.h"
#include "PanelMotionGuard.h"
#include "core/SettingsStore.h"
#include "features/clipboard/store/ClipboardCardClickAction.h"
#include "platform/ActiveWindowTracker.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"
#include "platform/PointerSource.h"
#include "platform/ReduceMotionSetting.h"
#include "utilities/Logger.h"

#include <QPointer>

namespace {
const Logger& log()
{
    static const Logger logger("NotchPanelController");
    return logger;
}

// An unset hook is skipped, so the controller also works without the feature behind it. The
// arguments are still evaluated at the call.
template<typename F, typename... Args>
void callHook(const std::function<F>& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}
} // namespace

// The progress animator holds no progress of its own here: it reads and writes the model's launch
// progress through the two callbacks, so the views and the controller see the same value.
NotchPanelController::NotchPanelController(Dependencies dependencies, std::unique_ptr<PanelWindow> window,
                                           QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_window(std::move(window))
    , m_model(new NotchPanelModel(this))
    , m_progressAnimator(
          m_deps.clock, m_deps.scheduler, this, [this] { return m_model->launchMorphProgress(); },
          [this](double value) { m_model->setLaunchMorphProgress(value); }, [this] { return m_window->isDisplaying(); })
    , m_placement({m_deps.settings, m_deps.screens, m_deps.pointer, m_deps.regressionEnabled, m_deps.externalTopInset},
                  *this, this)
    , m_focusHandBack(m_deps.focus, m_deps.scheduler, this)
    , m_commandSession({m_deps.settings, m_deps.clock, m_deps.scheduler}, *this, neighbours, this)
    , m_quickAdd({m_deps.settings, m_deps.clock, m_deps.scheduler, m_deps.reduceMotion, {}}, *this,
                 *this, neighbours, this)
    , m_teaser({m_deps.settings, m_deps.clock, m_deps.scheduler, m_deps.pointer, m_deps.hoverMonitor,
                m_deps.regressionEnabled},
               *this, m_placement, this)
    , m_pills({m_deps.settings, m_deps.scheduler, m_deps.regressionEnabled}, *this, m_placement, m_commandSession, neighbours, this)
    , m_outsideInteraction({m_deps.settings, m_deps.pointer, m_deps.focus}, *this, m_focusHandBack, m_teaser,
                           m_quickAdd, this)
    , m_keyChain({m_deps.settings, m_deps.clock, m_deps.scheduler}, *this, *m_window, neighbours, this)
{
    Q_ASSERT(m_window);
    m_keyChain.install();
    connect(m_window.get(), &PanelWindow::mouseDownInside, this, &NotchPanelController::enterCommandModeFromClick);
    connect(m_window.get(), &PanelWindow::activeSpaceChanged, this,
            &NotchPanelController::collapseOrphanedPanelIfNeededForActiveSpaceChange);
    connect(&m_placement, &PanelPlacement::shellShapeChanged, this, &NotchPanelController::shellShapeChanged);
    connect(&m_commandSession, &PanelCommandSession::settingsSectionRequested, this,
            &NotchPanelController::settingsSectionRequested);
    connect(&m_teaser, &PanelTeaser::hoverDismissalRequested, this,
            [this] { dismiss(PanelPresentationReason::Hover); });
    // The pill helper runs its own closing, so the cleanup shared with the full panel happens when
    // it reports back.
    connect(&m_pills, &CompactTaskPills::pillDismissed, this, [this](bool wasReminder) {
        finalizePanelDismissCleanup();
        // Only a reminder pill leaves room for the next due reminder.
        if (wasReminder)
            requestReminderEvaluation();
    });
    // The user has just turned to something else, so the focus is left there; restoring the
    // earlier application would take it away again.
    connect(&m_outsideInteraction, &PanelOutsideInteraction::dismissalRequested, this,
            [this] { dismissExplicitly(PanelDismissalContext::KeepCurrentFocus); });
    // Gives the window its collapsed frame before anything is presented.
    positionPanel(false);
}

NotchPanelController::~NotchPanelController()
{
    // The window goes first: its signals must not reach a half-destroyed controller.
    m_window->disconnect(this);
    m_keyChain.remove();
}

// --- Generations and guards ------------------------------------------------------------------------

IslandMotionProfile NotchPanelController::currentMotionProfile() const
{
    // Without a reduce-motion setting, motion counts as not reduced.
    return IslandMotionProfile::make(m_deps.reduceMotion && m_deps.reduceMotion->isReduceMotionEnabled());
}

// Delayed steps ask this before they touch the model. The guard compares the generation a step was
// scheduled with against the current one and gets the states in which that step makes sense.
bool NotchPanelController::canApplyMotionStep(qint64 generation, std::initializer_list<PanelState> allowedStates) const
{
    return PanelMotionGuard::canApplyMotionStep(m_motionGeneration.current(), generation, panelVisible(),
                                                m_model->state(), allowedStates);
}

bool NotchPanelController::panelVisible() const
{
    return m_window->isVisible();
}

bool NotchPanelController::onActiveSpace() const
{
    return m_window->isOnActiveSpace();
}

// --- Screens and frames --------------------------------------------------------------------------

std::optional<ScreenDescription> NotchPanelController::presentationScreen(
    std::optional<PanelPresentationReason> reason) const
{
    return m_placement.presentationScreen(reason);
}

std::optional<NotchPresentationMetrics> NotchPanelController::makeMetrics(
    bool expanded, std::optional<PanelPresentationReason> reason) const
{
    return m_placement.makeMetrics(expanded, reason);
}

void NotchPanelController::positionPanel(bool expanded)
{
    m_placement.positionPanel(expanded);
}

// Keeps the model's command-mode flag and the window's willingness to take focus in step. It does
// not ask for the keyboard; promotePanelToKeyWindow does that and has to follow.
void NotchPanelController::configureFocusMode(bool focused)
{
    m_model->setIsCommandModeActive(focused);
    m_window->setAcceptsFocus(focused);
}

// --- Presentation -----------------------------------------------------------------------------------

void NotchPanelController::present(PanelPresentationReason reason, bool preservingQuickAddCapture)
{
    // Only a hover can be redundant. An explicit request over an island that is already open goes
    // on, since it also pins the island and takes the keyboard.
    if (reason == PanelPresentationReason::Hover
        && PanelMotionGuard::shouldIgnoreRedundantHoverPresentation(panelVisible(), m_model->state(), onActiveSpace())) {
        // The pointer has come to the pill on screen: its leaving may close this pill now.
        if (PanelStates::isCompactTaskPill(m_model->state()))
            m_pillReachedByHoverGeneration = m_motionGeneration.current();
        return;
    }
    // Taken before anything is cancelled, so a step of the previous launch or dismissal that still
    // gets to run fails its generation check.
    const qint64 generation = nextMotionGeneration();
    cancelTasksForPresentation(preservingQuickAddCapture);
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    // A hover does not clear a pin that is already set. While the pin holds, dismiss ignores
    // requests made for the hover reason.
    if (reason == PanelPresentationReason::Explicit)
        m_model->setIsPinnedOpen(true);
    // Must happen before the window is activated further down; afterwards the application that had
    // the focus could no longer be told from the island.
    m_focusHandBack.capturePreviousApplication();
    // Command mode follows the reason: a deliberate opening takes the keyboard, a hover leaves it
    // with the application the user is in (a click inside takes it later).
    const bool focused = reason == PanelPresentationReason::Explicit;
    configureFocusMode(focused);
    // prepareForSystemPermissionFlow can leave the window deaf to the mouse, so each presentation
    // turns the events on again.
    m_window->setIgnoresMouseEvents(false);
    m_window->setAlpha(1);

    const auto metrics = makeMetrics(true, reason);
    if (!metrics) {
        log().warning(QStringLiteral("No screen to present the island on"));
        return;
    }
    const IslandMotionProfile profile = currentMotionProfile();
    m_teaser.cancelPendingHide(true);
    m_model->resetLiveLaunchSession();
    m_teaser.resetOpacity();

    // The window gets its launch frame once, before the shape grows inside it. The launch steps
    // then animate only the progress and do not resize the window.
    m_placement.applyPanelFrame(metrics->externalLaunchHostWindowFrame());
    publishRegressionSnapshot();

    // The previous mode is recorded only on a fresh opening. For an island already open or
    // growing, this would overwrite the mode to go back to with the current one.
    const PanelState state = m_model->state();
    if (state != PanelState::Expanding && state != PanelState::Expanded)
        m_model->setPreviousContentMode(m_model->contentMode());
    m_model->setMetrics(*metrics);
    m_model->setMotionPhase(IslandMotionPhase::Bloom);
    // Reset before the window is ordered front, so the first frame shown starts from the notch and
    // not from progress left by an earlier run.
    m_progressAnimator.set(0);
    m_model->setState(PanelMotionGuard::presentationState(state));

    // The window joins the space the user is on before it is shown, and is shown before it asks
    // for the keyboard.
    m_window->joinActiveSpace();
    m_window->orderFront();
    if (focused)
        promotePanelToKeyWindow(true);
    m_window->flushFrame();
    syncMediaForExpandedPanel();
    publishRegressionSnapshot();

    // The growth starts from the scheduler, after this call has returned and the first frame has
    // been flushed. The token is copied now so that a later cancelMotionTask can be recognised.
    const quint64 token = m_motionToken;
    scheduleMotionStep(0, [this, generation, profile, token] { runLaunchGrowthSequence(generation, profile, token); });
}

// Cancelling the two tasks does not take back a completion already handed to the progress
// animator. Raising the token does: the completion compares its copy and returns.
void NotchPanelController::cancelMotionTask()
{
    m_motionTask.cancel();
    m_motionFallback.cancel();
    ++m_motionToken;
}

void NotchPanelController::scheduleMotionStep(double seconds, std::function<void()> step)
{
    m_motionTask = m_deps.scheduler.after(seconds, this, std::move(step));
}

// Dismissal has a task handle of its own, so cancelMotionTask can stop a launch without touching a
// pending teardown.
void NotchPanelController::scheduleDismissalStep(double seconds, std::function<void()> step)
{
    m_dismissalTask = m_deps.scheduler.after(seconds, this, std::move(step));
}

// Clears whatever could disturb the new presentation, above all the teardown timer of a dismissal
// still running, which would hide the window again. Quick add passes true when it opens the island
// itself, so its capture survives.
void NotchPanelController::cancelTasksForPresentation(bool preservingQuickAddCapture)
{
    cancelMotionTask();
    if (!preservingQuickAddCapture)
        m_quickAdd.cancelQuickAddCapture();
    m_dismissalTask.cancel();
    // dismiss sets this flag and the teardown clears it. With the teardown cancelled just above,
    // it has to be cleared here.
    callHook(neighbours.setTasksPanelDismissing, false);
    m_copyDismissal.cancel();
    m_pills.cancelSuccessDismissal();
    m_teaser.cancelPendingHide(false);
}

void NotchPanelController::runLaunchGrowthSequence(qint64 generation, const IslandMotionProfile& profile,
                                                   quint64 motionToken)
{
    // The island may have been dismissed or presented again between the scheduling and this turn.
    if (!canApplyMotionStep(generation, {PanelState::Expanding}))
        return;
    // Whichever comes first, the growth's completion or the fallback, finishes the launch; the
    // other finds the flag set and does nothing.
    auto resumed = std::make_shared<bool>(false);
    auto resume = [this, generation, profile, motionToken, resumed] {
        if (*resumed)
            return;
        *resumed = true;
        if (motionToken != m_motionToken)
            return; // the motion task was cancelled meanwhile
        finishLaunchPresentation(generation, profile);
    };
    m_model->setMotionPhase(IslandMotionPhase::Bloom);
    m_progressAnimator.animate(1, profile.launchGrowthAnimation(), resume);
    // Ends the launch even if the animation never reports completion. With an open duration of 0.4
    // s and a settle of 0.2 s it fires after 0.95 s, well after a normal finish.
    m_motionFallback = m_deps.scheduler.after(
        IslandMotionProfile::wholeMilliseconds(profile.openDuration + profile.settleDuration + 0.35), this, resume);
}

void NotchPanelController::finishLaunchPresentation(qint64 generation, const IslandMotionProfile& profile)
{
    Q_UNUSED(profile);
    if (!canApplyMotionStep(generation, {PanelState::Expanding}))
        return;
    // The fallback can arrive while the progress is still short of 1, so the end value is set
    // outright.
    m_progressAnimator.set(1);
    m_model->modifyMetrics([](NotchPresentationMetrics& metrics) {
        metrics.windowFrame = metrics.externalLaunchHostWindowFrame();
    });
    m_model->setStateAndMotionPhase(PanelState::Expanded, IslandMotionPhase::Expanded);
    m_motionTask.cancel();
    m_motionFallback.cancel();
    // A composer opened before or during the growth gets its title focus now that the panel is
    // fully open.
    if (neighbours.isTaskCreateOpen && neighbours.isTaskCreateOpen())
        m_quickAdd.requestCreateComposerTitleFocusWhenReady(true);
    const PanelContentMode mode = m_model->contentMode();
    if (mode == PanelContentMode::forTab(PanelTab::Clipboard))
        activateClipboardListNavigation();
    // The camera starts only once the launch is finished. It is stopped when the content leaves
    // the mirror, at the teardown and at a hard collapse.
    if (mode == PanelContentMode::mirror())
        callHook(neighbours.startCameraMirror, m_model->metrics().hasHardwareNotch);
    publishRegressionSnapshot();
}

// Runs at each presentation that is carried out, so a changed integration setting takes effect the
// next time the island opens.
void NotchPanelController::syncMediaForExpandedPanel()
{
    if (m_deps.settings.nowPlayingIntegrationEnabled())
        callHook(neighbours.startMedia);
    else
        callHook(neighbours.stopMedia);
}

void NotchPanelController::activateClipboardListNavigation()
{
    callHook(neighbours.activateClipboardListNavigation);
    claimClipboardPanelFocus();
}

void NotchPanelController::claimClipboardPanelFocus()
{
    // selectContentMode often runs just before present, while the island is still closed. Nothing
    // is claimed then; an explicit presentation takes the keyboard itself.
    if (!panelVisible() || !PanelMotionGuard::activePanelFrameAvailable(panelVisible(), m_model->state()))
        return;
    configureFocusMode(true);
    promotePanelToKeyWindow(true);
}

void NotchPanelController::activateTasksListNavigation()
{
    callHook(neighbours.activateTasksListNavigation);
    scheduleTasksListFocusClaim();
}

void NotchPanelController::applyCreateComposerKeyboardActionWithoutView(TaskCreateComposerKeyboardAction action)
{
    // Works on the store directly. Without a store, or when the action is not applied, no
    // confirmation is left to clear and no wait is started.
    QuickTaskStore* store = neighbours.taskStore;
    if (!store || !QuickTaskComposerViewlessAction::apply(*store, action, m_deps.clock.now()))
        return;
    // The confirmation belongs to the store: it is cleared even when the island is gone by then.
    QPointer<NotchPanelController> panel(this);
    // Bound to a local reference because the callback may outlive the controller, and m_deps with
    // it.
    Scheduler& scheduler = m_deps.scheduler;
    // The store is the context of this wait, while the panel is held weakly and tested before use.
    // The second wait publishes once more after the view has had time to settle.
    PanelWait::detached(scheduler, QuickTaskComposerViewlessAction::confirmationDuration, store, [store, panel, &scheduler] {
        store->composer().setCreateComposerConfirmationTitle(std::nullopt);
        if (!panel)
            return;
        panel->publishRegressionSnapshot();
        PanelWait::detached(scheduler, QuickTaskComposerViewlessAction::settleDelay, panel, [panel] { panel->publishRegressionSnapshot(); });
    });
}

void NotchPanelController::scheduleTasksListFocusClaim()
{
    if (!panelVisible() || !PanelMotionGuard::activePanelFrameAvailable(panelVisible(), m_model->state()))
        return;
    auto claim = [this] {
        // The tab can change during the wait, and the list must not take the keyboard from another
        // one.
        if (!(m_model->contentMode() == PanelContentMode::forTab(PanelTab::Tasks)))
            return;
        configureFocusMode(true);
        promotePanelToKeyWindow(true);
        // A field that took the focus during the wait (the search after "/") keeps it: the list
        // would otherwise swallow the rest of what is being typed.
        if (!m_keyChain.shouldPreserveKeyboardFocus())
            callHook(neighbours.focusTasksList);
    };
    // An open island waits for the content switch to settle; one still growing (or a pill) is
    // claimed at once. The wait is never cancelled; the claim re-checks the tab.
    if (m_model->state() == PanelState::Expanded)
        PanelWait::detached(m_deps.scheduler, tasksFocusClaimDelay, this, claim);
    else
        claim();
}

// Activation is only a request that the window manager may turn down, so the outcome is checked
// after a delay instead of being assumed.
void NotchPanelController::promotePanelToKeyWindow(bool clearIncidentalFocus)
{
    m_window->activate();
    if (clearIncidentalFocus)
        m_keyChain.clearIncidentalKeyboardFocus();
    m_focusCheckTask = m_deps.scheduler.after(focusRefusalCheckDelay, this, [this] { checkFocusGranted(); });
}

void NotchPanelController::checkFocusGranted()
{
    // Not having the focus is of interest only while the island is on screen and still in command
    // mode.
    if (!panelVisible() || !m_model->isCommandModeActive() || m_window->isKey())
        return;
    // Once a minute at most: the island still works with the mouse.
    const double now = m_deps.clock.uptime();
    // A negative time means that nothing has been logged yet. After a warning at 100 s of uptime,
    // a refusal at 130 s stays silent and one at 160 s is logged.
    if (m_lastFocusRefusalLog >= 0 && now - m_lastFocusRefusalLog < 60)
        return;
    m_lastFocusRefusalLog = now;
    log().warning(QStringLiteral("The window manager did not give the island keyboard focus; it stays usable with the mouse"));
}

void NotchPanelController::dismissAfterClipboardCopy()
{
    // A second copy within the delay starts the wait again, so the island closes after the last
    // one.
    m_copyDismissal.cancel();
    // The scheduler counts in seconds: 250 milliseconds become 0.25.
    const double delay = double(ClipboardCardClickAction::copyDismissDelayMilliseconds()) / 1000.0;
    m_copyDismissal = PanelWait::sleep(m_deps.scheduler, delay, this, PanelWait::Kind::StopOnCancel,
                                       [this] { dismissExplicitly(PanelDismissalContext::RestorePreviousApplication); });
}

void NotchPanelController::toggle(PanelPresentationReason reason)
{
    if (PanelMotionGuard::isExpandedOrVisible(panelVisible(), m_model->state(), onActiveSpace())) {
        // Unpinned first, because dismiss returns early for a hover reason while the pin is set.
        m_model->setIsPinnedOpen(false);
        dismiss(reason);
    } else if (PanelStates::isCompactTaskPill(m_model->state()) && onActiveSpace()) {
        dismiss(reason);
    } else {
        present(reason);
    }
}

// --- Dismissal ------------------------------------------------------------------------------------

void NotchPanelController::dismiss(PanelPresentationReason reason)
{
    // The focus is handed back only if the island had taken it. A panel opened by hover and never
    // clicked leaves the keyboard where it is.
    dismiss(reason, m_model->isCommandModeActive() ? PanelDismissalContext::RestorePreviousApplication
                                                   : PanelDismissalContext::KeepCurrentFocus);
}

void NotchPanelController::dismissExplicitly(PanelDismissalContext context)
{
    m_model->setIsPinnedOpen(false);
    dismiss(PanelPresentationReason::Explicit, context);
}

// dismiss calls this before it looks at the state, so it also runs when the island is already
// closing or hidden. Both calls therefore have to tolerate repetition.
void NotchPanelController::prepareForPanelDismiss()
{
    m_quickAdd.completeQuickAddComposerSession();
    callHook(neighbours.resetClipboardSelectionToHome);
}

void NotchPanelController::dismiss(PanelPresentationReason reason, PanelDismissalContext context)
{
    if (reason == PanelPresentationReason::Hover && m_model->isPinnedOpen())
        return;
    hideShortcutHelp(false);
    prepareForPanelDismiss();

    const PanelState state = m_model->state();
    // A pill has a closing motion of its own and skips the panel's teardown. Suppression is
    // requested only for a reminder pill; completing or snoozing one passes false, as the action
    // has already dealt with the reminder.
    if (PanelStates::isCompactTaskPill(state)) {
        const qint64 generation = nextMotionGeneration();
        m_pills.dismissCompactTaskPill(state, state == PanelState::TaskReminder, generation, currentMotionProfile());
        return;
    }
    if (panelVisible() && state != PanelState::Collapsed) {
        // Returns before a new generation is taken. Otherwise the teardown already scheduled would
        // count as outdated and the window would stay on screen.
        if (state == PanelState::Dismissing)
            return;
        const qint64 generation = nextMotionGeneration();
        cancelTasksForDismissal();
        const IslandMotionProfile profile = currentMotionProfile();
        callHook(neighbours.setTasksPanelDismissing, true);
        m_model->setStateAndMotionPhase(PanelState::Dismissing, IslandMotionPhase::Contract);
        // Only the model's flag changes here. The window goes on accepting focus until the
        // teardown calls configureFocusMode(false).
        m_model->setIsCommandModeActive(false);
        publishRegressionSnapshot();
        QPointer<NotchPanelController> self(this);
        // The shrinking starts in a later event-loop turn, after the dismissing state has been
        // published. If present runs in between, the generation check stops this closure from
        // pulling the new launch back to 0.
        m_deps.scheduler.post(this, [self, generation, profile] {
            if (!self || !self->canApplyMotionStep(generation, {PanelState::Dismissing}))
                return;
            // No completion is passed: the teardown runs on the timer set by
            // scheduleDismissalPhases, whether or not the animation reaches its end.
            self->m_progressAnimator.animate(0, profile.dismissGrowthAnimation());
        });
        scheduleDismissalPhases(context, profile, generation);
        return;
    }
    // Reached when the window is hidden or the state is already collapsed. There is nothing to
    // animate, so the end state is set directly.
    m_model->setState(PanelState::Collapsed);
    // A shown window with nothing to draw would still catch clicks over whatever lies below it.
    if (panelVisible())
        m_window->orderOut();
    callHook(neighbours.stopCameraMirror);
    finalizePanelDismissCleanup();
}

// Differs from the presentation's cancelling in two ways: a quick-add capture is always dropped,
// and the dismissal task is left alone, so callers that need it gone cancel it themselves.
void NotchPanelController::cancelTasksForDismissal()
{
    cancelMotionTask();
    m_quickAdd.cancelQuickAddCapture();
    m_copyDismissal.cancel();
    m_pills.cancelSuccessDismissal();
    m_teaser.cancelPendingHide(true);
}

void NotchPanelController::scheduleDismissalPhases(PanelDismissalContext context, const IslandMotionProfile& profile,
                                                   qint64 generation)
{
    m_dismissalTask.cancel();
    // Looked up now and carried along in the closure, so the teardown restores the application
    // that belongs to this dismissal.
    std::optional<ActiveWindow> applicationToRestore;
    if (context == PanelDismissalContext::RestorePreviousApplication)
        applicationToRestore = m_focusHandBack.previousApplication();
    m_dismissalTask = m_deps.scheduler.after(IslandMotionProfile::wholeMilliseconds(profile.dismissDuration), this,
                                             [this, generation, applicationToRestore] { runDismissTeardown(generation, applicationToRestore); });
}

void NotchPanelController::runDismissTeardown(qint64 generation, const std::optional<ActiveWindow>& applicationToRestore)
{
    // An island presented again since then has a newer generation, and its window must not be
    // hidden by the old teardown.
    if (!PanelMotionGuard::shouldFinalizeDismissTeardown(m_motionGeneration.current(), generation, m_model->state()))
        return;
    // Stopped first, so no late animation step can write progress over the values reset below.
    m_progressAnimator.stop();
    m_model->setMotionPhase(IslandMotionPhase::FadeOut);
    m_window->orderOut();
    // Evaluated after the window was ordered out and with the progress not yet reset, since the
    // shell's opacity is part of the test: progress 0.07 gives an opacity of 0.5, and 0.14 or more
    // gives 1.
    const bool canReset = PanelMotionGuard::canResetFrameAfterOrderOut(
        panelVisible(), m_model->state(), m_model->motionPhase(),
        NotchGrowthCurve::dismissShellOpacity(m_model->launchMorphProgress()));
    m_window->setAlpha(1);
    m_window->setIgnoresMouseEvents(false);
    // The island gives up focus before the earlier application gets it back.
    configureFocusMode(false);
    m_focusHandBack.restoreFocus(applicationToRestore);
    // The jump to the collapsed frame is made while the window is out of sight; on a visible
    // window it would show.
    if (canReset || !panelVisible())
        m_placement.positionPanel(false);
    // Phase and progress return to their resting values before the state becomes collapsed, so
    // whoever reacts to the state finds them already reset.
    m_model->setMotionPhase(IslandMotionPhase::Seed);
    m_progressAnimator.set(0);
    m_model->setState(PanelState::Collapsed);
    m_model->resetLiveLaunchSession();
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    callHook(neighbours.stopMedia);
    callHook(neighbours.stopCameraMirror);
    m_dismissalTask.cancel();
    finalizePanelDismissCleanup();
    // Asked only now because whether a reminder is allowed depends on the model's state, which has
    // just become collapsed.
    requestReminderEvaluation();
    publishRegressionSnapshot();
}

// The common end of panel teardown, pill closing and hard collapse. Clearing the dismissing flag
// here pairs with dismiss setting it, and does no harm if it was never set.
void NotchPanelController::finalizePanelDismissCleanup()
{
    m_quickAdd.cancelCreateComposerTitleFocus();
    callHook(neighbours.closeCreateComposerForPanelDismiss);
    callHook(neighbours.setTasksPanelDismissing, false);
}

void NotchPanelController::requestReminderEvaluation()
{
    if (onReminderEvaluationRequested)
        onReminderEvaluationRequested();
}

void NotchPanelController::restoreFocus(const std::optional<ActiveWindow>& window)
{
    m_focusHandBack.restoreFocus(window);
}

// Reaches the collapsed state in one call, without animation, because the window is no longer on
// the space the user sees. The new generation voids steps still under way, and the dismissal task
// is cancelled separately as cancelTasksForDismissal leaves it. Unlike the teardown, it does not
// hand the focus back.
void NotchPanelController::hardCollapseOffActiveSpace()
{
    nextMotionGeneration();
    cancelTasksForDismissal();
    m_dismissalTask.cancel();
    hideShortcutHelp(false);
    hideCommandStrip(false);
    prepareForPanelDismiss();
    m_model->setIsPinnedOpen(false);
    m_model->setIsCommandModeActive(false);
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    m_model->setShowsCommandStrip(false);
    m_model->setShowsCommandStripGuideTip(false);
    m_progressAnimator.set(0);
    m_model->setMotionPhase(IslandMotionPhase::Seed);
    m_teaser.resetOpacity();
    m_model->setState(PanelState::Collapsed);
    configureFocusMode(false);
    callHook(neighbours.stopCameraMirror);
    m_window->orderOut();
    m_window->setAlpha(1);
    m_window->setIgnoresMouseEvents(false);
    finalizePanelDismissCleanup();
    requestReminderEvaluation();
    publishRegressionSnapshot();
}

// Runs when the active space changes and again before a teaser is shown, so a panel left on
// another space cannot hold the state the teaser starts from.
void NotchPanelController::collapseOrphanedPanelIfNeededForActiveSpaceChange()
{
    if (PanelMotionGuard::shouldHardCollapseForSpaceChange(m_model->state(), onActiveSpace()))
        hardCollapseOffActiveSpace();
}

void NotchPanelController::cancelDismissAfterClipboardCopy()
{
    m_copyDismissal.cancel();
}

// --- Compact task pills ---------------------------------------------------------------------------

void NotchPanelController::showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation)
{
    m_pills.showQuickTaskSuccess(presentation);
}

void NotchPanelController::presentTaskReminder(const QuickTaskReminderPresentation& reminder)
{
    m_pills.presentTaskReminder(reminder);
}

void NotchPanelController::dismissCompactTaskPill(PanelState pillState, bool suppressReminder, qint64 generation,
                                                  const IslandMotionProfile& profile)
{
    m_pills.dismissCompactTaskPill(pillState, suppressReminder, generation, profile);
}

void NotchPanelController::openQuickTaskSuccessTask()
{
    // Without a presentation on the model there is no task ID, and openCompactTaskPillTask then
    // does nothing.
    const auto success = m_model->quickTaskSuccess();
    openCompactTaskPillTask(success ? std::optional<QUuid>(success->taskID) : std::nullopt);
}

void NotchPanelController::openTaskReminderDetail()
{
    const auto reminder = m_model->taskReminder();
    openCompactTaskPillTask(reminder ? std::optional<QUuid>(reminder->taskID) : std::nullopt);
}

void NotchPanelController::openCompactTaskPillTask(const std::optional<QUuid>& taskID)
{
    // A task that is gone leaves the pill as it is.
    if (!taskID || !neighbours.openTaskDetail || !neighbours.openTaskDetail(*taskID))
        return;
    // The success pill closes itself after a while. Its timer is stopped so that it cannot close
    // the island about to open.
    m_pills.cancelSuccessDismissal();
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    // The content is switched before presenting, so the island already grows with the Tasks tab in
    // it.
    selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), true, true, true);
    present(PanelPresentationReason::Explicit);
}

void NotchPanelController::completeTaskReminder()
{
    actOnTaskReminder(neighbours.completeReminder);
}

void NotchPanelController::snoozeTaskReminder()
{
    actOnTaskReminder(neighbours.snoozeReminder);
}

void NotchPanelController::actOnTaskReminder(const std::function<bool(const QUuid&)>& action)
{
    const auto reminder = m_model->taskReminder();
    // The action's result decides: if it returns false the pill stays on screen and the reminder
    // can be tried again.
    if (!reminder || !action || !action(reminder->taskID))
        return;
    // The closing gets a generation of its own, which outdates steps scheduled while the pill was
    // being shown.
    dismissCompactTaskPill(PanelState::TaskReminder, false, nextMotionGeneration(), currentMotionProfile());
}

bool NotchPanelController::isReminderEvaluationAllowed() const
{
    return CompactTaskPills::allowsReminder(m_model->state());
}

PanelState NotchPanelController::reminderPanelState() const
{
    return m_model->state();
}

void NotchPanelController::dismissPresentedTaskReminderForPermissionsFlow()
{
    m_pills.dismissPresentedTaskReminderForPermissionsFlow();
}

// --- Teaser and hover zone ------------------------------------------------------------------------

void NotchPanelController::showTeaser()
{
    collapseOrphanedPanelIfNeededForActiveSpaceChange();
    m_teaser.showTeaser();
}

void NotchPanelController::hideTeaser()
{
    m_teaser.hideTeaser();
}

std::optional<ScreenRect> NotchPanelController::hoverInteractionScreenFrame() const
{
    return m_teaser.hoverInteractionScreenFrame();
}

bool NotchPanelController::retainsHoverInteraction(QPointF point) const
{
    return m_teaser.retainsHoverInteraction(point);
}

void NotchPanelController::dismissHoverIfOutsideInteractionZone()
{
    // A pill closes on the pointer's leaving only once the pointer has been over it (each pill
    // showing has a generation of its own). A leave heard before that belongs to what was shown
    // earlier: the island closing under a resting pointer is left as a reminder appears, and that
    // reminder would be put off unseen.
    if (PanelStates::isCompactTaskPill(m_model->state()) && m_pillReachedByHoverGeneration != m_motionGeneration.current())
        return;
    m_teaser.dismissHoverIfOutsideInteractionZone();
}

bool NotchPanelController::isVisibleForInteraction() const
{
    return PanelMotionGuard::isVisibleForInteraction(panelVisible(), m_model->state(), onActiveSpace());
}

std::optional<ScreenRect> NotchPanelController::activePanelFrame() const
{
    if (!PanelMotionGuard::activePanelFrameAvailable(panelVisible(), m_model->state()))
        return std::nullopt;
    return m_window->frame();
}

bool NotchPanelController::isPanelOpen() const
{
    return PanelMotionGuard::isExpandedOrVisible(panelVisible(), m_model->state(), onActiveSpace());
}

// --- Outside interaction --------------------------------------------------------------------------

bool NotchPanelController::contains(QPointF point, double padding) const
{
    return m_outsideInteraction.contains(point, padding);
}

void NotchPanelController::dismissForOutsideInteraction()
{
    m_outsideInteraction.dismissForOutsideInteraction();
}

void NotchPanelController::handleOutsideMouseDown(QPointF point)
{
    m_outsideInteraction.handleOutsideMouseDown(point);
}

void NotchPanelController::handleActiveWindowChanged(const std::optional<ActiveWindow>& window)
{
    m_outsideInteraction.handleActiveWindowChanged(window);
}

bool NotchPanelController::shouldSuppressOptionLayerDismiss() const
{
    return m_outsideInteraction.shouldSuppressOptionLayerDismiss();
}

void NotchPanelController::prepareForSystemPermissionFlow()
{
    // Clears the island away at once for a system dialog. dismiss alone would keep the window on
    // screen for the length of its animation, so it is ordered out as well.
    m_teaser.hideTeaser();
    m_pills.dismissPresentedTaskReminderForPermissionsFlow();
    if (panelVisible())
        dismiss(PanelPresentationReason::Explicit);
    m_window->orderOut();
    // Holds until the teardown of the dismissal just started, or the next present, lets mouse
    // events through again.
    m_window->setIgnoresMouseEvents(true);
}

// --- Content modes, tabs and shortcuts ------------------------------------------------------------

void NotchPanelController::selectContentMode(const PanelContentMode& mode, bool updateLastActiveTab, bool animated,
                                             bool activateListNavigation)
{
    // A mode without a tab leaves the remembered tab as it was, even when the caller asks for an
    // update.
    if (updateLastActiveTab) {
        if (const auto tab = mode.selectedTab())
            m_deps.settings.setLastActivePanelTab(*tab);
    }
    const PanelContentMode current = m_model->contentMode();
    if (current == PanelContentMode::mirror() && !(mode == PanelContentMode::mirror()))
        callHook(neighbours.stopCameraMirror);
    hideShortcutHelp(animated);
    // Choosing the mode already shown still remembers the tab and closes the help, but it leaves
    // the previous mode and the keyboard focus alone.
    if (mode == current)
        return;
    m_model->setPreviousContentMode(current);
    // Each mode's preparation, then (after the switch) its focus step.
    enum class FocusStep { ClearIncidental,
                           ClaimClipboard,
                           ClaimTasksList };
    FocusStep focusStep = FocusStep::ClearIncidental;
    if (mode == PanelContentMode::forTab(PanelTab::Clipboard)) {
        callHook(neighbours.activateClipboardListNavigation);
        focusStep = FocusStep::ClaimClipboard;
    } else if (mode == PanelContentMode::forTab(PanelTab::Tasks) && activateListNavigation
               && !(neighbours.isTaskCreateOpen && neighbours.isTaskCreateOpen())) {
        // With the create form open, or when the caller declines list navigation, Tasks keeps the
        // default step, so the list does not take the keys meant for the form.
        callHook(neighbours.activateTasksListNavigation);
        focusStep = FocusStep::ClaimTasksList;
    }
    // The views animate a content switch themselves (reading Reduce Motion at each change); the
    // model only records the new mode.
    m_model->setContentMode(mode);
    // The focus step has to follow the switch: the claim for the tasks list checks that the
    // model's mode is already Tasks.
    switch (focusStep) {
    case FocusStep::ClaimClipboard:
        claimClipboardPanelFocus();
        break;
    case FocusStep::ClaimTasksList:
        scheduleTasksListFocusClaim();
        break;
    case FocusStep::ClearIncidental:
        m_keyChain.clearIncidentalKeyboardFocus();
        break;
    }
    // The content switch is a visible transition (what the view's content callback reports).
    publishRegressionSnapshot();
}

void NotchPanelController::performShortcutAction(const ShortcutAction& action)
{
    log().debug(QStringLiteral("Shortcut action %1 in state %2")
                    .arg(action.description(), PanelStates::name(m_model->state())));
    // The content is chosen before presenting, so a closed island opens straight into it. Settings
    // and the mirror pass false for remember, which keeps the last tab for the next command
    // session.
    const auto openContent = [this](const PanelContentMode& mode, bool remember) {
        selectContentMode(mode, remember, true, true);
        hideShortcutHelp(true);
        graduateCommandStrip(true);
        present(PanelPresentationReason::Explicit);
    };
    switch (action.kind) {
    case ShortcutAction::Kind::Toggle:
        toggle(PanelPresentationReason::Explicit);
        break;
    case ShortcutAction::Kind::PresentCommandSession:
        presentCommandSession(action.showVisualHint);
        break;
    case ShortcutAction::Kind::OpenTab:
        openContent(PanelContentMode::forTab(action.tab), true);
        break;
    case ShortcutAction::Kind::OpenSettings:
        openContent(PanelContentMode::settings(), false);
        break;
    case ShortcutAction::Kind::OpenMirror:
        openContent(PanelContentMode::mirror(), false);
        break;
    case ShortcutAction::Kind::QuickAddTask:
        performQuickAddTask();
        break;
    case ShortcutAction::Kind::ShowShortcutHelp: {
        graduateCommandStrip(false);
        const PanelState state = m_model->state();
        // present puts the launch progress back to 0, so an island that is open or growing is left
        // as it is and only gets the help on top.
        if (state != PanelState::Expanded && state != PanelState::Expanding)
            present(PanelPresentationReason::Explicit);
        presentShortcutHelp();
        break;
    }
    case ShortcutAction::Kind::Dismiss:
        dismissExplicitly(PanelDismissalContext::RestorePreviousApplication);
        break;
    }
}

void NotchPanelController::selectTabFromPanel(PanelTab tab)
{
    // Choosing a tab inside the island pins it, so the pointer's leaving no longer closes it.
    // Opening settings or the mirror from the panel removes the pin instead.
    m_model->setIsPinnedOpen(true);
    selectContentMode(PanelContentMode::forTab(tab), true, true, true);
    hideCommandStrip(true);
}

void NotchPanelController::selectTabFromPanel(const QString& tabRawValue)
{
    if (const auto tab = PanelTabs::fromRawValue(tabRawValue))
        selectTabFromPanel(*tab);
    else
        log().warning(QStringLiteral("Unknown tab %1").arg(tabRawValue));
}

void NotchPanelController::openSettingsFromPanel()
{
    // Without the pin, a hover dismissal can close the island again once the pointer leaves.
    m_model->setIsPinnedOpen(false);
    selectContentMode(PanelContentMode::settings(), false, true, true);
    hideCommandStrip(true);
}

void NotchPanelController::openMirrorFromPanel()
{
    m_model->setIsPinnedOpen(false);
    selectContentMode(PanelContentMode::mirror(), false, true, true);
    hideCommandStrip(true);
}

void NotchPanelController::openTasksFromLive(std::optional<int> visibleRowCount)
{
    // The handoff is prepared before the switch, so the Tasks tab has the row count when it
    // appears. List navigation is declined below, which keeps the usual activation from running on
    // top of it.
    callHook(neighbours.prepareTasksHandoffFromLive, visibleRowCount);
    m_model->setIsPinnedOpen(true);
    selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), true, true, false);
    hideCommandStrip(true);
}

void NotchPanelController::openTasksFromLiveCard(int visibleRowCount)
{
    // A negative count stands for no count: −1 passes nothing on, while 0 is passed on as 0.
    openTasksFromLive(visibleRowCount < 0 ? std::nullopt : std::optional<int>(visibleRowCount));
}

void NotchPanelController::openShortcutSettingsFromHelp()
{
    // The help goes without animation, as the settings replace it at once. The section is
    // requested after the switch, when the settings are the current content.
    hideShortcutHelp(false);
    selectContentMode(PanelContentMode::settings(), false, true, true);
    m_commandSession.requestShortcutSettingsSection();
}

void NotchPanelController::openCalendarSettingsFromLive()
{
    selectContentMode(PanelContentMode::settings(), false, true, true);
    m_commandSession.requestSettingsSection(QStringLiteral("Live"));
}

void NotchPanelController::hideShortcutHelp(bool animated)
{
    m_commandSession.hideShortcutHelp(animated);
}

// --- Command strip, help and quick add ----------------------------------------------------------------

void NotchPanelController::hideCommandStrip(bool animated)
{
    m_commandSession.hideCommandStrip(animated);
}

void NotchPanelController::presentCommandSession(bool showVisualHint)
{
    // Goes back to the remembered tab. Nothing is written to the settings, since the value has
    // just come from there.
    selectContentMode(PanelContentMode::forTab(m_deps.settings.lastActivePanelTab()), false, true, true);
    present(PanelPresentationReason::Explicit);
    m_commandSession.showCommandStrip(showVisualHint);
}

void NotchPanelController::graduateCommandStrip(bool offerGuideTip)
{
    m_commandSession.graduateCommandStrip(offerGuideTip);
}

void NotchPanelController::presentShortcutHelp()
{
    // The keyboard is asked for here as well, because help can open over an island that was not
    // presented for it and so may not have the focus.
    m_commandSession.presentShortcutHelp();
    promotePanelToKeyWindow(true);
}

void NotchPanelController::performQuickAddTask()
{
    m_quickAdd.performQuickAddTask();
}

void NotchPanelController::completeQuickAddComposerSession()
{
    m_quickAdd.completeQuickAddComposerSession();
}

void NotchPanelController::focusCreateComposerWhenReady()
{
    m_quickAdd.focusCreateComposerWhenReady();
}

void NotchPanelController::prepareManualCreateComposerPresentation()
{
    m_quickAdd.prepareManualCreateComposerPresentation();
}

void NotchPanelController::presentForQuickAdd(bool preservingQuickAddCapture)
{
    // Called back by the quick-add helper. Without the flag, present would cancel the very capture
    // that asked for the island.
    present(PanelPresentationReason::Explicit, preservingQuickAddCapture);
}

void NotchPanelController::showTasksTabForComposer()
{
    selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), true, false, true);
}

void NotchPanelController::enterCommandModeFromClick()
{
    // A click during growth, during dismissal or on a pill does not count. On an open island it
    // turns a hover opening into a pinned one with the keyboard.
    if (!panelVisible() || m_model->state() != PanelState::Expanded)
        return;
    m_model->setIsPinnedOpen(true);
    configureFocusMode(true);
    promotePanelToKeyWindow(true);
}

void NotchPanelController::clipboardPreviewPresentationChanged(bool previewShown)
{
    // Only the closing of a preview matters: the clipboard tab, if it is still shown, takes the
    // keyboard back.
    if (previewShown || !panelVisible() || !(m_model->contentMode() == PanelContentMode::forTab(PanelTab::Clipboard)))
        return;
    configureFocusMode(true);
    promotePanelToKeyWindow(true);
}

void NotchPanelController::refreshRegressionSnapshot()
{
    publishRegressionSnapshot();
}

void NotchPanelController::publishRegressionSnapshot(std::optional<double> progressOverride)
{
    // Outside regression runs the many calls to this method end here without effect.
    if (m_deps.regressionEnabled && neighbours.publishRegressionSnapshot)
        neighbours.publishRegressionSnapshot(progressOverride);
}
