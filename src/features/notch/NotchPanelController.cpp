#include "NotchPanelController.h"

#include "HoverZonePolicy.h"
#include "IslandShellSilhouette.h"
#include "MouseProximityMonitor.h"
#include "NotchGrowthCurve.h"
#include "NotchMetricsSettings.h"
#include "PanelMotionGuard.h"
#include "PanelPresentationScreenResolver.h"
#include "core/SettingsStore.h"
#include "platform/ActiveWindowTracker.h"
#include "platform/Clock.h"
#include "platform/PanelWindow.h"
#include "platform/PointerSource.h"
#include "platform/ReduceMotionSetting.h"
#include "utilities/Logger.h"

#include <QPointer>
#include <cmath>

namespace {
const Logger& log()
{
    static const Logger logger("NotchPanelController");
    return logger;
}

// The teaser glow fades in and out with the same curve.
MotionCurve teaserGlowAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.2) : MotionCurve::easeInOut(0.34);
}

template<typename F, typename... Args>
void callHook(const std::function<F>& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

QString windowDescription(const std::optional<ActiveWindow>& window)
{
    if (!window)
        return QStringLiteral("none");
    return QStringLiteral("0x%1 pid=%2 class=%3").arg(window->windowId, 0, 16).arg(window->pid).arg(window->windowClass);
}
} // namespace

NotchPanelController::NotchPanelController(Dependencies dependencies, std::unique_ptr<PanelWindow> window,
                                           QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_window(std::move(window))
    , m_model(new NotchPanelModel(this))
    , m_progressAnimator(
          m_deps.clock, m_deps.scheduler, this, [this] { return m_model->launchMorphProgress(); },
          [this](double value) { m_model->setLaunchMorphProgress(value); }, [this] { return m_window->isDisplaying(); })
    , m_teaserOpacityAnimator(
          m_deps.clock, m_deps.scheduler, this, [this] { return m_model->teaserPresentationOpacity(); },
          [this](double value) { m_model->setTeaserPresentationOpacity(value); },
          [this] { return m_window->isDisplaying(); })
{
    Q_ASSERT(m_window);
    m_window->keyHandler = [this](int key, Qt::KeyboardModifiers modifiers) { return handleKey(key, modifiers); };
    connect(m_window.get(), &PanelWindow::mouseDownInside, this, &NotchPanelController::enterCommandModeFromClick);
    connect(m_window.get(), &PanelWindow::activeSpaceChanged, this,
            &NotchPanelController::collapseOrphanedPanelIfNeededForActiveSpaceChange);
    for (auto signal : {&NotchPanelModel::stateChanged, &NotchPanelModel::motionPhaseChanged,
                        &NotchPanelModel::launchMorphProgressChanged, &NotchPanelModel::metricsChanged})
        connect(m_model, signal, this, &NotchPanelController::updateShellShape);
    positionPanel(false);
}

NotchPanelController::~NotchPanelController()
{
    // The window goes first: its signals must not reach a half-destroyed controller.
    m_window->disconnect(this);
    m_window->keyHandler = {};
}

// --- Generations and guards ------------------------------------------------------------------------

IslandMotionProfile NotchPanelController::currentMotionProfile() const
{
    return IslandMotionProfile::make(m_deps.reduceMotion && m_deps.reduceMotion->isReduceMotionEnabled());
}

bool NotchPanelController::canApplyMotionStep(qint64 generation, std::initializer_list<PanelState> allowedStates) const
{
    return PanelMotionGuard::canApplyMotionStep(m_motionGeneration.current(), generation, panelVisible(),
                                                m_model->state(), allowedStates);
}

double NotchPanelController::wholeMilliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Durations are decimal seconds; keep 0.87 s at 870 ms, not 869 after binary rounding.
    return std::floor(seconds * 1000 + 1e-6) / 1000;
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

std::optional<qsizetype> NotchPanelController::screenIndexContaining(QPointF point,
                                                                     const QList<ScreenDescription>& screens) const
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens[i].frame.insetBy(-0.5, -0.5).contains(point))
            return i;
    }
    return std::nullopt;
}

std::optional<ScreenDescription> NotchPanelController::presentationScreen(
    std::optional<PanelPresentationReason> reason) const
{
    const QList<ScreenDescription> screens = m_deps.screens.screens();
    if (screens.isEmpty())
        return std::nullopt;
    std::optional<qsizetype> panelScreen;
    const ScreenRect frame = m_window->frame();
    if (!frame.isEmpty())
        panelScreen = screenIndexContaining({frame.midX(), frame.midY()}, screens);
    std::optional<qsizetype> mouseScreen;
    if (const auto pointer = m_deps.pointer.currentState())
        mouseScreen = screenIndexContaining(pointer->location, screens);
    std::optional<qsizetype> regressionScreen;
    if (m_deps.regressionEnabled) {
        // The widest screen with a notch, else the main one.
        regressionScreen = 0;
        double widest = -1;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (screens[i].safeAreaInsets.top > 0 && screens[i].frame.width > widest) {
                widest = screens[i].frame.width;
                regressionScreen = i;
            }
        }
    }
    const auto index = PanelPresentationScreenResolver::resolve(panelVisible(), m_model->state(), panelScreen, reason,
                                                                mouseScreen, m_deps.regressionEnabled,
                                                                regressionScreen, qsizetype(0));
    if (!index || *index < 0 || *index >= screens.size())
        return std::nullopt;
    return screens[*index];
}

