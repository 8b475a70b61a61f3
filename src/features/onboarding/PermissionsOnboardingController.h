#pragma once

#include "PermissionsOnboardingSession.h"
#include "core/MainRunLoopTimerSink.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <functional>
#include <optional>

class AccessibilityTrustMonitor;
class Clock;
class PermissionAccess;
class PermissionsOnboardingDefaults;
class PermissionsOnboardingDiagnostics;
class SettingsStore;
class WindowControl;

// Owns the permissions setup window: shows it over the onboarding session, steps back while the
// user is in the desktop's settings and comes forward again when a grant arrives or the visit is
// over, and on completion records the setup as done and brings back the monitors it paused.
// GUI thread only; every deferred step is bound to the controller.
class PermissionsOnboardingController : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        PermissionAccess& access;
        PermissionsOnboardingDefaults& defaults;
        PermissionsOnboardingDiagnostics* diagnostics = nullptr;
        SettingsStore* settings = nullptr;
        Scheduler& scheduler;
        Clock& clock;
        WindowControl* windowControl = nullptr;
        // The process's Accessibility trust monitor; none: trust is only polled.
        AccessibilityTrustMonitor* trustMonitor = nullptr;
        // Makes the window showing the page over `session` (not yet shown); null: it could not be made.
        std::function<QWindow*(PermissionsOnboardingSession& session)> makeWindow = nullptr;
        // Where a window of `size` goes, in Qt coordinates; none: the platform's centring.
        std::function<std::optional<QRect>(QSize size)> placeWindow = nullptr;
        // The container's hooks and the shortcut manager's resumption.
        std::function<void()> suspendInteractiveMonitors = nullptr;
        std::function<void()> resumeInteractiveMonitors = nullptr;
        std::function<void()> resumeShortcutsAfterPermissionsFlow = nullptr;
        // The onboarding reason of the activation policy, and bringing the application forward.
        std::function<void()> acquireReason = nullptr;
        std::function<void()> releaseReason = nullptr;
        std::function<void()> activateApplication = nullptr;
        // The island, presented and dismissed with the explicit reason for the ready demo.
        std::function<void()> presentIsland = nullptr;
        std::function<void()> dismissIsland = nullptr;
        // Launch conditions: a test host or the regression channel never presents by itself.
        bool isTestHost = false;
        bool isRegressionHost = false;
        // The data folder (the test trigger "qa-request-im"); empty: none.
        QString dataFolder = QString();
    };

    static constexpr double pollInterval = 0.75;
    static constexpr double settingsVisitDwell = 2.0;
    static constexpr double readyDemoDuration = 1.4;
    static constexpr double qaTriggerDelay = 0.5;
    static constexpr const char* qaTriggerFileName = "qa-request-im";
    static constexpr QSize windowSize{440, 700};

    explicit PermissionsOnboardingController(Dependencies dependencies, QObject* parent = nullptr);
    ~PermissionsOnboardingController() override;

    void present(bool force);
    void presentIfNeeded();
    void bringToFront();
    bool isPresented() const { return m_window != nullptr; }
    void refreshIfVisible();

    PermissionsOnboardingSession& session() { return m_session; }
    QWindow* window() const { return m_window.data(); }
    bool isYieldedForSystemSettings() const { return m_yielded; }
    bool isSettingsVisitDwellMet() const { return m_dwellMet; }
    bool isPolling() const { return m_pollSink.isRunning(); }
    bool hasReadyDemoPending() const { return m_readyDemo.isActive(); }

    // Qt's application state turning active.
    void handleBecomeActive();
    // The permission poll; also run when a grant is announced.
    void handlePermissionPoll();
    // The window manager's close button.
    void handleWindowClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreOnboardingFrontIfAppropriate(bool newlyGranted);
    void yieldFrontForSystemSettings();
    void noteSettingsFrontmostProgress(bool settingsFrontmost, double now);
    void completeAndClose();
    void tearDownWithoutCompleting();
    void close(bool resumeMonitors);
    void playReadyDemo();
    void placeWindow();
    void honourTestTrigger();
    void log(const QString& line);

    Dependencies m_deps;
    PermissionsOnboardingSession m_session;
    MainRunLoopTimerSink m_pollSink;
    QPointer<QWindow> m_window;
    bool m_isClosing = false;
    OnboardingPermissionSnapshot m_lastSnapshot;
    bool m_yielded = false;
    std::optional<double> m_settingsFrontmostStartedAt;
    bool m_dwellMet = false;
    ScheduledTask m_readyDemo;
    ScheduledTask m_qaTrigger;
    QMetaObject::Connection m_finishedConnection;
    QMetaObject::Connection m_readyConnection;
    Logger m_logger{"PermissionsOnboardingController"};
};
