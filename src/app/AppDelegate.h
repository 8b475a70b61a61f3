#pragma once

#include "app/AppContainer.h"
#include "app/DismissalMouseSink.h"
#include "app/RegressionWiring.h"
#include "platform/Scheduler.h"
#include "utilities/Logger.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class ActiveWindowTracker;
class AboutPane;
class AppActivationPolicyCoordinator;
class QWindow;
class AppUpdateController;
class DefaultApplicationLookup;
class Pasteboard;
class ApplicationActivation;
class ApplicationPopupWatch;
class MouseDownSource;
class NotchPanelController;
class PermissionProbe;
class PermissionsOnboardingController;
class PermissionsOnboardingSession;
class WindowControl;
class PermissionsOnboardingLaunchSink;
class RegressionBridge;
class ReminderPillPresenter;
class SettingsWindowController;
class StatusItem;
class Environment;
class Updater;
struct ActiveWindow;
struct IslandPlatform;

// The application delegate: owns the composition root and decides at launch how the process
// runs (test host, permissions setup first, accessory or regular) and when the full runtime
// starts; owns the tray item and its menu, the monitors that close the island on outside clicks
// and window switches, the pause around the permissions flow, and the ordered stop at quit.
// Everything here runs on the GUI thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Platform {
        const Environment& environment;
        ApplicationActivation& activation;
        PermissionProbe& permissions;
        // The island's window, pointer, screens and focus; none: no island (launch tests).
        IslandPlatform* island = nullptr;
        // The tray item; none: no tray (a test of the launch without one).
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem = nullptr;
        // Clicks anywhere on the desktop; none: the island closes on window switches only.
        MouseDownSource* mouseDowns = nullptr;
        // The update framework; none or a factory answering none: this build does not check.
        std::function<std::unique_ptr<Updater>()> makeUpdater = nullptr;
        // Ends the process through the normal quit; none: QCoreApplication::quit.
        std::function<void()> requestQuit = nullptr;
        // Opens a web or mail address with the desktop's handler; none: QDesktopServices.
        std::function<bool(const QUrl&)> openUrl = nullptr;
        // Desktop moves, keep-above and activation of the setup window; none: Qt's raise and activation.
        WindowControl* windowControl = nullptr;
    };

    // Steps of services that join the runtime through their own work (global shortcuts, Live
    // media and calendar, the camera mirror). The delegate calls each at its place in the start,
    // the permissions-flow pause, becoming active and quit; an unset step is skipped.
    struct RuntimeSteps {
        // Keyboard shortcut manager.
        std::function<void(NotchPanelController&)> wireShortcuts; // onAction, isPanelOpen, suppression
        std::function<void()> registerDefaultShortcut;
        std::function<void()> suspendShortcutsForPermissionsFlow;
        std::function<void()> resumeShortcutsAfterPermissionsFlow;
        std::function<void()> unregisterShortcuts;
        // Live data and the camera.
        std::function<void()> startCalendar;
        std::function<void()> stopCalendar;
        std::function<void()> stopMedia;
        std::function<void()> stopCameraMirror;
    };

    AppDelegate(AppContainer::Environment containerEnvironment, Platform platform, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppContainer& container() { return *m_container; }
    RuntimeSteps runtimeSteps;

    // Entry of the launch sequence: decides and queues the launch steps, nothing more.
    void applicationDidFinishLaunching();
    // The application became the active one (the desktop gave one of its windows the focus).
    void applicationDidBecomeActive();
    // Stops every service in order, then flushes pending saves (bounded by flushBoundMs).
    void applicationWillTerminate();
    static constexpr int flushBoundMs = 2000;
    // Past the flush bound, the time the last steps of quitting may take before the process is ended.
    static constexpr int quitMarginMs = 1000;
    // From a termination signal, how long the GUI thread has to begin quitting (it may be busy
    // building a scene on a loaded machine) before the process is ended without it.
    static constexpr int quitStartBoundMs = 10000;

    // "Permissions Setup…": the setup window, also once the setup is completed.
    void openPermissionsSetup() { performMenuEntry(MenuEntry::OpenPermissionsSetup); }

    // The permissions-flow pause: every interactive monitor off, and back on.
    void suspendInteractiveMonitors();
    void resumeInteractiveMonitors();

    bool fullRuntimeStarted() const { return m_fullRuntimeStarted; }
    bool lastNeedsPermissionsSetup() const { return m_needsPermissionsSetup; }
    bool statusItemConfigured() const { return m_statusItem != nullptr; }
    StatusItem* statusItem() const { return m_statusItem.get(); }
    bool dismissalMonitorsInstalled() const { return m_dismissalMonitorsInstalled; }
    bool isStatusMenuTracking() const { return m_isStatusMenuTracking; }
    // The panel controller once the full runtime has started with an island platform.
    NotchPanelController* panelController() const { return m_panelController.get(); }
    PermissionsOnboardingController* permissionsOnboarding() const { return m_permissionsOnboarding.get(); }
    SettingsWindowController* settingsWindowController() const { return m_settingsWindowController.get(); }
    AboutPane* aboutPane() const { return m_aboutPane.get(); }
    // The update driver, created on first use.
    AppUpdateController& appUpdates();
    // The regression channel while it is installed (KALVOR_REGRESSION_CONTROL is "1").
    RegressionBridge* regressionBridge() const { return m_regression.get(); }
    // The runtime steps taken so far, by name, in order (the start, the pause, the stop).
    const QStringList& runtimeTrace() const { return m_trace; }

    // The tray menu's entries, in order.
    enum class MenuEntry { TogglePanel,
                           OpenSettings,
                           OpenPermissionsSetup,
                           CheckForUpdates,
                           OpenAbout,
                           Quit };

    // Called once the container is built and launch has finished its immediate steps.
    std::function<void()> onLaunchFinished;
    // Makes the settings window (not shown); none: no settings window (launch tests).
    std::function<QWindow*()> makeSettingsWindow;
    // Readies a settings window made ahead of its opening for showing now.
    std::function<void(QWindow&)> prepareSettingsWindow;
    // Makes the permissions setup window over its session (not shown), and places a window of a
    // size in Qt coordinates (none: the platform's centring); none: no setup window.
    std::function<QWindow*(PermissionsOnboardingSession&)> makeOnboardingWindow;
    std::function<std::optional<QRect>(QSize)> placeOnboardingWindow;
    AppActivationPolicyCoordinator& activationPolicy() { return *m_activationPolicy; }

signals:
    void fullRuntimeDidStart(bool needsPermissionsSetup);

private:
    static AppContainer::Environment withPermissions(AppContainer::Environment environment, PermissionProbe& probe);
    // The runtime steps of the container's own services (shortcuts, calendar, media, camera).
    void installDefaultRuntimeSteps();
    void handleDidFinishLaunching(bool skipHeavyRuntime);
    void bootstrapPendingOnboardingResume();
    void startFullRuntimeIfNeeded(bool needsPermissionsSetup);
    void completeOnboardingWhenPermissionsAreGranted();
    void installRegressionChannel();
    void createPanelController();
    void bindReminders();
    void startClipboardCapture();
    void handleDidBecomeActive();
    void trace(const QString& step);
    bool regressionEnabled() const;

    // Permissions setup.
    void wirePermissionsOnboardingIfNeeded();
    void makePermissionsOnboardingIfNeeded();
    void presentPermissionsOnboardingIfNeeded();
    void resumePermissionsOnboardingPresentation();
    void schedulePermissionsOnboardingPresentationRetries();

    // Tray item and menu.
    void configureStatusItem();
    void performMenuEntry(MenuEntry entry);
    void menuWillOpen();
    void menuDidClose();
    void refreshStatusMenuPresentationIfAllowed();
    void applyStatusMenuPresentationRefresh();
    void applyStatusItemUpdateCue(bool hasAvailableUpdate);
    void wireAppUpdatesIfNeeded();

    // Outside clicks and window switches.
    void installDismissalMonitors();
    void uninstallDismissalMonitors();
    void dismissPanelForOutsideClickIfNeeded(QPointF point);
    void dismissPanelForActivatedApplicationIfNeeded(const std::optional<ActiveWindow>& window);

    Platform m_platform;
    std::unique_ptr<AppContainer> m_container;
    Logger m_log{"AppDelegate"};
    DismissalMouseSink m_dismissalMouseSink;
    bool m_fullRuntimeStarted = false;
    bool m_needsPermissionsSetup = false;
    bool m_terminated = false;
    // The global shortcuts were started once (a pending permissions setup holds them back).
    bool m_keyboardShortcutsStarted = false;
    ScheduledTask m_deferredStart;
    ScheduledTask m_archivePreview;
    std::unique_ptr<PermissionsOnboardingLaunchSink> m_onboardingLaunchSink;
    std::unique_ptr<RegressionBridge> m_regression;
    RegressionWiring::Fixtures m_regressionFixtures;
    std::unique_ptr<NotchPanelController> m_panelController;
    std::unique_ptr<ReminderPillPresenter> m_reminderPresenter;
    std::unique_ptr<PermissionsOnboardingController> m_permissionsOnboarding;
    std::unique_ptr<AppActivationPolicyCoordinator> m_activationPolicy;
    std::unique_ptr<SettingsWindowController> m_settingsWindowController;
    Pasteboard* m_pasteboard = nullptr;
    // Kalvor's own menus keep their keys (in the island and in the settings window alike), and a
    // press on one, or the one that closes it, is no outside click.
    std::unique_ptr<ApplicationPopupWatch> m_popups;
    std::unique_ptr<DefaultApplicationLookup> m_defaultApplications;
    std::unique_ptr<AboutPane> m_aboutPane;
    std::unique_ptr<AppUpdateController> m_appUpdates;

    // Tray.
    std::unique_ptr<StatusItem> m_statusItem;
    QHash<int, MenuEntry> m_menuEntries; // by the item's entry number
    int m_updatesMenuEntry = -1;
    std::optional<bool> m_statusItemUpdateBadgeApplied;
    bool m_isStatusMenuTracking = false;
    bool m_statusMenuNeedsPresentationRefreshAfterClose = false;
    ScheduledTask m_statusMenuTrackingBound;

    // Dismissal monitors.
    bool m_dismissalMonitorsInstalled = false;
    QMetaObject::Connection m_mouseDownConnection;
    QMetaObject::Connection m_activeApplicationConnection;

    QStringList m_trace;
};
