#include "MouseProximityMonitor.h"

#include "HoverZonePolicy.h"
#include "core/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "utilities/Logger.h"

namespace {
const Logger& logger()
{
    static const Logger logger("MouseProximityMonitor");
    return logger;
}
} // namespace

MouseProximityMonitor::MouseProximityMonitor(SettingsStore& settings, PointerSource& pointer, ScreenSource& screens,
                                             Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_pointer(pointer)
    , m_screens(screens)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    // The hover switches in Settings act at once: a user who turns hover off expects the next
    // pass over the top edge to leave the island closed, not only after a restart.
    for (auto changed : {&SettingsStore::hoverEnabledChanged, &SettingsStore::hoverDwellDurationChanged,
                         &SettingsStore::hoverExitGraceDurationChanged, &SettingsStore::hardwareNotchHoverPaddingChanged,
                         &SettingsStore::hardwareNotchVerticalPaddingChanged, &SettingsStore::nonNotchedHoverWidthChanged,
                         &SettingsStore::nonNotchedHoverHeightChanged, &SettingsStore::externalTeaserEnabledChanged,
                         &SettingsStore::externalTeaserApproachWidthChanged,
                         &SettingsStore::externalTeaserApproachHeightChanged})
        connect(&m_settings, changed, this, &MouseProximityMonitor::settingsChanged);
}

MouseProximityMonitor::~MouseProximityMonitor()
{
    stop();
}

void MouseProximityMonitor::start()
{
    stop();
    m_paused = false;
    m_config = HoverConfig::from(m_settings);
    scheduleSampling(false);
    connect(&m_pointer, &PointerSource::moved, this, &MouseProximityMonitor::pointerMoved, Qt::UniqueConnection);
    connect(&m_screens, &ScreenSource::screensChanged, this, &MouseProximityMonitor::screensChanged,
            Qt::UniqueConnection);
    m_motionReports = m_pointer.setMotionReportsEnabled(true);
    m_running = true;
    logger().info(QStringLiteral("Mouse proximity monitor started"));
}

void MouseProximityMonitor::stop()
{
    m_timer.cancel();
    if (m_running) {
        disconnect(&m_pointer, &PointerSource::moved, this, &MouseProximityMonitor::pointerMoved);
        disconnect(&m_screens, &ScreenSource::screensChanged, this, &MouseProximityMonitor::screensChanged);
        m_pointer.setMotionReportsEnabled(false);
    }
    m_running = false;
    m_motionReports = false;
    m_samplingIdle = false;
}

void MouseProximityMonitor::scheduleSampling(bool idle)
{
    m_samplingIdle = idle;
    if (idle)
        m_timer.cancel(); // the next motion report or screen change samples again
    else
        m_timer = m_scheduler.every(sampleInterval, this, [this] { timerFired(); });
}

// Fast sampling is only needed while something can change without the pointer moving: a dwell or
// grace running, an approach being confirmed, a hovered island, a press held, an open panel (it
// may appear under a resting pointer). Without motion reports every change would go unseen, so
// sampling then never slows down.
void MouseProximityMonitor::adjustSamplingRate(bool panelOpen)
{
    if (!m_running)
        return;
    const bool settled = m_motionReports && !m_isNear && !m_isApproaching && !m_pendingValue && !m_approachPendingValue
                         && !m_isPressingInsideActivePanel && !panelOpen;
    if (settled != m_samplingIdle)
        scheduleSampling(settled);
}

void MouseProximityMonitor::screensChanged()
{
    if (m_running && m_samplingIdle)
        m_scheduler.post(this, [this] {
            if (m_running)
                evaluateCurrentMouseLocation(false);
        });
}

// A changed hover setting is read at once and the pointer evaluated again on the next turn (several
// settings changed together make one evaluation). Turning hover off ends a hover and an approach
// in progress, each reported once.
void MouseProximityMonitor::settingsChanged()
{
    if (!m_running)
        return; // start() reads the settings
    m_config = HoverConfig::from(m_settings);
    if (m_settingsEvaluationPending)
        return;
    m_settingsEvaluationPending = true;
    m_scheduler.post(this, [this] {
        m_settingsEvaluationPending = false;
        if (!m_running || m_paused)
            return;
        if (!m_config.hoverEnabled)
            updateApproach(false);
        evaluateCurrentMouseLocation(false);
    });
}

void MouseProximityMonitor::setActivePanelRectProvider(std::function<std::optional<ScreenRect>()> provider)
{
    m_activePanelRectProvider = std::move(provider);
}

void MouseProximityMonitor::timerFired()
{
    evaluateCurrentMouseLocation(false);
}

// Motion reports may come in bursts; they are folded into one evaluation on a later event-loop
// turn, like a mouse-moved event handled after the current one.
void MouseProximityMonitor::pointerMoved()
{
    if (!m_running || m_mouseEvaluationPending)
        return;
    m_mouseEvaluationPending = true;
    m_scheduler.post(this, [this] { mouseMovedFired(); });
}

void MouseProximityMonitor::mouseMovedFired()
{
    m_mouseEvaluationPending = false;
    if (!m_running)
        return;
    evaluateCurrentMouseLocation(true);
}

QList<NotchGeometry> MouseProximityMonitor::currentGeometries() const
{
    QList<NotchGeometry> geometries;
    const QList<ScreenDescription> screens = m_screens.screens();
    geometries.reserve(screens.size());
    for (const ScreenDescription& screen : screens)
        geometries.append(NotchGeometry::of(screen));
    return geometries;
}

