#pragma once

#include "app/AppContainer.h"
#include "app/DismissalMouseSink.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QObject>
#include <functional>
#include <memory>

class AppActivationPolicyCoordinator;
class ApplicationActivation;
class QWindow;
class SettingsWindowController;
class ReminderPillPresenter;
class RegressionBridge;
class Environment;
class NotchPanelController;
class PermissionProbe;
struct IslandPlatform;

// The application delegate: owns the composition root and decides at launch how the process
// runs (test host, permissions setup first, accessory or regular) and when the full runtime
// starts. Everything here runs on the GUI thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Platform {
        const Environment& environment;
        ApplicationActivation& activation;
        PermissionProbe& permissions;
        // The island's window, pointer, screens and focus; none: no island (launch tests).
        IslandPlatform* island = nullptr;
    };

    AppDelegate(AppContainer::Environment containerEnvironment, Platform platform, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppContainer& container() { return *m_container; }

    // Entry of the launch sequence: decides and queues the launch steps, nothing more.
    void applicationDidFinishLaunching();
    // Stops services and flushes pending saves (time-bounded).
    void applicationWillTerminate();

    bool fullRuntimeStarted() const { return m_fullRuntimeStarted; }
    bool lastNeedsPermissionsSetup() const { return m_needsPermissionsSetup; }
    bool statusItemConfigured() const { return m_statusItemConfigured; }
    // The panel controller once the full runtime has started with an island platform.
    NotchPanelController* panelController() const { return m_panelController.get(); }
    // The regression channel while it is installed (KALVOR_REGRESSION_CONTROL is "1").
    RegressionBridge* regressionBridge() const { return m_regression.get(); }

    // Called once the container is built and launch has finished its immediate steps.
    std::function<void()> onLaunchFinished;
    // Makes the settings window (not shown); none: no settings window (launch tests).
    std::function<QWindow*()> makeSettingsWindow;
    SettingsWindowController* settingsWindowController() const { return m_settingsWindow.get(); }
    AppActivationPolicyCoordinator& activationPolicy() { return *m_activationPolicy; }

signals:
    void fullRuntimeDidStart(bool needsPermissionsSetup);

private:
    static AppContainer::Environment withPermissions(AppContainer::Environment environment, PermissionProbe& probe);
    void handleDidFinishLaunching(bool skipHeavyRuntime);
    void bootstrapPendingOnboardingResume();
    void startFullRuntimeIfNeeded(bool needsPermissionsSetup);
    void configureStatusItem();
    void completeOnboardingWhenPermissionsAreGranted();
    void installRegressionChannel();
    void createPanelController();
    void bindReminders();
    void startClipboardCapture();
    void wireKeyboardShortcuts();
    void startKeyboardShortcuts();

    Platform m_platform;
    std::unique_ptr<AppContainer> m_container;
    Logger m_log{"AppDelegate"};
    DismissalMouseSink m_dismissalMouseSink;
    bool m_fullRuntimeStarted = false;
    bool m_needsPermissionsSetup = false;
    bool m_statusItemConfigured = false;
    // The global shortcuts were started once (a pending permissions setup holds them back).
    bool m_keyboardShortcutsStarted = false;
    ScheduledTask m_deferredStart;
    ScheduledTask m_archivePreview;
    std::unique_ptr<RegressionBridge> m_regression;
    std::unique_ptr<NotchPanelController> m_panelController;
    std::unique_ptr<ReminderPillPresenter> m_reminderPresenter;
    std::unique_ptr<AppActivationPolicyCoordinator> m_activationPolicy;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
};
