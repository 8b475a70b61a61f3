#pragma once

#include "OnboardingPermissionKind.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <optional>

class AccessibilityTrustMonitor;
class Clock;
class KeyValueStore;
class PermissionProbe;
class PermissionsOnboardingDefaults;
class PermissionsOnboardingDiagnostics;

// The one place that asks the system about the two permissions (listening to every key, reading
// other applications' text), asks for them and opens the desktop's settings for them.
//
// With an authoritative probe (X11: the server's answer is the whole truth) Input Monitoring is
// granted exactly when the probe says so. Otherwise its answer is trusted only once the user has
// confirmed it: the confirmation cycle lives in the onboarding flags of the standard preferences
// (a request, an immediate transition, the settings opened and returned from, relaunch recovery,
// the user's own word; stale confirmations are cleared). Accessibility is asked only behind a gate
// that opens once this process touched it, an enable was attempted, or onboarding is complete.
// Every step that matters for diagnosis writes one line to the onboarding diagnostics log.
//
// All members run on the GUI thread.
class PermissionAccess final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        PermissionProbe& probe;
        KeyValueStore& standardDefaults;
        PermissionsOnboardingDefaults& onboarding;
        PermissionsOnboardingDiagnostics& diagnostics;
        Clock& clock;
        Scheduler& scheduler;
    };

    static constexpr const char* confirmedKey = "kalvor.inputMonitoringUserConfirmedInSettingsList";
    static constexpr const char* enableAttemptedKey = "kalvor.inputMonitoringEnableAttempted";
    static constexpr const char* preflightAtEnableKey = "kalvor.inputMonitoringPreflightAtEnable";
    static constexpr const char* accessibilityAttemptedKey = "kalvor.accessibilityEnableAttempted";
    static constexpr const char* awaitingKey = "kalvor.inputMonitoringAwaitingSettingsConfirmation";
    static constexpr const char* sawSettingsKey = "kalvor.inputMonitoringSawSystemSettings";
    static constexpr const char* preflightAtOpenKey = "kalvor.inputMonitoringPreflightAtSettingsOpen";
    static constexpr const char* keyDownAtOpenKey = "kalvor.inputMonitoringKeyDownTapSucceededAtSettingsOpen";
    static constexpr double duplicateRequestInterval = 1.0;
    static constexpr double settingsOpenDelay = 0.6;

    explicit PermissionAccess(Dependencies dependencies, QObject* parent = nullptr);

    bool isInputMonitoringGranted();
    bool mayUseAccessibilityAPIs() const;
    bool isAccessibilityGranted();
    bool isGranted(OnboardingPermissionKind kind);
    bool hasTouchedAccessibilityAPI() const { return m_accessibilityTouched; }
    OnboardingPermissionSnapshot snapshot();
    OnboardingPermissionSnapshot snapshotAndLogIfChanged();

    bool request(OnboardingPermissionKind kind);
    bool requestInputMonitoring();
    bool requestAccessibility();
    void requestOrRevealInSettings(OnboardingPermissionKind kind);
    void openSystemSettings(OnboardingPermissionKind kind);
    void evaluateInputMonitoringSettingsReturn();
    void confirmInputMonitoringFromUser();
    void startAccessibilityTrustMonitoring();
    // The process's trust monitor (owned by the container); none: trust is only read.
    void setTrustMonitor(AccessibilityTrustMonitor* monitor) { m_trustMonitor = monitor; }
    AccessibilityTrustMonitor* trustMonitor() const { return m_trustMonitor; }
    void cancelPendingSystemSettingsOpen() { m_pendingSettingsOpen.cancel(); }
    bool hasPendingSettingsOpen() const { return m_pendingSettingsOpen.isActive(); }
    bool isSystemSettingsFrontmost() const;
    bool installPersistentRegistrationTap();
    void clearPersistentRegistrationTap() { m_registrationTap = false; }
    bool hasRegistrationTap() const { return m_registrationTap; }
    bool probeKeyDownListenTap();

    // The onboarding flags this class writes (the least of the onboarding's own bookkeeping).
    void markInputMonitoringEnableAttempted(bool preflightAtEnable);
    void markInputMonitoringUserConfirmed();
    void markAwaitingInputMonitoringSettingsConfirmation(bool preflightAtOpen, bool keyDownTapSucceededAtOpen);
    void markInputMonitoringSawSystemSettings();
    void markAccessibilityEnableAttempted();
    void migrateInputMonitoringConfirmationIfNeeded(bool preflightListenAccess);
    void recoverInputMonitoringConfirmationAfterRelaunchIfNeeded(bool preflightListenAccess);

private:
    bool flag(const char* key) const;
    void setFlag(const char* key, bool value);
    void log(const QString& line);
    bool preflight() const;

    Dependencies m_deps;
    bool m_accessibilityTouched = false;
    bool m_trustMonitorStarted = false;
    bool m_registrationTap = false;
    std::optional<double> m_lastInputMonitoringRequestAt;
    ScheduledTask m_pendingSettingsOpen;
    AccessibilityTrustMonitor* m_trustMonitor = nullptr;
};
