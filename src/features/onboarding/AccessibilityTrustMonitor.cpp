/*
 * Follows an Accessibility grant from the moment the user is sent to the settings until the trust
 * is seen or one relaunch is tried. Triggers schedule a burst of rechecks or call evaluate
 * directly, and evaluate either announces the grant, relaunches or waits. The progress of a visit
 * is kept in stored flags, which a replacement process reads again. The access gate has to be open
 * before the trust is queried, and flags that must outlive the process are synced before it ends.
 */
#include "AccessibilityTrustMonitor.h"

#include "AccessibilityTrustPolicy.h"
#include "PermissionsOnboardingDiagnostics.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "platform/ApplicationRelauncher.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"

#include <QPointer>
#include <cmath>

namespace {
QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

AccessibilityTrustMonitor::AccessibilityTrustMonitor(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

// Only a value stored as a real Bool counts. A missing key, a number or the string "true" reads as
// false.
bool AccessibilityTrustMonitor::flag(const char* key) const
{
    const QVariant value = m_deps.standardDefaults.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void AccessibilityTrustMonitor::setFlag(const char* key, bool value)
{
    m_deps.standardDefaults.setValue(QString::fromLatin1(key), value);
}

double AccessibilityTrustMonitor::now() const
{
    // Wall-clock seconds with a millisecond fraction, because the visit start is stored and may be
    // compared in a later process.
    return double(m_deps.clock.now().toMSecsSinceEpoch()) / 1000.0;
}

void AccessibilityTrustMonitor::log(const QString& line)
{
    m_deps.diagnostics.log(line);
}

// A start later than now, as after the clock was set back, is dropped so that the dwell begins
// afresh instead of yielding a negative duration. A start equal to now is valid.
std::optional<double> AccessibilityTrustMonitor::visitStart(const QVariant& stored, double now)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!stored.isValid() || !ok || !std::isfinite(value) || value <= 0 || value > now)
        return std::nullopt;
    return value;
}

int AccessibilityTrustMonitor::pendingRecheckCount() const
{
    int count = 0;
    for (const ScheduledTask& task : m_rechecks)
        count += task.isActive() ? 1 : 0;
    return count;
}

void AccessibilityTrustMonitor::start()
{
    if (m_observing)
        return;
    // m_observing stays false when the gate is closed, so a later call can still start the
    // monitor.
    if (!m_deps.mayUseAccessibilityAPIs()) {
        log(QStringLiteral("a11y monitor start blocked (IM not ready)"));
        return;
    }
    m_observing = true;
    m_logger.info(QStringLiteral("Accessibility trust monitor started"));
    const bool trusted = m_deps.isTrusted();
    log(QStringLiteral("a11y monitor started AX=") + text(trusted));
    // Flags left from a visit before a relaunch are dropped here. grantDetected is not emitted on
    // this path.
    if (trusted)
        clearAwaitingFreshTrust();
}

// Begins a new visit. start() has to run first, since it clears the awaiting flag when access is
// already trusted and would otherwise undo what is set below. Resetting the attempt flag gives
// each visit its own single relaunch.
void AccessibilityTrustMonitor::noteUserOpenedAccessibilitySettings()
{
    start();
    if (!m_observing)
        return;
    m_deps.onboarding.markPending();
    setFlag(awaitingKey, true);
    setFlag(relaunchAttemptedKey, false);
    setFlag(sawSettingsKey, false);
    m_deps.standardDefaults.remove(QString::fromLatin1(frontmostStartedAtKey));
    m_deps.standardDefaults.sync();
    log(QStringLiteral("a11y: awaiting fresh trust"));
    // These rechecks may not relaunch: the last one runs after 0.9 s, before a dwell of 2 s can be
    // reached.
    scheduleRechecks(QStringLiteral("awaiting-trust"), false);
}

void AccessibilityTrustMonitor::scheduleRechecks(const QString& reason, bool allowSoftRelaunch)
{
    if (!m_deps.mayUseAccessibilityAPIs())
        return;
    // A new burst replaces the previous one, so two triggers close together do not double the
    // checks.
    cancelPendingRechecks();
    QPointer<AccessibilityTrustMonitor> self(this);
    for (size_t i = 0; i < recheckDelays.size(); ++i) {
        // Only the last of the three checks, at 0.9 s, may relaunch. The ones at 0.05 s and 0.3 s
        // give the trust time to show up.
        const bool mayRelaunch = allowSoftRelaunch && i + 1 == recheckDelays.size();
        m_rechecks[i] = m_deps.scheduler.after(recheckDelays[i], this, [self, reason, mayRelaunch] {
            if (self)
                self->evaluate(reason, mayRelaunch);
        });
    }
}

void AccessibilityTrustMonitor::cancelPendingRechecks()
{
    for (ScheduledTask& task : m_rechecks)
        task.cancel();
}

void AccessibilityTrustMonitor::accessibilityAPIDidChange()
{
    if (!m_deps.mayUseAccessibilityAPIs())
        return;
    log(QStringLiteral("a11y: accessibility changed AX=") + text(m_deps.isTrusted()));
    scheduleRechecks(QStringLiteral("distributed-notification"), true);
}

void AccessibilityTrustMonitor::recheckAfterReturningFromSettings()
{
    // The stored awaiting flag is enough on its own, so a visit begun before a relaunch is still
    // followed when start() has not run.
    if (m_deps.mayUseAccessibilityAPIs() && (m_observing || flag(awaitingKey)))
        scheduleRechecks(QStringLiteral("become-active"), true);
}

void AccessibilityTrustMonitor::probeFromOnboardingPoll()
{
    if (!m_deps.mayUseAccessibilityAPIs() || !flag(awaitingKey))
        return;
    // While the settings are in front, the poll only adds to the dwell. The trust is evaluated
    // once they are no longer frontmost.
    const bool frontmost = m_deps.isSystemSettingsFrontmost();
    updateSettingsVisitProgress(frontmost);
    if (!frontmost)
        evaluate(QStringLiteral("onboarding-poll"), !m_deps.isTrusted());
}

// Measures how long the settings stay in front across successive calls. With a start of 100.0, a
// call at 101.5 changes nothing and one at 102.0 marks the visit, as the dwell is 2 s. Leaving
// earlier removes the start, so short glances do not add up, while a visit once marked stays
// marked.
void AccessibilityTrustMonitor::updateSettingsVisitProgress(bool settingsFrontmost)
{
    if (!flag(awaitingKey))
        return;
    const QString startKey = QString::fromLatin1(frontmostStartedAtKey);
    const double current = now();
    if (settingsFrontmost) {
        std::optional<double> start = visitStart(m_deps.standardDefaults.value(startKey), current);
        if (!start) {
            start = current;
            m_deps.standardDefaults.setValue(startKey, current);
        }
        if (AccessibilityTrustPolicy::shouldMarkSettingsVisit(true, true, start, current,
                                                              AccessibilityTrustPolicy::settingsVisitDwell)) {
            setFlag(sawSettingsKey, true);
            m_deps.standardDefaults.sync();
        }
    } else if (!flag(sawSettingsKey)) {
        m_deps.standardDefaults.remove(startKey);
    }
}

void AccessibilityTrustMonitor::evaluate(const QString& reason, bool allowSoftRelaunch)
{
    if (!m_deps.mayUseAccessibilityAPIs()) {
        log(QStringLiteral("a11y evaluate skipped (") + reason + QStringLiteral(") — IM not ready"));
        return;
    }
    const bool frontmost = m_deps.isSystemSettingsFrontmost();
    // The visit is updated before the flags are read below, so a dwell completed at this very
    // check already counts.
    updateSettingsVisitProgress(frontmost);
    const bool trusted = m_deps.isTrusted();
    log(QStringLiteral("a11y evaluate (") + reason + QStringLiteral(") AX=") + text(trusted));
    if (trusted) {
        // State is cleared and the remaining checks are cancelled before the signal, so that slots
        // see a finished visit and the same burst does not announce the grant twice.
        clearAwaitingFreshTrust();
        cancelPendingRechecks();
        emit grantDetected();
        return;
    }
    const bool saw = flag(sawSettingsKey);
    const bool attempted = flag(relaunchAttemptedKey);
    const bool awaiting = flag(awaitingKey);
    // The trusted case has returned above, hence the constant false for isTrusted.
    if (AccessibilityTrustPolicy::shouldSoftRelaunch(awaiting, attempted, frontmost, saw, false)) {
        // Returning before the flag is set keeps the single attempt available for a later check
        // that may relaunch.
        if (!allowSoftRelaunch)
            return;
        // The attempt is stored and synced before the new process starts. Otherwise that process
        // could find the trust still false and relaunch again, without end.
        setFlag(relaunchAttemptedKey, true);
        m_deps.standardDefaults.sync();
        m_deps.onboarding.markPending();
        log(QStringLiteral("a11y soft-relaunch (") + reason + QStringLiteral(") — AX sticky false after Settings"));
        softRelaunch();
        return;
    }
    if (!allowSoftRelaunch)
        return;
    // From here on only the reason for not relaunching is logged, and the state stays as it is.
    if (frontmost)
        log(QStringLiteral("a11y soft-relaunch deferred (Settings frontmost)"));
    else if (!saw)
        log(QStringLiteral("a11y soft-relaunch deferred (Settings dwell not met)"));
    else if (attempted)
        log(QStringLiteral("a11y soft-relaunch skipped (already attempted)"));
}

void AccessibilityTrustMonitor::clearAwaitingFreshTrust()
{
    setFlag(awaitingKey, false);
    setFlag(relaunchAttemptedKey, false);
    setFlag(sawSettingsKey, false);
    m_deps.standardDefaults.remove(QString::fromLatin1(frontmostStartedAtKey));
    m_deps.standardDefaults.sync();
}

void AccessibilityTrustMonitor::softRelaunch()
{
    if (!m_deps.relauncher) {
        log(QStringLiteral("soft-relaunch open failed: no way to start a new instance"));
        return;
    }
    AppSoftRelaunch::perform(*m_deps.relauncher, m_deps.scheduler, this, m_deps.diagnostics, m_deps.quit, m_quit);
}

// Starts the replacement first and schedules the quit only if that succeeded. The caller keeps the
// quit task, and context is handed to the scheduler along with it. An empty quit function is
// skipped when the task runs, yet the result is still true.
bool AppSoftRelaunch::perform(ApplicationRelauncher& relauncher, Scheduler& scheduler, QObject* context,
                              PermissionsOnboardingDiagnostics& diagnostics, std::function<void()> quit,
                              ScheduledTask& quitTask)
{
    QString error;
    if (!relauncher.startNewInstance(&error)) {
        // Never end without a replacement: keep running, the setup stays pending.
        diagnostics.log(QStringLiteral("soft-relaunch open failed: ") + error);
        return false;
    }
    quitTask = scheduler.after(AccessibilityTrustMonitor::quitDelay, context, [quit = std::move(quit)] {
        if (quit)
            quit();
    });
    return true;
}