void MouseProximityMonitor::evaluateCurrentMouseLocation(bool fromMouseEvent)
{
    if (m_paused)
        return;
    if (!m_config.hoverEnabled) {
        resetPendingState();
        updateProximity(false);
        adjustSamplingRate(false);
        return;
    }
    const std::optional<PointerState> pointer = m_pointer.currentState();
    if (!pointer) {
        if (!m_pointerUnavailableLogged) {
            logger().warning(QStringLiteral("Pointer position unavailable; hover sampling skipped"));
            m_pointerUnavailableLogged = true;
        }
        return;
    }
    m_pointerUnavailableLogged = false;
    evaluate(pointer->location, pointer->primaryButtonPressed, fromMouseEvent, currentGeometries());
}

bool MouseProximityMonitor::screensDiffer(const QList<NotchGeometry>& geometries) const
{
    if (!m_screenSignature || m_screenSignature->size() != geometries.size())
        return true;
    for (qsizetype i = 0; i < geometries.size(); ++i) {
        const NotchGeometry& a = (*m_screenSignature)[i];
        const NotchGeometry& b = geometries[i];
        if (a.screenFrame != b.screenFrame || a.visibleFrame != b.visibleFrame
            || a.hasHardwareNotch() != b.hasHardwareNotch())
            return true;
    }
    return false;
}

void MouseProximityMonitor::evaluate(QPointF p, bool primaryButtonPressed, bool fromMouseEvent,
                                     const QList<NotchGeometry>& geometries)
{
    if (m_paused)
        return;
    // Any screen added, removed, moved or resized, or a panel or dock changing the work area,
    // restarts the dwell and approach timing.
    if (screensDiffer(geometries)) {
        m_screenSignature = geometries;
        resetPendingState();
    }

    const bool nearTopCenter = HoverZonePolicy::isPointNearDetectionRects(p, geometries, m_config, m_isNear);
    m_isInActivationZone = nearTopCenter;
    const bool nearApproach = HoverZonePolicy::isPointNearApproachZone(p, geometries, m_config);
    bool nearExpandedPanel = false;
    bool panelOpen = false;
    if (m_activePanelRectProvider) {
        const std::optional<ScreenRect> panel = m_activePanelRectProvider();
        panelOpen = panel.has_value();
        nearExpandedPanel = panel && panel->contains(p);
    }
    // Once the primary button went down inside the open panel, the panel stays hovered until the
    // button is released, wherever the pointer is dragged.
    if (!primaryButtonPressed)
        m_isPressingInsideActivePanel = false;
    else if (nearExpandedPanel)
        m_isPressingInsideActivePanel = true;

    debounceApproach(nearApproach && !nearTopCenter && !nearExpandedPanel && !m_isPressingInsideActivePanel);
    debounceProximity(HoverZonePolicy::hoverActivationIntent(nearTopCenter, nearExpandedPanel,
                                                             m_isPressingInsideActivePanel),
                      fromMouseEvent);
    adjustSamplingRate(panelOpen);
}

void MouseProximityMonitor::debounceProximity(bool value, bool fromMouseEvent)
{
    if (value == m_isNear) {
        m_pendingValue.reset();
        m_pendingSince.reset();
        return;
    }
    if (m_pendingValue == value) {
        if (!m_pendingSince)
            return;
        const double threshold = value ? m_config.hoverDwellDuration : m_config.hoverExitGraceDuration;
        if (m_clock.uptime() - *m_pendingSince >= threshold) {
            m_pendingValue.reset();
            m_pendingSince.reset();
            updateProximity(value);
        }
        return;
    }
    m_pendingValue = value;
    m_pendingSince = m_clock.uptime();
    // A pointer that moved into the zone enters at once; one found there by the timer dwells.
    // Leaving always waits for the grace period.
    if (fromMouseEvent && value) {
        m_pendingValue.reset();
        m_pendingSince.reset();
        updateProximity(true);
    }
}

void MouseProximityMonitor::updateProximity(bool value)
{
    if (value == m_isNear)
        return;
    m_isNear = value;
    if (value)
        updateApproach(false);
    emit proximityChanged(value);
}

void MouseProximityMonitor::debounceApproach(bool value)
{
    if (value == m_isApproaching) {
        m_approachPendingValue.reset();
        m_approachPendingSince.reset();
        return;
    }
    if (m_approachPendingValue == value) {
        if (!m_approachPendingSince)
            return;
        const double threshold = value ? approachEnterDelay : approachExitDelay;
        if (m_clock.uptime() - *m_approachPendingSince >= threshold) {
            m_approachPendingValue.reset();
            m_approachPendingSince.reset();
            updateApproach(value);
        }
        return;
    }
    m_approachPendingValue = value;
    m_approachPendingSince = m_clock.uptime();
}

void MouseProximityMonitor::updateApproach(bool value)
{
    if (value == m_isApproaching)
        return;
    m_isApproaching = value;
    if (!value && !m_isInActivationZone)
        clearPendingProximity();
    emit approachChanged(value);
}

void MouseProximityMonitor::resetPendingState()
{
    m_pendingValue.reset();
    m_pendingSince.reset();
    m_approachPendingValue.reset();
    m_approachPendingSince.reset();
    m_isPressingInsideActivePanel = false;
    updateApproach(false);
}

void MouseProximityMonitor::clearPendingProximity()
{
    m_pendingValue.reset();
    m_pendingSince.reset();
}

void MouseProximityMonitor::pauseForMenuTracking()
{
    if (m_paused)
        return;
    m_paused = true;
    clearPendingProximity();
    m_approachPendingValue.reset();
    m_approachPendingSince.reset();
    updateApproach(false);
}

void MouseProximityMonitor::resumeAfterMenuTracking()
{
    if (!m_paused)
        return;
    m_paused = false;
    evaluateCurrentMouseLocation(false);
}
