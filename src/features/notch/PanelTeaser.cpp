/*
 * Shows and hides the approach glow by changing the model's state, metrics and opacity together
 * with the window's order, alpha and mouse handling. Hiding takes a new generation, fades, and
 * collapses the model after a delay; showing takes another one, so steps left over from an earlier
 * hide find themselves outdated. The hover zone half only answers questions about the pointer and
 * emits a signal, leaving the dismissal itself to whoever is connected.
 */
#include "PanelTeaser.h"

#include "HoverZonePolicy.h"
#include "MouseProximityMonitor.h"
#include "NotchMetricsSettings.h"
#include "NotchPanelModel.h"
#include "PanelHost.h"
#include "PanelMotionGuard.h"
#include "PanelPlacement.h"
#include "core/SettingsStore.h"
#include "platform/PanelWindow.h"
#include "platform/PointerSource.h"

#include <QPointer>

namespace {
// The teaser glow fades in and out with the same curve.
MotionCurve teaserGlowAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.2) : MotionCurve::easeInOut(0.34);
}
} // namespace

// The opacity lives in the model, and the animator reads and writes it there. m_opacityAnimator
// must stay declared after m_deps and m_host, because its arguments read m_deps during
// construction.
PanelTeaser::PanelTeaser(Dependencies dependencies, PanelHost& host, PanelPlacement& placement, QObject* parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_host(host)
    , m_placement(placement)
    , m_opacityAnimator(
          m_deps.clock, m_deps.scheduler, this, [this] { return m_host.panelModel().teaserPresentationOpacity(); },
          [this](double value) { m_host.panelModel().setTeaserPresentationOpacity(value); },
          [this] { return m_host.panelWindow().isDisplaying(); })
{
}

// Taking a new generation also voids what is not cancelled here: the order-out posted by
// finishHidingTeaser(), and a finish step that is left scheduled, which then runs without effect.
void PanelTeaser::cancelPendingHide(bool includingFinishStep)
{
    m_teaserHideTask.cancel();
    if (includingFinishStep)
        m_teaserFinishStep.cancel();
    m_hideGeneration.next();
}

void PanelTeaser::showTeaser()
{
    if (!m_deps.settings.externalTeaserEnabled())
        return;
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    if (!PanelMotionGuard::allowsPassiveTeaserTransition(window.isVisible(), model.state(), window.isOnActiveSpace()))
        return;
    const PanelState state = model.state();
    // An open, growing or shrinking island and the task pills are not replaced by the glow.
    if (state != PanelState::Collapsed && !PanelMotionGuard::isPassiveTeaserState(state))
        return;
    const auto geometry = m_placement.presentationGeometry(PanelPresentationReason::Hover);
    if (!geometry)
        return;
    const NotchMetricsSettings settings = NotchMetricsSettings::from(m_deps.settings);
    NotchPresentationMetrics teaser =
        m_deps.regressionEnabled
            ? NotchPresentationMetrics::make(NotchGeometry::plain(geometry->screenFrame, geometry->visibleFrame),
                                             settings, false, 0)
            : NotchPresentationMetrics::make(*geometry, settings, false, m_placement.externalTopInsetFor(*geometry));
    if (teaser.hasHardwareNotch)
        return;
    const ScreenRect host =
        NotchPresentationMetrics::make(*geometry, settings, true, m_placement.externalTopInsetFor(*geometry))
            .externalLaunchHostWindowFrame();
    // The teaser keeps its own metrics but sits in the launch host's larger window role, so only
    // the frame is swapped. The flag records this until finishHidingTeaser() clears it.
    teaser.windowFrame = host;
    teaser.passiveTeaserUsesLaunchHost = true;

    // Comes after the last early return, so a refused show leaves a running hide or dismissal
    // untouched.
    cancelPendingHide(true);
    m_host.cancelDismissalSteps();
    const bool reduceMotion = m_host.currentMotionProfile().reduceMotion;
    // A glow already at opacity 1 stays as it is; one at 0.6 starts again from 0. Coming from any
    // other permitted state, the fade runs whatever the opacity was.
    const bool fadeIn = state == PanelState::ApproachGlow ? model.teaserPresentationOpacity() < 1 : true;

    model.setMetrics(teaser);
    m_host.growthAnimator().set(0);
    model.setMotionPhase(IslandMotionPhase::Seed);
    model.setState(PanelState::ApproachGlow);
    // Must precede orderFront(): the resting opacity is 1, so the glow would otherwise appear at
    // full strength before fading in.
    if (fadeIn)
        m_opacityAnimator.set(0);
    m_host.configureFocusMode(false);
    // Clicks pass through the glow to what lies below. finishHidingTeaser() turns mouse handling
    // back on.
    window.setIgnoresMouseEvents(true);
    window.setAlpha(1);
    m_placement.applyPanelFrame(host);
    m_host.publishRegressionSnapshot();
    window.joinActiveSpace();
    window.orderFront();
    window.flushFrame();
    m_host.publishRegressionSnapshot();
    if (m_deps.regressionEnabled)
        m_opacityAnimator.set(1);
    else if (fadeIn)
        m_opacityAnimator.animate(1, teaserGlowAnimation(reduceMotion));
}

void PanelTeaser::hideTeaser()
{
    m_teaserHideTask.cancel();
    // Taken before the state check, so even a call with no teaser showing outdates earlier pending
    // steps.
    const qint64 generation = m_hideGeneration.next();
    if (m_deps.hoverMonitor)
        m_deps.hoverMonitor->clearPendingProximity();
    if (m_deps.regressionEnabled) {
        finishHidingTeaser();
        return;
    }
    if (!PanelMotionGuard::isPassiveTeaserState(m_host.panelModel().state()))
        return;
    m_opacityAnimator.animate(0, teaserGlowAnimation(m_host.currentMotionProfile().reduceMotion));
    // The 0.36 delay slightly exceeds the 0.34 of the longer fade curve, so the window leaves
    // after the glow has gone. The step checks generation and state again, as either may have
    // changed during the wait.
    m_teaserFinishStep = m_deps.scheduler.after(teaserHideFinishDelay, this, [this, generation] {
        if (m_hideGeneration.isCurrent(generation) && PanelMotionGuard::isPassiveTeaserState(m_host.panelModel().state()))
            finishHidingTeaser();
    });
}

void PanelTeaser::finishHidingTeaser()
{
    NotchPanelModel& model = m_host.panelModel();
    PanelWindow& window = m_host.panelWindow();
    model.setState(PanelState::Collapsed);
    // Back to the resting value, since the collapsed and the open island are drawn without the
    // fade.
    m_opacityAnimator.set(1);
    m_host.growthAnimator().set(0);
    model.setMotionPhase(IslandMotionPhase::Seed);
    model.modifyMetrics([](NotchPresentationMetrics& metrics) { metrics.passiveTeaserUsesLaunchHost = false; });
    window.orderOut();
    window.setAlpha(1);
    window.setIgnoresMouseEvents(false);
    m_teaserHideTask.cancel();
    m_host.publishRegressionSnapshot();
    const qint64 generation = m_hideGeneration.current();
    QPointer<PanelTeaser> self(this);
    // Orders the window out once more on a later turn. A showTeaser() in between has taken a new
    // generation, and any other presentation has changed the state, so their window is left alone.
    m_deps.scheduler.post(this, [self, generation] {
        if (!self || !self->m_hideGeneration.isCurrent(generation)
            || self->m_host.panelModel().state() != PanelState::Collapsed)
            return;
        self->m_host.panelWindow().orderOut();
        self->m_host.publishRegressionSnapshot();
    });
}

// --- Hover interaction zone --------------------------------------------------------------------------

std::optional<ScreenRect> PanelTeaser::hoverInteractionScreenFrame() const
{
    const auto frame = m_host.activePanelFrame();
    if (!frame)
        return std::nullopt;
    // Without an active frame there is no zone, and retainsHoverInteraction() then answers false
    // for every point.
    return HoverZonePolicy::expandedPanelHoverRetentionRect(*frame, m_placement.presentationGeometry());
}

bool PanelTeaser::retainsHoverInteraction(QPointF point) const
{
    const auto zone = hoverInteractionScreenFrame();
    return zone && zone->contains(point);
}

void PanelTeaser::dismissHoverIfOutsideInteractionZone()
{
    if (m_host.panelModel().isPinnedOpen() || !m_host.isVisibleForInteraction())
        return;
    // An unknown pointer position counts as outside, so the dismissal is still requested.
    if (const auto pointer = m_deps.pointer.currentState(); pointer && retainsHoverInteraction(pointer->location))
        return;
    emit hoverDismissalRequested();
}
