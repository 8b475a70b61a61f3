#include "CompactTaskPills.h"

#include "IslandValueAnimator.h"
#include "NotchMetricsSettings.h"
#include "NotchPanelModel.h"
#include "NotchPanelNeighbours.h"
#include "PanelCommandSession.h"
#include "PanelHost.h"
#include "PanelPlacement.h"
#include "platform/PanelWindow.h"
#include "utilities/Logger.h"

namespace {
const Logger& log()
{
    static const Logger logger("CompactTaskPills");
    return logger;
}
} // namespace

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

void CompactTaskPills::showQuickTaskSuccess(const QuickTaskSuccessPresentation& presentation)
{
    const auto geometry = m_placement.presentationGeometry();
    if (!geometry) {
        log().warning(QStringLiteral("No screen for the quick-add confirmation"));
        return;
    }
    const qint64 generation = m_host.nextMotionGeneration();
    m_host.cancelPendingSteps();
    if (m_neighbours.closeCreateComposerForPanelDismiss)
        m_neighbours.closeCreateComposerForPanelDismiss();
    if (m_neighbours.stopCameraMirror)
        m_neighbours.stopCameraMirror();
    m_commandSession.hideCommandStrip(false);
    NotchPanelModel& model = m_host.panelModel();
    model.setIsPinnedOpen(false);
    m_host.configureFocusMode(false);
    model.setQuickTaskSuccess(presentation);
    showCompactPill(PanelState::QuickTaskSuccess,
                    NotchPresentationMetrics::makeQuickTaskSuccess(*geometry, NotchMetricsSettings::from(m_deps.settings),
                                                                   presentation.title),
                    generation);
    const IslandMotionProfile profile = m_host.currentMotionProfile();
    m_quickTaskSuccessDismissalTask = m_deps.scheduler.after(quickTaskSuccessDuration, this, [this, generation, profile] {
        if (m_host.panelWindow().isVisible())
            dismissCompactTaskPill(PanelState::QuickTaskSuccess, false, generation, profile);
    });
}

void CompactTaskPills::presentTaskReminder(const QuickTaskReminderPresentation& reminder)
{
    const auto geometry = m_placement.presentationGeometry();
    if (!geometry) {
        log().warning(QStringLiteral("No screen for the task reminder"));
        return;
    }
    const qint64 generation = m_host.nextMotionGeneration();
    m_host.cancelPendingSteps();
    m_commandSession.hideCommandStrip(false);
    NotchPanelModel& model = m_host.panelModel();
    model.setIsPinnedOpen(false);
    model.setTaskReminder(reminder);
    m_host.configureFocusMode(false);
    showCompactPill(PanelState::TaskReminder,
                    NotchPresentationMetrics::makeTaskReminder(*geometry, NotchMetricsSettings::from(m_deps.settings),
                                                               reminder.title, reminder.dueLabel),
                    generation);
}

void CompactTaskPills::showCompactPill(PanelState pillState, const NotchPresentationMetrics& metrics, qint64 generation)
{
    const IslandMotionProfile profile = m_host.currentMotionProfile();
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    window.setIgnoresMouseEvents(false);
    window.setAlpha(1);
    model.setMetrics(metrics);
    m_placement.applyPanelFrame(metrics.windowFrame);
    m_host.growthAnimator().set(0);
    model.setMotionPhase(IslandMotionPhase::Seed);
    model.setState(pillState);
    window.joinActiveSpace();
    window.orderFront();
    window.flushFrame();
    m_host.publishRegressionSnapshot();

    // Grow out of the notch, settle, rest.
    m_host.scheduleMotionStep(0, [this, pillState, generation, profile] {
        if (!m_host.canApplyMotionStep(generation, {pillState}))
            return;
        m_host.panelModel().setMotionPhase(IslandMotionPhase::Bloom);
        m_host.growthAnimator().animate(1, profile.launchGrowthAnimation(), [this, pillState, generation, profile] {
            if (!m_host.canApplyMotionStep(generation, {pillState}))
                return;
            m_host.panelModel().setMotionPhase(IslandMotionPhase::Settle);
            m_host.scheduleMotionStep(profile.settleDuration, [this, pillState, generation] {
                if (m_host.canApplyMotionStep(generation, {pillState}))
                    m_host.panelModel().setMotionPhase(IslandMotionPhase::Expanded);
                m_host.publishRegressionSnapshot();
            });
        });
    });
}

void CompactTaskPills::dismissCompactTaskPill(PanelState pillState, bool suppressReminder, qint64 generation,
                                              const IslandMotionProfile& profile)
{
    NotchPanelModel& model = m_host.panelModel();
    if (model.state() != pillState)
        return;
    if (suppressReminder && model.taskReminder() && m_neighbours.deferReminder)
        m_neighbours.deferReminder(model.taskReminder()->taskID);
    m_host.cancelMotionSteps();
    m_host.cancelDismissalSteps();
    if (m_host.canApplyMotionStep(generation, {pillState})) {
        model.setMotionPhase(IslandMotionPhase::Contract);
        m_host.growthAnimator().animate(0, profile.dismissGrowthAnimation());
        m_host.publishRegressionSnapshot(1.0);
    }
    m_host.scheduleDismissalStep(IslandMotionProfile::wholeMilliseconds(profile.dismissDuration),
                                 [this, pillState, generation, profile] {
                                     if (!m_host.canApplyMotionStep(generation, {pillState}))
                                         return;
                                     m_host.panelModel().setMotionPhase(IslandMotionPhase::FadeOut);
                                     m_host.scheduleDismissalStep(IslandMotionProfile::wholeMilliseconds(profile.fadeOutDuration),
                                                                  [this, pillState, generation] { finishCompactPillDismissal(pillState, generation); });
                                 });
}

void CompactTaskPills::finishCompactPillDismissal(PanelState pillState, qint64 generation)
{
    if (!m_host.canApplyMotionStep(generation, {pillState}))
        return;
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    m_host.growthAnimator().set(0);
    model.setMotionPhase(IslandMotionPhase::Seed);
    model.setState(PanelState::Collapsed);
    model.setQuickTaskSuccess(std::nullopt);
    model.setTaskReminder(std::nullopt);
    window.orderOut();
    window.setAlpha(1);
    window.setIgnoresMouseEvents(false);
    m_placement.positionPanel(false);
    m_host.cancelDismissalSteps();
    emit pillDismissed();
    m_host.publishRegressionSnapshot(0.0);
}

void CompactTaskPills::dismissPresentedTaskReminderForPermissionsFlow()
{
    m_host.cancelMotionSteps();
    m_host.cancelDismissalSteps();
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    const PanelState state = model.state();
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