std::optional<NotchGeometry> NotchPanelController::geometryFor(const std::optional<ScreenDescription>& screen) const
{
    if (!screen)
        return std::nullopt;
    return NotchGeometry::of(*screen);
}

double NotchPanelController::externalTopInsetFor(const NotchGeometry& geometry) const
{
    return m_deps.externalTopInset ? m_deps.externalTopInset(geometry) : 0.0;
}

std::optional<NotchPresentationMetrics> NotchPanelController::makeMetrics(
    bool expanded, std::optional<PanelPresentationReason> reason) const
{
    const auto geometry = geometryFor(presentationScreen(reason));
    if (!geometry)
        return std::nullopt;
    return NotchPresentationMetrics::make(*geometry, NotchMetricsSettings::from(m_deps.settings), expanded,
                                          externalTopInsetFor(*geometry));
}

void NotchPanelController::positionPanel(bool expanded)
{
    if (!expanded && PanelMotionGuard::keepsExpandedOuterFrame(panelVisible(), m_model->state()))
        return;
    const auto metrics = makeMetrics(expanded, std::nullopt);
    if (!metrics)
        return;
    m_model->setMetrics(*metrics);
    applyPanelFrame(metrics->windowFrame);
    publishRegressionSnapshot();
}

void NotchPanelController::applyPanelFrame(const ScreenRect& frame)
{
    m_window->setFrame(frame);
    updateShellShape();
}

void NotchPanelController::updateShellShape()
{
    const PanelShellShape shape = IslandShellSilhouette::shape(m_model->metrics(), m_window->frame(), m_model->state(),
                                                               m_model->motionPhase(), m_model->launchMorphProgress());
    if (shape == m_shellShape)
        return;
    m_shellShape = shape;
    m_window->setShellShape(shape);
    emit shellShapeChanged();
}

void NotchPanelController::configureFocusMode(bool focused)
{
    m_model->setIsCommandModeActive(focused);
    m_window->setAcceptsFocus(focused);
}

void NotchPanelController::capturePreviousApplication()
{
    const auto front = m_deps.focus.activeWindow();
    if (!front)
        return;
    // Our own window (already frontmost) is no place to return to; keep the earlier capture.
    if (m_deps.focus.isOwn(*front) || !m_deps.focus.isRunning(*front))
        return;
    m_previousApplication = front;
}

// --- Presentation -----------------------------------------------------------------------------------

void NotchPanelController::present(PanelPresentationReason reason, bool preservingQuickAddCapture)
{
    if (reason == PanelPresentationReason::Hover
        && PanelMotionGuard::shouldIgnoreRedundantHoverPresentation(panelVisible(), m_model->state(), onActiveSpace()))
        return;
    const qint64 generation = nextMotionGeneration();
    cancelTasksForPresentation(preservingQuickAddCapture);
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    if (reason == PanelPresentationReason::Explicit)
        m_model->setIsPinnedOpen(true);
    capturePreviousApplication();
    configureFocusMode(true);
    m_window->setIgnoresMouseEvents(false);
    m_window->setAlpha(1);

    const auto metrics = makeMetrics(true, reason);
    if (!metrics) {
        log().warning(QStringLiteral("No screen to present the island on"));
        return;
    }
    const IslandMotionProfile profile = currentMotionProfile();
    m_teaserHideTask.cancel();
    m_teaserFinishStep.cancel();
    bumpTeaserHideGeneration();
    m_model->resetLiveLaunchSession();
    m_teaserOpacityAnimator.set(1);

    applyPanelFrame(metrics->externalLaunchHostWindowFrame());
    publishRegressionSnapshot();

    const PanelState state = m_model->state();
    if (state != PanelState::Expanding && state != PanelState::Expanded)
        m_model->setPreviousContentMode(m_model->contentMode());
    m_model->setMetrics(*metrics);
    m_model->setMotionPhase(IslandMotionPhase::Bloom);
    m_progressAnimator.set(0);
    m_model->setState(PanelMotionGuard::presentationState(state));

    m_window->joinActiveSpace();
    m_window->orderFront();
    m_window->activate();
    m_window->flushFrame();
    syncMediaForExpandedPanel();
    publishRegressionSnapshot();

    const quint64 token = m_motionToken;
    m_motionTask = m_deps.scheduler.after(0, this, [this, generation, profile, token] {
        runLaunchGrowthSequence(generation, profile, token);
    });
}

void NotchPanelController::cancelMotionTask()
{
    m_motionTask.cancel();
    m_motionFallback.cancel();
    ++m_motionToken;
}

void NotchPanelController::bumpTeaserHideGeneration()
{
    m_teaserHideGeneration.next();
}

