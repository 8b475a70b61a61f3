#pragma once

#include "HoverConfig.h"
#include "NotchGeometry.h"
#include "platform/Scheduler.h"
#include "platform/ScreenRect.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>

class Clock;
class PointerSource;
class ScreenSource;
class SettingsStore;

// Turns the pointer position into three reports for the panel controller: the pointer has come to
// the notch or the island's place (hover enter, as a rule after a dwell), it has left (hover exit,
// after a grace period), and, on a screen without a notch, it approaches the island's place (so
// the teaser can show). It samples the pointer 60 times a second and once more after pointer
// motion (many motions before the next event-loop turn make one evaluation), tests it against
// per-screen zones (HoverZonePolicy) and debounces the raw answers.
//
// Signals are emitted synchronously and only on change. On a hover enter while approaching,
// approachChanged(false) comes first, then proximityChanged(true).
//
// The monitor runs for the life of the process, so it does not wake the process while nothing can
// happen: once the state is settled (not hovering, not approaching, nothing pending, no open
// panel) and the pointer source reports motion, sampling stops altogether. Any pointer motion is
// evaluated at once and brings back the 60 Hz sampling wherever something starts to happen; a
// screen change is evaluated at once too. A pointer moved without any motion (a warp by another
// program) is noticed at the next motion.
class MouseProximityMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isNear READ isNear NOTIFY proximityChanged)
    Q_PROPERTY(bool isApproaching READ isApproaching NOTIFY approachChanged)

public:
    MouseProximityMonitor(SettingsStore& settings, PointerSource& pointer, ScreenSource& screens, Clock& clock,
                          Scheduler& scheduler, QObject* parent = nullptr);
    ~MouseProximityMonitor() override;

    // Reads the hover settings, ends any menu pause and begins sampling. On a running monitor it
    // restarts. While running, a changed hover setting is read at once.
    void start();
    // Stops sampling. The reported states, pending candidates and the panel provider stay as they
    // are; nothing is reported.
    void stop();
    bool isRunning() const { return m_running; }

    // While the status menu is open: samples are ignored, pending candidates dropped and approach
    // ended; the hover state is kept as it is.
    void pauseForMenuTracking();
    // Ends the pause and samples at once.
    void resumeAfterMenuTracking();
    bool isPausedForMenuTracking() const { return m_paused; }
    // Drops a dwelling hover candidate (the controller does this when it hides the teaser, so the
    // hover that follows a teaser dwells afresh).
    void clearPendingProximity();

    // The screen rectangle of the open panel and its retention area, none while no panel is open.
    void setActivePanelRectProvider(std::function<std::optional<ScreenRect>()> provider);

    bool isNear() const { return m_isNear; }
    bool isApproaching() const { return m_isApproaching; }
    bool isInActivationZone() const { return m_isInActivationZone; }
    HoverConfig config() const { return m_config; }

    // The geometries of the current screens, primary first.
    QList<NotchGeometry> currentGeometries() const;

    static constexpr double sampleInterval = 1.0 / 60.0;
    // True while sampling is stopped until the next motion or screen change.
    bool isSamplingIdle() const { return m_samplingIdle; }
    static constexpr double approachEnterDelay = 0.1;
    static constexpr double approachExitDelay = 0.18;

signals:
    // true: hover enter; false: hover exit.
    void proximityChanged(bool isNear);
    // true: the pointer approaches the island's place on a screen without a notch.
    void approachChanged(bool isApproaching);

private:
    void timerFired();
    void pointerMoved();
    void mouseMovedFired();
    void evaluateCurrentMouseLocation(bool fromMouseEvent);
    void evaluate(QPointF location, bool primaryButtonPressed, bool fromMouseEvent,
                  const QList<NotchGeometry>& geometries);
    void resetPendingState();
    void debounceProximity(bool value, bool fromMouseEvent);
    void updateProximity(bool value);
    void debounceApproach(bool value);
    void updateApproach(bool value);
    bool screensDiffer(const QList<NotchGeometry>& geometries) const;
    void screensChanged();
    void settingsChanged();
    void scheduleSampling(bool idle);
    void adjustSamplingRate(bool panelOpen);

    SettingsStore& m_settings;
    PointerSource& m_pointer;
    ScreenSource& m_screens;
    Clock& m_clock;
    Scheduler& m_scheduler;

    HoverConfig m_config;
    ScheduledTask m_timer;
    bool m_running = false;
    bool m_mouseEvaluationPending = false;
    bool m_settingsEvaluationPending = false;
    bool m_pointerUnavailableLogged = false;
    bool m_motionReports = false;
    bool m_samplingIdle = false;

    bool m_isNear = false;
    bool m_isApproaching = false;
    std::optional<bool> m_pendingValue;
    std::optional<double> m_pendingSince;
    std::optional<bool> m_approachPendingValue;
    std::optional<double> m_approachPendingSince;
    bool m_isPressingInsideActivePanel = false;
    bool m_isInActivationZone = false;
    // The screens at the last sample (frame, visible frame, notch), to restart timing on a change.
    std::optional<QList<NotchGeometry>> m_screenSignature;
    bool m_paused = false;
    std::function<std::optional<ScreenRect>()> m_activePanelRectProvider;
};
