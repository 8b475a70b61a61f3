#pragma once

#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <array>
#include <functional>
#include <optional>

class ApplicationRelauncher;
class Clock;
class KeyValueStore;
class PermissionsOnboardingDefaults;
class PermissionsOnboardingDiagnostics;

// Watches for an Accessibility grant after the user was sent to the desktop's settings: re-checks
// in short bursts when the system announces a change or the application becomes active, announces
// a grant it sees (grantDetected), and when the trust stays false after a real visit to the
// settings relaunches the application once so a fresh process can see it. One object per process,
// owned by the container. Its per-visit state lives in the standard preferences, so it survives
// the relaunch. GUI thread only.
class AccessibilityTrustMonitor : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        KeyValueStore& standardDefaults;
        PermissionsOnboardingDefaults& onboarding;
        PermissionsOnboardingDiagnostics& diagnostics;
        Scheduler& scheduler;
        Clock& clock;
        // The permission access's gate, trust check and Settings-frontmost rule.
        std::function<bool()> mayUseAccessibilityAPIs = nullptr;
        std::function<bool()> isTrusted = nullptr;
        std::function<bool()> isSystemSettingsFrontmost = nullptr;
        // Starts the replacement process; none: no relaunch.
        ApplicationRelauncher* relauncher = nullptr;
        // Ends this process through the normal quit (pending saves are flushed).
        std::function<void()> quit = nullptr;
    };

    static constexpr const char* awaitingKey = "kalvor.accessibilityAwaitingFreshTrust";
    static constexpr const char* relaunchAttemptedKey = "kalvor.accessibilitySoftRelaunchAttempted";
    static constexpr const char* sawSettingsKey = "kalvor.accessibilitySawSystemSettings";
    static constexpr const char* frontmostStartedAtKey = "kalvor.accessibilitySettingsFrontmostStartedAt";
    static constexpr std::array<double, 3> recheckDelays{0.05, 0.3, 0.9};
    static constexpr double quitDelay = 0.15;

    explicit AccessibilityTrustMonitor(Dependencies dependencies, QObject* parent = nullptr);

    void start();
    bool isObserving() const { return m_observing; }
    void noteUserOpenedAccessibilitySettings();
    void probeFromOnboardingPoll();
    void recheckAfterReturningFromSettings();
    // The system announced an Accessibility change.
    void accessibilityAPIDidChange();
    int pendingRecheckCount() const;
    bool isAwaitingFreshTrust() const { return flag(awaitingKey); }

    // The stored visit start: seconds since 1970, read as none when not finite, not above 0 or
    // later than now.
    static std::optional<double> visitStart(const QVariant& stored, double now);

signals:
    void grantDetected();

private:
    void scheduleRechecks(const QString& reason, bool allowSoftRelaunch);
    void evaluate(const QString& reason, bool allowSoftRelaunch);
    void cancelPendingRechecks();
    void clearAwaitingFreshTrust();
    void updateSettingsVisitProgress(bool settingsFrontmost);
    void softRelaunch();
    bool flag(const char* key) const;
    void setFlag(const char* key, bool value);
    double now() const;
    void log(const QString& line);

    Dependencies m_deps;
    bool m_observing = false;
    std::array<ScheduledTask, 3> m_rechecks;
    ScheduledTask m_quit;
    Logger m_logger{"AccessibilityTrustMonitor"};
};

// Starts a new instance and quits this one shortly after, only when the new one started.
struct AppSoftRelaunch {
    // True when the replacement started and the quit is scheduled.
    static bool perform(ApplicationRelauncher& relauncher, Scheduler& scheduler, QObject* context,
                        PermissionsOnboardingDiagnostics& diagnostics, std::function<void()> quit, ScheduledTask& quitTask);
};