void NotchPanelController::cancelTasksForPresentation(bool preservingQuickAddCapture)
{
    cancelMotionTask();
    if (!preservingQuickAddCapture) {
        m_quickAddCaptureTask.cancel();
        m_quickAddSessionID.reset();
        m_quickAddCreatorOpenedSessionID.reset();
    }
    m_dismissalTask.cancel();
    callHook(neighbours.setTasksPanelDismissing, false);
    m_copyDismissalTask.cancel();
    m_quickTaskSuccessDismissalTask.cancel();
    m_teaserHideTask.cancel();
    bumpTeaserHideGeneration();
}

void NotchPanelController::runLaunchGrowthSequence(qint64 generation, const IslandMotionProfile& profile,
                                                   quint64 motionToken)
{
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
    m_motionFallback = m_deps.scheduler.after(
        wholeMilliseconds(profile.openDuration + profile.settleDuration + 0.35), this, resume);
}

void NotchPanelController::finishLaunchPresentation(qint64 generation, const IslandMotionProfile& profile)
{
    Q_UNUSED(profile);
    if (!canApplyMotionStep(generation, {PanelState::Expanding}))
        return;
    m_progressAnimator.set(1);
    m_model->modifyMetrics([](NotchPresentationMetrics& metrics) {
        metrics.windowFrame = metrics.externalLaunchHostWindowFrame();
    });
    m_model->setMotionPhase(IslandMotionPhase::Expanded);
    m_model->setState(PanelState::Expanded);
    m_motionTask.cancel();
    m_motionFallback.cancel();
    if (neighbours.isTaskCreateOpen && neighbours.isTaskCreateOpen())
        focusCreateComposerWhenReady();
    const PanelContentMode mode = m_model->contentMode();
    if (mode == PanelContentMode::forTab(PanelTab::Clipboard))
        activateClipboardListNavigation();
    if (mode == PanelContentMode::mirror())
        callHook(neighbours.startCameraMirror, m_model->metrics().hasHardwareNotch);
    publishRegressionSnapshot();
}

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
    if (PanelMotionGuard::activePanelFrameAvailable(panelVisible(), m_model->state()))
        configureFocusMode(true);
}

void NotchPanelController::scheduleTasksListFocusClaim()
{
    m_tasksFocusClaimTask.cancel();
    auto claim = [this] {
        configureFocusMode(true);
        callHook(neighbours.focusTasksList);
    };
    if (PanelMotionGuard::activePanelFrameAvailable(panelVisible(), m_model->state()))
        claim();
    else
        m_tasksFocusClaimTask = m_deps.scheduler.after(tasksFocusClaimDelay, this, claim);
}

