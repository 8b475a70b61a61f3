/*
 * Answers whether the two onboarding permissions are granted and carries out the requests for
 * them. For Input Monitoring, a probe that is not authoritative is combined with a stored
 * confirmation, which is earned when access changes from absent to present or when the user
 * confirms it. Accessibility goes through a gate and is then followed by the trust monitor. Both
 * paths record their state in the preferences before the settings open, so that a return or a
 * relaunch can be judged against it.
 */
#include "PermissionAccess.h"

#include "AccessibilityTrustMonitor.h"
#include "InputMonitoringAccessPolicy.h"
#include "PermissionsOnboardingDiagnostics.h"
#include "PermissionsOnboardingPolicy.h"
#include "core/PermissionsOnboardingDefaults.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/PermissionProbe.h"
#include "utilities/Logger.h"

KALVOR_DECLARE_LOGGER(logger, "PermissionAccess")

namespace {
QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

PermissionAccess::PermissionAccess(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(dependencies)
{
}

// Uses QVariant's conversion, so a missing key reads as false and a stored number or text is
// converted too.
bool PermissionAccess::flag(const char* key) const
{
    return m_deps.standardDefaults.value(QString::fromLatin1(key)).toBool();
}

void PermissionAccess::setFlag(const char* key, bool value)
{
    m_deps.standardDefaults.setValue(QString::fromLatin1(key), value);
}

void PermissionAccess::log(const QString& line)
{
    m_deps.diagnostics.log(line);
}

bool PermissionAccess::preflight() const
{
    return m_deps.probe.inputMonitoringGranted();
}

// --- Input Monitoring -------------------------------------------------------------------------------

bool PermissionAccess::isInputMonitoringGranted()
{
    // Read once, so that clearing, migration, recovery and the final answer all judge the same
    // system state.
    const bool preflightNow = preflight();
    // An authoritative probe settles the question alone, and the stored confirmation is neither
    // read nor changed.
    if (m_deps.probe.isAuthoritative())
        return preflightNow;
    const bool confirmed = flag(confirmedKey);
    // A confirmation is dropped when access is gone, or when setup was neither completed nor
    // attempted. The two helpers below cannot restore it in the same call, as each needs access
    // plus either a completed setup or an attempt.
    if (InputMonitoringAccessPolicy::shouldClearStaleConfirmation(confirmed, m_deps.onboarding.hasCompleted(),
                                                                  flag(enableAttemptedKey), preflightNow)) {
        setFlag(confirmedKey, false);
        m_deps.standardDefaults.sync();
        log(QStringLiteral("IM confirmation cleared (stale / revoked)"));
    }
    migrateInputMonitoringConfirmationIfNeeded(preflightNow);
    recoverInputMonitoringConfirmationAfterRelaunchIfNeeded(preflightNow);
    // The flag is read again because the steps above may have cleared or set it.
    return InputMonitoringAccessPolicy::isGranted(preflightNow, flag(confirmedKey));
}

bool PermissionAccess::requestInputMonitoring()
{
    if (isInputMonitoringGranted())
        return true;
    // Once setup is complete, a missing grant no longer leads to a system request or to the
    // settings from here.
    if (m_deps.onboarding.hasCompleted()) {
        log(QStringLiteral("IM Enable ignored (setup already completed)"));
        return false;
    }
    const double now = m_deps.clock.uptime();
    // Uptime is compared instead of the time of day, so a changed clock does not affect the
    // interval. A repeated tap just reports the current state.
    if (m_lastInputMonitoringRequestAt && now - *m_lastInputMonitoringRequestAt < duplicateRequestInterval) {
        log(QStringLiteral("IM Enable ignored (duplicate tap)"));
        return isInputMonitoringGranted();
    }
    m_lastInputMonitoringRequestAt = now;
    // The state before the request is stored because recovery after a relaunch accepts only an
    // attempt that began without access. Storing it after the request could record the new grant
    // as old.
    markInputMonitoringEnableAttempted(preflight());
    m_deps.onboarding.markPending();

    QString team = m_deps.probe.signingTeamIdentifier();
    if (team.isEmpty())
        team = QStringLiteral("none");
    const bool axTouched = m_accessibilityTouched;
    const bool preflightBefore = preflight();
    const int listenBefore = preflightBefore ? 1 : 0;
    if (axTouched)
        log(QStringLiteral("IM skipped the second listen request (AX already touched this process)"));
    const bool requested = m_deps.probe.requestInputMonitoring();
    logger().info(QStringLiteral("Listen access request → %1 team=%2").arg(requested ? 1 : 0).arg(team));
    installPersistentRegistrationTap();
    const bool preflightAfter = preflight();
    const int listenAfter = preflightAfter ? 1 : 0;
    log(QStringLiteral("IM Enable request=%1 second=%2 axTouched=%3 team=%4 preflight %5→%6 listen %7→%8")
            .arg(text(requested), text(!axTouched && requested), text(axTouched), team, text(preflightBefore),
                 text(preflightAfter))
            .arg(listenBefore)
            .arg(listenAfter));
    // Only a change from absent to present during this call proves the grant. Access that was
    // already reported before the request confirms nothing.
    if (InputMonitoringAccessPolicy::shouldConfirmAfterEnableAttempt(preflightBefore, preflightAfter)) {
        markInputMonitoringUserConfirmed();
        clearPersistentRegistrationTap();
        log(QStringLiteral("IM confirmed after Enable preflight transition"));
        return true;
    }
    if (!isInputMonitoringGranted()) {
        log(QStringLiteral("IM Enable: opening Settings (no immediate grant)"));
        // Opening is delayed, and completion is checked again inside the task because setup may
        // finish in the meantime.
        m_pendingSettingsOpen = m_deps.scheduler.after(settingsOpenDelay, this, [this] {
            if (m_deps.onboarding.hasCompleted())
                log(QStringLiteral("IM deferred Settings open skipped (setup completed)"));
            else
                openSystemSettings(OnboardingPermissionKind::inputMonitoring);
        });
    }
    return isInputMonitoringGranted();
}

// Decides whether a visit to the settings brought the grant, by comparing the present state with
// the one stored when they were opened. Either signal is enough: preflight changing from false to
// true, or the key-down probe doing so. A signal that was already true at opening cannot confirm.
void PermissionAccess::evaluateInputMonitoringSettingsReturn()
{
    const bool frontmost = isSystemSettingsFrontmost();
    if (frontmost)
        markInputMonitoringSawSystemSettings();
    if (!flag(awaitingKey) || flag(confirmedKey))
        return;
    const bool saw = flag(sawSettingsKey) || frontmost;
    const bool probeNow = probeKeyDownListenTap();
    const bool byPreflight = InputMonitoringAccessPolicy::shouldConfirmAfterSettingsReturn(true, saw, flag(preflightAtOpenKey),
                                                                                           preflight());
    const bool byKeyDown =
        InputMonitoringAccessPolicy::shouldConfirmAfterKeyDownTapTransition(true, saw, flag(keyDownAtOpenKey), probeNow);
    if (!byPreflight && !byKeyDown)
        return;
    // Both comparisons must be done by now, since this call removes the stored opening states.
    markInputMonitoringUserConfirmed();
    clearPersistentRegistrationTap();
    log(byKeyDown ? QStringLiteral("IM confirmed after Settings keyDown tap transition")
                  : QStringLiteral("IM confirmed after Settings preflight transition"));
}

void PermissionAccess::confirmInputMonitoringFromUser()
{
    // The user's word is stored without a check of the system. If access is in fact absent and the
    // probe is not authoritative, the next isInputMonitoringGranted call drops the confirmation
    // again.
    markInputMonitoringUserConfirmed();
    clearPersistentRegistrationTap();
    log(QStringLiteral("IM confirmed by user (I've enabled Kalvor)"));
}

bool PermissionAccess::probeKeyDownListenTap()
{
    return m_deps.probe.probeKeyDownListen();
}

// The result is that of the key-down probe, not whether the registration is live.
// openSystemSettings stores it as the state at opening, while m_registrationTap holds the probe's
// grant state.
bool PermissionAccess::installPersistentRegistrationTap()
{
    clearPersistentRegistrationTap();
    const bool probe = probeKeyDownListenTap();
    log(probe ? QStringLiteral("IM keyDown registration probe: created")
              : QStringLiteral("IM keyDown registration probe: nil (expected pre-grant)"));
    m_registrationTap = m_deps.probe.inputMonitoringGranted();
    if (m_registrationTap) {
        log(QStringLiteral("IM registration tap: live"));
    } else {
        logger().info(QStringLiteral("IM registration tap: none"));
        log(QStringLiteral("IM registration tap: nil"));
    }
    return probe;
}

// --- Accessibility ---------------------------------------------------------------------------------

bool PermissionAccess::mayUseAccessibilityAPIs() const
{
    return PermissionsOnboardingPolicy::mayUseAccessibilityAPIs(m_accessibilityTouched, flag(accessibilityAttemptedKey),
                                                                m_deps.onboarding.hasCompleted(),
                                                                m_deps.onboarding.isPending());
}

bool PermissionAccess::isAccessibilityGranted()
{
    // With the gate closed the answer is false and the probe is not asked, so merely polling the
    // state does not touch Accessibility.
    if (!mayUseAccessibilityAPIs())
        return false;
    m_accessibilityTouched = true;
    return m_deps.probe.accessibilityGranted();
}

bool PermissionAccess::requestAccessibility()
{
    // The touch and the attempt are recorded first because startAccessibilityTrustMonitoring tests
    // a gate that takes both into account.
    m_accessibilityTouched = true;
    markAccessibilityEnableAttempted();
    startAccessibilityTrustMonitoring();
    const bool trusted = m_deps.probe.accessibilityGranted();
    log(QStringLiteral("AX trust check (no prompt) → ") + text(trusted));
    if (!trusted) {
        log(QStringLiteral("AX Enable: opening Settings (not trusted yet)"));
        // This repeats the marking and the monitor start from above, which has no further effect:
        // the attempt is written once, and a monitor already observing returns from start().
        openSystemSettings(OnboardingPermissionKind::accessibility);
    }
    return trusted;
}

void PermissionAccess::startAccessibilityTrustMonitoring()
{
    if (!mayUseAccessibilityAPIs()) {
        log(QStringLiteral("a11y monitor deferred (AX not requested yet)"));
        return;
    }
    m_accessibilityTouched = true;
    // Set even when no monitor is attached.
    m_trustMonitorStarted = true;
    if (m_trustMonitor)
        m_trustMonitor->start();
}

// --- Both ------------------------------------------------------------------------------------------

bool PermissionAccess::isGranted(OnboardingPermissionKind kind)
{
    return kind == OnboardingPermissionKind::inputMonitoring ? isInputMonitoringGranted() : isAccessibilityGranted();
}

OnboardingPermissionSnapshot PermissionAccess::snapshot()
{
    // Braced initialisation evaluates from left to right, so Input Monitoring is read first. That
    // read may update the stored confirmation, so taking a snapshot can write preferences.
    return {isInputMonitoringGranted(), isAccessibilityGranted()};
}

OnboardingPermissionSnapshot PermissionAccess::snapshotAndLogIfChanged()
{
    const OnboardingPermissionSnapshot now = snapshot();
    m_deps.diagnostics.logSnapshotIfChanged(now);
    return now;
}

bool PermissionAccess::request(OnboardingPermissionKind kind)
{
    return kind == OnboardingPermissionKind::inputMonitoring ? requestInputMonitoring() : requestAccessibility();
}

void PermissionAccess::requestOrRevealInSettings(OnboardingPermissionKind kind)
{
    if (isGranted(kind))
        openSystemSettings(kind);
    else
        request(kind);
}

void PermissionAccess::openSystemSettings(OnboardingPermissionKind kind)
{
    if (kind == OnboardingPermissionKind::inputMonitoring) {
        // The state at opening is captured and stored before the settings appear, so that a grant
        // made there shows as a change later.
        const bool preflightAtOpen = preflight();
        const bool probe = installPersistentRegistrationTap();
        markAwaitingInputMonitoringSettingsConfirmation(preflightAtOpen, probe);
    } else {
        m_accessibilityTouched = true;
        markAccessibilityEnableAttempted();
        startAccessibilityTrustMonitoring();
        // The monitor resets its visit flags here, so every opening starts a new dwell and allows
        // a new relaunch attempt.
        if (m_trustMonitor)
            m_trustMonitor->noteUserOpenedAccessibilitySettings();
    }
    const QString raw = OnboardingPermissionKinds::rawValue(kind);
    // The awaiting state is already stored at this point, so a user who opens the settings by hand
    // after a failure is still followed.
    if (m_deps.probe.openPrivacySettings(raw)) {
        log(QStringLiteral("Opened Settings via ") + raw);
        return;
    }
    // The desktop has no privacy panel to open: nothing else is tried.
    log(QStringLiteral("Failed to open Settings for ") + raw);
}

bool PermissionAccess::isSystemSettingsFrontmost() const
{
    return m_deps.probe.isSettingsFrontmost();
}

// --- Onboarding flags --------------------------------------------------------------------------------

void PermissionAccess::markInputMonitoringEnableAttempted(bool preflightAtEnable)
{
    setFlag(enableAttemptedKey, true);
    setFlag(preflightAtEnableKey, preflightAtEnable);
    m_deps.standardDefaults.sync();
}

void PermissionAccess::markInputMonitoringUserConfirmed()
{
    setFlag(confirmedKey, true);
    // Marking the attempt as well keeps the confirmation alive before setup is complete, since the
    // stale check drops one that has neither a completed setup nor an attempt.
    setFlag(enableAttemptedKey, true);
    setFlag(awaitingKey, false);
    setFlag(sawSettingsKey, false);
    m_deps.standardDefaults.remove(QString::fromLatin1(preflightAtOpenKey));
    m_deps.standardDefaults.remove(QString::fromLatin1(keyDownAtOpenKey));
    m_deps.standardDefaults.sync();
    log(QStringLiteral("IM confirmed"));
}

void PermissionAccess::markAwaitingInputMonitoringSettingsConfirmation(bool preflightAtOpen, bool keyDownTapSucceededAtOpen)
{
    setFlag(awaitingKey, true);
    // Cleared so that a visit seen during an earlier opening does not count for this one.
    setFlag(sawSettingsKey, false);
    setFlag(preflightAtOpenKey, preflightAtOpen);
    setFlag(keyDownAtOpenKey, keyDownTapSucceededAtOpen);
    setFlag(enableAttemptedKey, true);
    m_deps.standardDefaults.sync();
    log(QStringLiteral("IM awaiting Settings confirmation (preflightAtOpen=%1 keyDownAtOpen=%2)")
            .arg(text(preflightAtOpen), text(keyDownTapSucceededAtOpen)));
}

void PermissionAccess::markInputMonitoringSawSystemSettings()
{
    // Settings coming to the front for another reason must not count as a visit.
    if (!flag(awaitingKey))
        return;
    setFlag(sawSettingsKey, true);
    m_deps.standardDefaults.sync();
}

void PermissionAccess::markAccessibilityEnableAttempted()
{
    // The flag is written once, which spares a sync and a log line on each later request.
    if (flag(accessibilityAttemptedKey))
        return;
    setFlag(accessibilityAttemptedKey, true);
    m_deps.standardDefaults.sync();
    log(QStringLiteral("AX Enable attempted (persisted)"));
}

void PermissionAccess::migrateInputMonitoringConfirmationIfNeeded(bool preflightListenAccess)
{
    // Covers a completed setup that has access but no stored confirmation: completion stands in
    // for the user's confirmation.
    if (flag(confirmedKey) || !m_deps.onboarding.hasCompleted() || !preflightListenAccess)
        return;
    markInputMonitoringUserConfirmed();
    log(QStringLiteral("IM confirmed via completed-onboarding migration"));
}

void PermissionAccess::recoverInputMonitoringConfirmationAfterRelaunchIfNeeded(bool preflightListenAccess)
{
    const bool unfinished = m_deps.onboarding.isPending() || !m_deps.onboarding.hasCompleted();
    // Accepts a grant that became visible only after a relaunch: the attempt is on record, access
    // was absent then and is present now. If it was already present at the attempt, nothing is
    // inferred. A missing stored state reads as absent.
    if (!unfinished || flag(confirmedKey) || !flag(enableAttemptedKey) || flag(preflightAtEnableKey) || !preflightListenAccess)
        return;
    markInputMonitoringUserConfirmed();
    log(QStringLiteral("IM confirmed via relaunch recovery"));
}