void NotchPanelController::toggle(PanelPresentationReason reason)
{
    if (PanelMotionGuard::isExpandedOrVisible(panelVisible(), m_model->state(), onActiveSpace())) {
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
    dismiss(reason, m_model->isCommandModeActive() ? PanelDismissalContext::RestorePreviousApplication
                                                   : PanelDismissalContext::KeepCurrentFocus);
}

void NotchPanelController::dismissExplicitly(PanelDismissalContext context)
{
    m_model->setIsPinnedOpen(false);
    dismiss(PanelPresentationReason::Explicit, context);
}

void NotchPanelController::prepareForPanelDismiss()
{
    completeQuickAddComposerSession();
    callHook(neighbours.resetClipboardSelectionToHome);
}

void NotchPanelController::dismiss(PanelPresentationReason reason, PanelDismissalContext context)
{
    if (reason == PanelPresentationReason::Hover && m_model->isPinnedOpen())
        return;
    hideShortcutHelp(false);
    prepareForPanelDismiss();

    const PanelState state = m_model->state();
    if (PanelStates::isCompactTaskPill(state)) {
        const qint64 generation = nextMotionGeneration();
        dismissCompactTaskPill(state, state == PanelState::TaskReminder, generation, currentMotionProfile());
        return;
    }
    if (panelVisible() && state != PanelState::Collapsed) {
        if (state == PanelState::Dismissing)
            return;
        const qint64 generation = nextMotionGeneration();
        cancelTasksForDismissal();
        const IslandMotionProfile profile = currentMotionProfile();
        callHook(neighbours.setTasksPanelDismissing, true);
        m_model->setState(PanelState::Dismissing);
        m_model->setMotionPhase(IslandMotionPhase::Contract);
        m_model->setIsCommandModeActive(false);
        publishRegressionSnapshot();
        QPointer<NotchPanelController> self(this);
        m_deps.scheduler.post(this, [self, generation, profile] {
            if (!self || !self->canApplyMotionStep(generation, {PanelState::Dismissing}))
                return;
            self->m_progressAnimator.animate(0, profile.dismissGrowthAnimation());
        });
        scheduleDismissalPhases(context, profile, generation);
        return;
    }
    m_model->setState(PanelState::Collapsed);
    // A shown window with nothing to draw would still catch clicks over whatever lies below it.
    if (panelVisible())
        m_window->orderOut();
    callHook(neighbours.stopCameraMirror);
    finalizePanelDismissCleanup();
}

void NotchPanelController::cancelTasksForDismissal()
{
    cancelMotionTask();
    m_quickAddCaptureTask.cancel();
    m_quickAddSessionID.reset();
    m_quickAddCreatorOpenedSessionID.reset();
    m_copyDismissalTask.cancel();
    m_quickTaskSuccessDismissalTask.cancel();
    m_teaserHideTask.cancel();
    m_teaserFinishStep.cancel();
    bumpTeaserHideGeneration();
}

void NotchPanelController::scheduleDismissalPhases(PanelDismissalContext context, const IslandMotionProfile& profile,
                                                   qint64 generation)
{
    m_dismissalTask.cancel();
    std::optional<ActiveWindow> applicationToRestore;
    if (context == PanelDismissalContext::RestorePreviousApplication)
        applicationToRestore = m_previousApplication;
    m_dismissalTask = m_deps.scheduler.after(wholeMilliseconds(profile.dismissDuration), this,
        [this, generation, applicationToRestore] { runDismissTeardown(generation, applicationToRestore); });
}

void NotchPanelController::runDismissTeardown(qint64 generation, const std::optional<ActiveWindow>& applicationToRestore)
{
    if (!PanelMotionGuard::shouldFinalizeDismissTeardown(m_motionGeneration.current(), generation, m_model->state()))
        return;
    m_progressAnimator.stop();
    m_model->setMotionPhase(IslandMotionPhase::FadeOut);
    m_window->orderOut();
    const bool canReset = PanelMotionGuard::canResetFrameAfterOrderOut(
        panelVisible(), m_model->state(), m_model->motionPhase(),
        NotchGrowthCurve::dismissShellOpacity(m_model->launchMorphProgress()));
    m_window->setAlpha(1);
    m_window->setIgnoresMouseEvents(false);
    configureFocusMode(false);
    restoreFocus(applicationToRestore);
    if (canReset || !panelVisible())
        positionPanel(false);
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
    requestReminderEvaluation();
    publishRegressionSnapshot();
}

void NotchPanelController::finalizePanelDismissCleanup()
{
    m_createComposerTitleFocusTask.cancel();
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
    if (!window || !m_deps.focus.isRunning(*window))
        return;
    m_isRestoringPreviousApplication = true;
    // Replacing the guard cancels the older one outright: only the newest restoration decides
    // when the flag goes down again.
    m_restorationGuardTask = m_deps.scheduler.after(restorationGuardDuration, this,
                                                    [this] { m_isRestoringPreviousApplication = false; });
    // Only the existing window is asked to take focus back; if it refuses, focus stays where the
    // window manager puts it. Nothing is ever launched to get it back.
    if (!m_deps.focus.activate(*window))
        log().info(QStringLiteral("Could not hand focus back to %1").arg(windowDescription(window)));
}

void NotchPanelController::hardCollapseOffActiveSpace()
{
    nextMotionGeneration();
    cancelTasksForDismissal();
    m_dismissalTask.cancel();
    m_commandStripTask.cancel();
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
    m_teaserOpacityAnimator.set(1);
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

void NotchPanelController::collapseOrphanedPanelIfNeededForActiveSpaceChange()
{
    if (PanelMotionGuard::shouldHardCollapseForSpaceChange(m_model->state(), onActiveSpace()))
        hardCollapseOffActiveSpace();
}

void NotchPanelController::cancelDismissAfterClipboardCopy()
{
    m_copyDismissalTask.cancel();
}

// --- Compact task pills ---------------------------------------------------------------------------

void NotchPanelController::showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation)
{
    const auto geometry = geometryFor(presentationScreen(std::nullopt));
    if (!geometry) {
        log().warning(QStringLiteral("No screen for the quick-add confirmation"));
        return;
    }
    const qint64 generation = nextMotionGeneration();
    cancelTasksForPresentation(false);
    callHook(neighbours.closeCreateComposerForPanelDismiss);
    callHook(neighbours.stopCameraMirror);
    hideCommandStrip(false);
    m_model->setIsPinnedOpen(false);
    configureFocusMode(false);
    m_model->setQuickTaskSuccess(presentation);
    showCompactPill(PanelState::QuickTaskSuccess,
                    NotchPresentationMetrics::makeQuickTaskSuccess(*geometry, NotchMetricsSettings::from(m_deps.settings),
                                                                   presentation.title),
                    generation);
    const IslandMotionProfile profile = currentMotionProfile();
    m_quickTaskSuccessDismissalTask = m_deps.scheduler.after(quickTaskSuccessDuration, this, [this, generation, profile] {
        if (panelVisible())
            dismissCompactTaskPill(PanelState::QuickTaskSuccess, false, generation, profile);
    });
}

void NotchPanelController::presentTaskReminder(const QuickTaskReminderPresentation& reminder)
{
    const auto geometry = geometryFor(presentationScreen(std::nullopt));
    if (!geometry) {
        log().warning(QStringLiteral("No screen for the task reminder"));
        return;
    }
    const qint64 generation = nextMotionGeneration();
    cancelTasksForPresentation(false);
    hideCommandStrip(false);
    m_model->setIsPinnedOpen(false);
    m_model->setTaskReminder(reminder);
    configureFocusMode(false);
    showCompactPill(PanelState::TaskReminder,
                    NotchPresentationMetrics::makeTaskReminder(*geometry, NotchMetricsSettings::from(m_deps.settings),
                                                               reminder.title, reminder.dueLabel),
                    generation);
}

void NotchPanelController::showCompactPill(PanelState pillState, const NotchPresentationMetrics& metrics,
                                           qint64 generation)
{
    const IslandMotionProfile profile = currentMotionProfile();
    m_window->setIgnoresMouseEvents(false);
    m_window->setAlpha(1);
    m_model->setMetrics(metrics);
    applyPanelFrame(metrics.windowFrame);
    m_progressAnimator.set(0);
    m_model->setMotionPhase(IslandMotionPhase::Seed);
    m_model->setState(pillState);
    m_window->joinActiveSpace();
    m_window->orderFront();
    m_window->flushFrame();
    publishRegressionSnapshot();

    // Grow out of the notch, settle, rest.
    m_motionTask = m_deps.scheduler.after(0, this, [this, pillState, generation, profile] {
        if (!canApplyMotionStep(generation, {pillState}))
            return;
        m_model->setMotionPhase(IslandMotionPhase::Bloom);
        m_progressAnimator.animate(1, profile.launchGrowthAnimation(), [this, pillState, generation, profile] {
            if (!canApplyMotionStep(generation, {pillState}))
                return;
            m_model->setMotionPhase(IslandMotionPhase::Settle);
            m_motionTask = m_deps.scheduler.after(profile.settleDuration, this, [this, pillState, generation] {
                if (canApplyMotionStep(generation, {pillState}))
                    m_model->setMotionPhase(IslandMotionPhase::Expanded);
                publishRegressionSnapshot();
            });
        });
    });
}

void NotchPanelController::dismissCompactTaskPill(PanelState pillState, bool suppressReminder, qint64 generation,
                                                  const IslandMotionProfile& profile)
{
    if (m_model->state() != pillState)
        return;
    if (suppressReminder && m_model->taskReminder())
        callHook(neighbours.deferReminder, m_model->taskReminder()->taskID);
    cancelMotionTask();
    m_dismissalTask.cancel();
    if (canApplyMotionStep(generation, {pillState})) {
        m_model->setMotionPhase(IslandMotionPhase::Contract);
        m_progressAnimator.animate(0, profile.dismissGrowthAnimation());
        publishRegressionSnapshot(1.0);
    }
    m_dismissalTask = m_deps.scheduler.after(wholeMilliseconds(profile.dismissDuration), this,
        [this, pillState, generation, profile] {
            if (!canApplyMotionStep(generation, {pillState}))
                return;
            m_model->setMotionPhase(IslandMotionPhase::FadeOut);
            m_dismissalTask = m_deps.scheduler.after(wholeMilliseconds(profile.fadeOutDuration), this,
                [this, pillState, generation] { finishCompactPillDismissal(pillState, generation); });
        });
}

void NotchPanelController::finishCompactPillDismissal(PanelState pillState, qint64 generation)
{
    if (!canApplyMotionStep(generation, {pillState}))
        return;
    m_progressAnimator.set(0);
    m_model->setMotionPhase(IslandMotionPhase::Seed);
    m_model->setState(PanelState::Collapsed);
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
    m_window->orderOut();
    m_window->setAlpha(1);
    m_window->setIgnoresMouseEvents(false);
    positionPanel(false);
    m_dismissalTask.cancel();
    finalizePanelDismissCleanup();
    requestReminderEvaluation();
    publishRegressionSnapshot(0.0);
}

void NotchPanelController::openQuickTaskSuccessTask()
{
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
    m_quickTaskSuccessDismissalTask.cancel();
    m_model->setQuickTaskSuccess(std::nullopt);
    m_model->setTaskReminder(std::nullopt);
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
    if (!reminder || !action || !action(reminder->taskID))
        return;
    dismissCompactTaskPill(PanelState::TaskReminder, false, nextMotionGeneration(), currentMotionProfile());
}

bool NotchPanelController::isReminderEvaluationAllowed() const
{
    switch (m_model->state()) {
    case PanelState::Collapsed:
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        return true;
    default:
        return false;
    }
}

PanelState NotchPanelController::reminderPanelState() const
{
    return m_model->state();
}

void NotchPanelController::dismissPresentedTaskReminderForPermissionsFlow()
{
    cancelMotionTask();
    m_dismissalTask.cancel();
    const PanelState state = m_model->state();
    if (state == PanelState::TaskReminder || m_model->taskReminder()) {
        m_model->setTaskReminder(std::nullopt);
        m_model->setQuickTaskSuccess(std::nullopt);
        m_progressAnimator.set(0);
        m_model->setMotionPhase(IslandMotionPhase::Seed);
        m_model->setState(PanelState::Collapsed);
        m_window->orderOut();
        m_window->setAlpha(1);
        publishRegressionSnapshot();
    } else if (state == PanelState::QuickTaskSuccess) {
        m_model->setQuickTaskSuccess(std::nullopt);
        m_progressAnimator.set(0);
        m_model->setMotionPhase(IslandMotionPhase::Seed);
        m_model->setState(PanelState::Collapsed);
        // The window goes too: left shown, it would draw nothing and still take clicks.
        m_window->orderOut();
        m_window->setAlpha(1);
        publishRegressionSnapshot();
    }
}

// --- Teaser and hover zone ------------------------------------------------------------------------

void NotchPanelController::showTeaser()
{
    collapseOrphanedPanelIfNeededForActiveSpaceChange();
    if (!m_deps.settings.externalTeaserEnabled())
        return;
    if (!PanelMotionGuard::allowsPassiveTeaserTransition(panelVisible(), m_model->state(), onActiveSpace()))
        return;
    const PanelState state = m_model->state();
    if (state != PanelState::Collapsed && !PanelMotionGuard::isPassiveTeaserState(state))
        return;
    const auto geometry = geometryFor(presentationScreen(PanelPresentationReason::Hover));
    if (!geometry)
        return;
    const NotchMetricsSettings settings = NotchMetricsSettings::from(m_deps.settings);
    NotchPresentationMetrics teaser =
        m_deps.regressionEnabled
            ? NotchPresentationMetrics::make(NotchGeometry::plain(geometry->screenFrame, geometry->visibleFrame),
                                             settings, false, 0)
            : NotchPresentationMetrics::make(*geometry, settings, false, externalTopInsetFor(*geometry));
    if (teaser.hasHardwareNotch)
        return;
    const ScreenRect host =
        NotchPresentationMetrics::make(*geometry, settings, true, externalTopInsetFor(*geometry))
            .externalLaunchHostWindowFrame();
    teaser.windowFrame = host;
    teaser.passiveTeaserUsesLaunchHost = true;

    m_teaserHideTask.cancel();
    m_teaserFinishStep.cancel();
    bumpTeaserHideGeneration();
    m_dismissalTask.cancel();
    const bool reduceMotion = currentMotionProfile().reduceMotion;
    const bool fadeIn = state == PanelState::ApproachGlow ? m_model->teaserPresentationOpacity() < 1 : true;

    m_model->setMetrics(teaser);
    m_progressAnimator.set(0);
    m_model->setMotionPhase(IslandMotionPhase::Seed);
    m_model->setState(PanelState::ApproachGlow);
    if (fadeIn)
        m_teaserOpacityAnimator.set(0);
    configureFocusMode(false);
    m_window->setIgnoresMouseEvents(true);
    m_window->setAlpha(1);
    applyPanelFrame(host);
    publishRegressionSnapshot();
    m_window->joinActiveSpace();
    m_window->orderFront();
    m_window->flushFrame();
    publishRegressionSnapshot();
    if (m_deps.regressionEnabled)
        m_teaserOpacityAnimator.set(1);
    else if (fadeIn)
        m_teaserOpacityAnimator.animate(1, teaserGlowAnimation(reduceMotion));
}

void NotchPanelController::hideTeaser()
{
    m_teaserHideTask.cancel();
    const qint64 generation = m_teaserHideGeneration.next();
    if (m_deps.hoverMonitor)
        m_deps.hoverMonitor->clearPendingProximity();
    if (m_deps.regressionEnabled) {
        finishHidingTeaser();
        return;
    }
    if (!PanelMotionGuard::isPassiveTeaserState(m_model->state()))
        return;
    m_teaserOpacityAnimator.animate(0, teaserGlowAnimation(currentMotionProfile().reduceMotion));
    m_teaserFinishStep = m_deps.scheduler.after(teaserHideFinishDelay, this, [this, generation] {
        if (m_teaserHideGeneration.isCurrent(generation) && PanelMotionGuard::isPassiveTeaserState(m_model->state()))
            finishHidingTeaser();
    });
}

void NotchPanelController::finishHidingTeaser()
{
    m_model->setState(PanelState::Collapsed);
    m_teaserOpacityAnimator.set(1);
    m_progressAnimator.set(0);
    m_model->setMotionPhase(IslandMotionPhase::Seed);
    m_model->modifyMetrics([](NotchPresentationMetrics& metrics) { metrics.passiveTeaserUsesLaunchHost = false; });
    m_window->orderOut();
    m_window->setAlpha(1);
    m_window->setIgnoresMouseEvents(false);
    m_teaserHideTask.cancel();
    publishRegressionSnapshot();
    const qint64 generation = m_teaserHideGeneration.current();
    QPointer<NotchPanelController> self(this);
    m_deps.scheduler.post(this, [self, generation] {
        if (!self || !self->m_teaserHideGeneration.isCurrent(generation) || self->m_model->state() != PanelState::Collapsed)
            return;
        self->m_window->orderOut();
        self->publishRegressionSnapshot();
    });
}

std::optional<ScreenRect> NotchPanelController::hoverInteractionScreenFrame() const
{
    if (!PanelMotionGuard::activePanelFrameAvailable(panelVisible(), m_model->state()))
        return std::nullopt;
    return HoverZonePolicy::expandedPanelHoverRetentionRect(m_window->frame(),
                                                            geometryFor(presentationScreen(std::nullopt)));
}

bool NotchPanelController::retainsHoverInteraction(QPointF point) const
{
    const auto zone = hoverInteractionScreenFrame();
    return zone && zone->contains(point);
}

void NotchPanelController::dismissHoverIfOutsideInteractionZone()
{
    if (m_model->isPinnedOpen() || !isVisibleForInteraction())
        return;
    if (const auto pointer = m_deps.pointer.currentState(); pointer && retainsHoverInteraction(pointer->location))
        return;
    dismiss(PanelPresentationReason::Hover);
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
    const auto frame = activePanelFrame();
    if (!frame || !std::isfinite(padding))
        return false;
    return frame->insetBy(-padding, -padding).contains(point);
}

void NotchPanelController::dismissForOutsideInteraction()
{
    if (m_deps.settings.keepWindowOpen())
        return;
    dismissExplicitly(PanelDismissalContext::KeepCurrentFocus);
}

void NotchPanelController::handleOutsideMouseDown(QPointF point)
{
    if (m_deps.settings.keepWindowOpen() || !isVisibleForInteraction() || contains(point, outsideClickPadding))
        return;
    dismissForOutsideInteraction();
}

void NotchPanelController::handleActiveWindowChanged(const std::optional<ActiveWindow>& window)
{
    if (!window || m_deps.settings.keepWindowOpen() || m_isRestoringPreviousApplication || !isVisibleForInteraction()
        || m_deps.focus.isOwn(*window))
        return;
    if (const auto pointer = m_deps.pointer.currentState(); pointer && retainsHoverInteraction(pointer->location))
        return;
    dismissForOutsideInteraction();
}

bool NotchPanelController::shouldSuppressOptionLayerDismiss() const
{
    if (m_quickAddSessionID)
        return true;
    return m_deps.clock.uptime() < m_quickAddShortcutGraceUntil;
}

void NotchPanelController::prepareForSystemPermissionFlow()
{
    hideTeaser();
    dismissPresentedTaskReminderForPermissionsFlow();
    if (panelVisible())
        dismiss(PanelPresentationReason::Explicit);
    m_window->orderOut();
    m_window->setIgnoresMouseEvents(true);
}

// --- Content modes, tabs and shortcuts ------------------------------------------------------------

void NotchPanelController::selectContentMode(const PanelContentMode& mode, bool updateLastActiveTab, bool animated,
                                             bool activateListNavigation)
{
    if (updateLastActiveTab) {
        if (const auto tab = mode.selectedTab())
            m_deps.settings.setLastActivePanelTab(*tab);
    }
    const PanelContentMode current = m_model->contentMode();
    if (current == PanelContentMode::mirror() && !(mode == PanelContentMode::mirror()))
        callHook(neighbours.stopCameraMirror);
    hideShortcutHelp(animated);
    if (mode == current)
        return;
    m_model->setPreviousContentMode(current);
    bool claimTasksFocus = false;
    if (mode == PanelContentMode::forTab(PanelTab::Clipboard)) {
        callHook(neighbours.activateClipboardListNavigation);
    } else if (mode == PanelContentMode::forTab(PanelTab::Tasks) && activateListNavigation
               && !(neighbours.isTaskCreateOpen && neighbours.isTaskCreateOpen())) {
        callHook(neighbours.activateTasksListNavigation);
        claimTasksFocus = true;
    }
    // The views animate a content switch themselves; the model only records the new mode.
    m_model->setContentMode(mode);
    if (claimTasksFocus)
        scheduleTasksListFocusClaim();
    else if (mode == PanelContentMode::forTab(PanelTab::Clipboard))
        claimClipboardPanelFocus();
}

void NotchPanelController::performShortcutAction(const ShortcutAction& action)
{
    log().debug(QStringLiteral("Shortcut action %1 in state %2")
                    .arg(action.description(), PanelStates::name(m_model->state())));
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
    callHook(neighbours.prepareTasksHandoffFromLive, visibleRowCount);
    m_model->setIsPinnedOpen(true);
    selectContentMode(PanelContentMode::forTab(PanelTab::Tasks), true, true, false);
    hideCommandStrip(true);
}

void NotchPanelController::openTasksFromLiveCard(int visibleRowCount)
{
    openTasksFromLive(visibleRowCount < 0 ? std::nullopt : std::optional<int>(visibleRowCount));
}

void NotchPanelController::openShortcutSettingsFromHelp()
{
    hideShortcutHelp(false);
    selectContentMode(PanelContentMode::settings(), false, true, true);
    postSettingsSection(settingsSectionPostAttempts);
}

void NotchPanelController::postSettingsSection(int attemptsRemaining)
{
    // The embedded settings view only exists after the content switch has been drawn, so the
    // request is repeated for a moment until it has surely been heard.
    emit settingsSectionRequested(QStringLiteral("Shortcuts"));
    if (attemptsRemaining >= 1) {
        m_settingsSectionTask = m_deps.scheduler.after(settingsSectionPostInterval, this,
                                                       [this, attemptsRemaining] { postSettingsSection(attemptsRemaining - 1); });
    }
}

void NotchPanelController::hideShortcutHelp(bool animated)
{
    Q_UNUSED(animated); // the help sheet animates its own disappearance
    m_model->setShowsShortcutHelp(false);
}

// --- Command strip, help and quick add ----------------------------------------------------------------

void NotchPanelController::hideCommandStrip(bool animated)
{
    Q_UNUSED(animated);
    m_commandStripTask.cancel();
    m_model->setShowsCommandStrip(false);
    m_model->setShowsCommandStripGuideTip(false);
}

void NotchPanelController::scheduleCommandStripHide(double seconds)
{
    m_commandStripTask = m_deps.scheduler.after(seconds, this, [this] { hideCommandStrip(true); });
}

void NotchPanelController::presentCommandSession(bool showVisualHint)
{
    selectContentMode(PanelContentMode::forTab(m_deps.settings.lastActivePanelTab()), false, true, true);
    present(PanelPresentationReason::Explicit);
    if (!showVisualHint) {
        hideCommandStrip(true);
        return;
    }
    m_model->setShowsCommandStrip(true);
    m_model->setShowsCommandStripGuideTip(false);
    if (m_deps.settings.hasShownCommandStripHint())
        scheduleCommandStripHide(commandStripHintDuration);
    else
        m_commandStripTask.cancel();
}

void NotchPanelController::graduateCommandStrip(bool offerGuideTip)
{
    if (!m_deps.settings.hasShownCommandStripHint())
        m_deps.settings.setHasShownCommandStripHint(true);
    if (offerGuideTip && !m_model->showsCommandStripGuideTip() && !m_deps.settings.hasShownCommandStripGuideTip()) {
        m_deps.settings.setHasShownCommandStripGuideTip(true);
        m_commandStripTask.cancel();
        m_model->setShowsCommandStrip(true);
        m_model->setShowsCommandStripGuideTip(true);
        scheduleCommandStripHide(commandStripGuideTipDuration);
        return;
    }
    hideCommandStrip(true);
}

void NotchPanelController::presentShortcutHelp()
{
    hideCommandStrip(true);
    m_model->setShowsShortcutHelp(true);
    m_model->setIsPinnedOpen(true);
    configureFocusMode(true);
    m_window->orderFront();
    m_window->activate();
}

void NotchPanelController::performQuickAddTask()
{
    const double now = m_deps.clock.uptime();
    if (m_lastQuickAddTaskStartedAt >= 0 && now - m_lastQuickAddTaskStartedAt < quickAddRepeatInterval)
        return;
    m_lastQuickAddTaskStartedAt = now;
    m_quickAddShortcutGraceUntil = now + quickAddShortcutGrace;
    m_quickAddSessionID = QUuid::createUuid();
    if (neighbours.runQuickAddFlow) {
        neighbours.runQuickAddFlow();
    } else {
        // Nothing to run the flow yet: end the session at once rather than leave it open forever.
        log().info(QStringLiteral("Quick add is not available yet"));
        completeQuickAddComposerSession();
    }
}

void NotchPanelController::completeQuickAddComposerSession()
{
    m_quickAddCaptureTask.cancel();
    m_quickAddChordReleaseTask.cancel();
    m_createComposerTitleFocusTask.cancel();
    m_quickAddSessionID.reset();
    m_quickAddCreatorOpenedSessionID.reset();
    m_quickAddShortcutGraceUntil = m_deps.clock.uptime() + quickAddShortcutGrace;
    callHook(neighbours.quickAddChordSessionEnded);
}

void NotchPanelController::focusCreateComposerWhenReady()
{
    m_createComposerTitleFocusTask.cancel();
    m_createComposerTitleFocusTask = m_deps.scheduler.after(0, this, [this] {
        if (panelVisible())
            callHook(neighbours.focusCreateComposerTitle);
    });
}

void NotchPanelController::enterCommandModeFromClick()
{
    if (!panelVisible() || m_model->state() != PanelState::Expanded)
        return;
    m_model->setIsPinnedOpen(true);
    configureFocusMode(true);
    m_window->activate();
}

void NotchPanelController::clipboardPreviewPresentationChanged(bool previewShown)
{
    if (previewShown || !panelVisible() || !(m_model->contentMode() == PanelContentMode::forTab(PanelTab::Clipboard)))
        return;
    configureFocusMode(true);
    m_window->activate();
}

bool NotchPanelController::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Escape || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!isVisibleForInteraction())
        return false;
    if (m_model->showsShortcutHelp()) {
        hideShortcutHelp(true);
        return true;
    }
    dismissExplicitly(PanelDismissalContext::RestorePreviousApplication);
    return true;
}

void NotchPanelController::refreshRegressionSnapshot()
{
    publishRegressionSnapshot();
}

void NotchPanelController::publishRegressionSnapshot(std::optional<double> progressOverride)
{
    if (m_deps.regressionEnabled && neighbours.publishRegressionSnapshot)
        neighbours.publishRegressionSnapshot(progressOverride);
}
