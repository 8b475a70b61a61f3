#include "AppDelegate.h"

#include "AppActivationPolicyCoordinator.h"
#include "IslandPlatform.h"
#include "LaunchPolicy.h"
#include "PanelNeighbourWiring.h"
#include "RegressionWiring.h"
#include "ReminderPillPresenter.h"
#include "SettingsWiring.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/KeyboardShortcutManager.h"
#include "features/notch/MouseProximityMonitor.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelWiring.h"
#include "features/regression/RegressionBridge.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsWindowController.h"
#include "features/tasks/QuickTaskReminderCoordinator.h"
#include "platform/ApplicationActivation.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/PanelWindow.h"
#include "platform/PermissionProbe.h"
#include "platform/Scheduler.h"

#include <QGuiApplication>
#include <QPointer>

AppDelegate::AppDelegate(AppContainer::Environment containerEnvironment, Platform platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_container(std::make_unique<AppContainer>(withPermissions(containerEnvironment, platform.permissions)))
    , m_activationPolicy(std::make_unique<AppActivationPolicyCoordinator>(platform.activation))
{
    // The settings window: one controller, reached everywhere through the presenter.
    SettingsServices& services = *m_container->settingsServices();
    SettingsWiring::install(services, *m_container, &m_platform.permissions, containerEnvironment.pasteboard);
    AppActivationPolicyCoordinator* policy = m_activationPolicy.get();
    m_settingsWindow = std::make_unique<SettingsWindowController>(SettingsWindowController::Dependencies{
        m_container->scheduler(),
        services.notifier(),
        &m_platform.activation,
        [this]() -> QWindow* { return makeSettingsWindow ? makeSettingsWindow() : nullptr; },
        {},
        [policy] { policy->acquire(AppActivationPolicyCoordinator::settings); },
        [policy] { policy->release(AppActivationPolicyCoordinator::settings); }});
    SettingsPresenter::bind(m_settingsWindow.get());
}

AppDelegate::~AppDelegate()
{
    // The window goes before the container whose services it shows.
    m_settingsWindow.reset();
}

AppContainer::Environment AppDelegate::withPermissions(AppContainer::Environment environment, PermissionProbe& probe)
{
    if (!environment.permissions)
        environment.permissions = &probe;
    return environment;
}

void AppDelegate::applicationDidFinishLaunching()
{
    completeOnboardingWhenPermissionsAreGranted();
    PermissionsOnboardingDefaults& onboarding = m_container->onboardingDefaults();
    const bool skipHeavyRuntime = LaunchPolicy::skipHeavyRuntime(
        onboarding.isPending(), onboarding.hasCompleted(), LaunchPolicy::isRunningTests(m_platform.environment));
    Scheduler& scheduler = m_container->scheduler();
    if (skipHeavyRuntime)
        scheduler.post(this, [this] { bootstrapPendingOnboardingResume(); });
    scheduler.post(this, [this, skipHeavyRuntime] { handleDidFinishLaunching(skipHeavyRuntime); });
}

// On X11 the system grants what the permissions setup would ask for, so a session that has them
// finishes the setup at once instead of showing it.
void AppDelegate::completeOnboardingWhenPermissionsAreGranted()
{
    PermissionsOnboardingDefaults& onboarding = m_container->onboardingDefaults();
    if (onboarding.hasCompleted())
        return;
    if (m_platform.permissions.inputMonitoringGranted() && m_platform.permissions.accessibilityGranted()) {
        m_container->settings()->markPermissionsOnboardingCompleted();
        m_log.info(QStringLiteral("Permissions are granted by the session; setup complete"));
    } else {
        m_log.warning(QString::fromUtf8(m_platform.permissions.limitation()));
    }
}

void AppDelegate::bootstrapPendingOnboardingResume()
{
    m_platform.activation.setActivationPolicy(ActivationPolicy::Regular);
    m_platform.activation.activate();
    if (!m_statusItemConfigured)
        configureStatusItem();
    // The permissions setup window comes back here once it exists.
    m_log.info(QStringLiteral("bootstrapPendingOnboardingResume presented=false"));
}

void AppDelegate::handleDidFinishLaunching(bool skipHeavyRuntime)
{
    const Environment& environment = m_platform.environment;
    if (LaunchPolicy::isRunningTests(environment)) {
        m_log.info(QStringLiteral("Kalvor launched in test host; skipping runtime monitors"));
        if (onLaunchFinished)
            onLaunchFinished();
        return;
    }
    PermissionsOnboardingDefaults& onboarding = m_container->onboardingDefaults();
    const bool regression = LaunchPolicy::isRegressionEnabled(environment);
    const bool needsSetup = LaunchPolicy::needsPermissionsSetup(onboarding.hasCompleted(), regression);
    if (!needsSetup) {
        m_platform.activation.setActivationPolicy(ActivationPolicy::Accessory);
    } else if (!m_statusItemConfigured) {
        m_platform.activation.setActivationPolicy(ActivationPolicy::Regular);
        m_platform.activation.activate();
        configureStatusItem();
    }

    if (skipHeavyRuntime) {
        m_log.info(QStringLiteral("Kalvor launched (deferred runtime) pending=%1 presented=false")
                       .arg(onboarding.isPending() ? 1 : 0));
        m_deferredStart = m_container->scheduler().after(LaunchPolicy::deferredRuntimeDelay, this,
                                                         [this, needsSetup] { startFullRuntimeIfNeeded(needsSetup); });
        if (onLaunchFinished)
            onLaunchFinished();
        return;
    }

    startFullRuntimeIfNeeded(needsSetup);
    if (const auto phase = LaunchPolicy::archivePreviewPhase(environment)) {
        const QString value = *phase;
        m_archivePreview = m_container->scheduler().after(LaunchPolicy::archivePreviewDelay, this, [this, value] {
            // The completed-task preview needs the panel controller; without it nothing happens.
            if (!m_container->notchPanel())
                return;
            m_container->settings()->setQuickTasksEnabled(true);
            QMetaObject::invokeMethod(m_container->notchPanel(), "prepareRegressionCompletedHistory", Q_ARG(QString, value));
        });
    }
    m_log.info(QStringLiteral("Kalvor launched needsPermissionsSetup=%1 pending=%2")
                   .arg(needsSetup ? 1 : 0)
                   .arg(onboarding.isPending() ? 1 : 0));
    if (onLaunchFinished)
        onLaunchFinished();
}

void AppDelegate::startFullRuntimeIfNeeded(bool needsPermissionsSetup)
{
    if (m_fullRuntimeStarted)
        return;
    m_fullRuntimeStarted = true;
    m_needsPermissionsSetup = needsPermissionsSetup;
    // In order, as each arrives: warm up code highlighting; apply open-at-login; create the panel
    // controller; bind reminders; wire hover and shortcuts; start clipboard capture (when
    // enabled); start the calendar; unless setup is pending: start hover, shortcuts, reminders
    // and the dismissal monitors; configure the status item; with the regression channel on,
    // install it; wire updates.
    // Code highlighting is warmed once the application idles, on the engine's own thread.
    const bool regression = LaunchPolicy::isRegressionEnabled(m_platform.environment);
    ClipboardHighlightService::shared().scheduleIdleWarmUp(
        std::chrono::milliseconds(qint64(LaunchPolicy::highlightWarmUpDelay * 1000)));
    createPanelController();
    bindReminders();
    startClipboardCapture();
    // The calendar refreshes from launch on; under the regression channel its scratch preferences
    // hold no consent, so the user's calendars are never read there.
    m_container->calendarCoordinator()->start();
    MouseProximityMonitor* hover = m_container->mouseProximityMonitor();
    if (m_panelController && hover)
        NotchPanelWiring::connectHoverMonitor(*hover, *m_panelController, !regression);
    wireKeyboardShortcuts();
    if (hover && !needsPermissionsSetup && !regression)
        hover->start();
    if (!needsPermissionsSetup)
        startKeyboardShortcuts();
    // Reminders stay stopped while the permissions setup is pending and under the regression
    // channel (its fixtures present reminders themselves).
    if (!needsPermissionsSetup && !regression)
        m_container->quickTaskReminderCoordinator()->start();
    if (!m_statusItemConfigured)
        configureStatusItem();
    // The dismissal monitors: turning to another window closes the island, and so does a click
    // outside it, from whichever monitor reports clicks to the sink.
    if (m_panelController && !regression && !needsPermissionsSetup) {
        NotchPanelWiring::connectFocusTracker(m_platform.island->focus, *m_panelController);
        QPointer<NotchPanelController> controller(m_panelController.get());
        m_dismissalMouseSink.setHandler([controller](QPointF point) {
            if (controller)
                controller->handleOutsideMouseDown(point);
        });
    }
    if (regression)
        installRegressionChannel();
    emit fullRuntimeDidStart(needsPermissionsSetup);
}

void AppDelegate::createPanelController()
{
    IslandPlatform* island = m_platform.island;
    if (!island || !island->makeWindow)
        return;
    std::unique_ptr<PanelWindow> window = island->makeWindow();
    if (!window)
        return;
    std::function<double(const NotchGeometry&)> topInset;
    if (island->externalTopInset) {
        topInset = [inset = island->externalTopInset, settings = m_container->settings()](const NotchGeometry& geometry) {
            return inset(geometry, *settings);
        };
    }
    m_panelController = std::make_unique<NotchPanelController>(
        NotchPanelController::Dependencies{*m_container->settings(), m_container->clock(), m_container->scheduler(),
                                           island->screens, island->pointer, island->focus, island->reduceMotion,
                                           m_container->mouseProximityMonitor(),
                                           LaunchPolicy::isRegressionEnabled(m_platform.environment),
                                           topInset},
        std::move(window));
    m_container->setNotchPanel(m_panelController.get());
    PanelNeighbourWiring::connect(*m_panelController, *m_container);
    SettingsWiring::connectPanel(*m_container->settingsServices(), *m_panelController);
    if (island->hostView)
        island->hostView(*m_panelController, *m_container);
}

void AppDelegate::bindReminders()
{
    QuickTaskReminderCoordinator* reminders = m_container->quickTaskReminderCoordinator();
    if (!m_panelController)
        return;
    m_reminderPresenter = std::make_unique<ReminderPillPresenter>(*m_panelController, m_container->clock());
    reminders->bindPanelController(m_reminderPresenter.get());
    QPointer<QuickTaskReminderCoordinator> coordinator(reminders);
    Clock* clock = &m_container->clock();
    m_panelController->onReminderEvaluationRequested = [coordinator, clock] {
        if (coordinator)
            coordinator->rescheduleEvaluation(clock->now());
    };
}

void AppDelegate::startClipboardCapture()
{
    ClipboardService* service = m_container->clipboardService();
    if (!service)
        return;
    SettingsStore* settings = m_container->settings();
    if (settings->clipboardEnabled())
        service->start();
    connect(settings, &SettingsStore::clipboardEnabledChanged, service, [service, settings] {
        if (settings->clipboardEnabled())
            service->start();
        else
            service->stop();
    });
}

// The keyboard shortcut manager acts on the panel controller through hooks; it re-registers when
// the application becomes active and when a shortcut setting changes, follows the permission
// flow's suspend and resume hooks, and is unregistered at termination.
void AppDelegate::wireKeyboardShortcuts()
{
    KeyboardShortcutManager* keyboard = m_container->keyboardShortcutManager();
    if (!keyboard)
        return;
    QPointer<NotchPanelController> controller(m_panelController.get());
    keyboard->onAction = [controller](const ShortcutAction& action) {
        if (controller)
            controller->performShortcutAction(action);
    };
    keyboard->isPanelOpen = [controller] { return controller ? controller->isPanelOpen() : false; };
    keyboard->shouldSuppressOptionLayerDismiss = [controller] {
        return controller ? controller->shouldSuppressOptionLayerDismiss() : false;
    };
    QPointer<KeyboardShortcutManager> manager(keyboard);
    connect(m_container->settings(), &SettingsStore::shortcutSettingsTokenChanged, keyboard, [this, manager] {
        if (manager && m_keyboardShortcutsStarted)
            manager->registerDefaultShortcut();
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, keyboard, [this, manager](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive || LaunchPolicy::isRunningTests(m_platform.environment))
                return;
            m_container->scheduler().post(this, [this, manager] {
                if (manager && m_keyboardShortcutsStarted && m_container->onboardingDefaults().hasCompleted())
                    manager->registerDefaultShortcut();
            });
        });
    }
    const auto suspend = m_container->suspendInteractiveMonitors;
    m_container->suspendInteractiveMonitors = [suspend, manager] {
        if (suspend)
            suspend();
        if (manager)
            manager->suspendForPermissionsFlow();
    };
    const auto resume = m_container->resumeInteractiveMonitors;
    m_container->resumeInteractiveMonitors = [this, resume, manager] {
        if (resume)
            resume();
        if (manager) {
            m_keyboardShortcutsStarted = true;
            manager->resumeAfterPermissionsFlow();
        }
    };
}

void AppDelegate::startKeyboardShortcuts()
{
    if (KeyboardShortcutManager* keyboard = m_container->keyboardShortcutManager()) {
        m_keyboardShortcutsStarted = true;
        keyboard->registerDefaultShortcut();
    }
}

void AppDelegate::installRegressionChannel()
{
    if (m_regression)
        return;
    m_regression = std::make_unique<RegressionBridge>(RegressionBridge::Options{
        RegressionFolders::fromEnvironment(m_platform.environment), m_container->clock(), m_container->scheduler()});
    RegressionWiring::connect(*m_regression, *m_container);
    m_regression->install();
}

void AppDelegate::configureStatusItem()
{
    // The tray icon and its menu arrive with the status item.
    m_statusItemConfigured = true;
}

void AppDelegate::applicationWillTerminate()
{
    if (CameraMirrorService* camera = m_container->cameraMirrorService())
        camera->stop();
    m_container->calendarCoordinator()->stop();
    if (MouseProximityMonitor* hover = m_container->mouseProximityMonitor())
        hover->stop();
    if (KeyboardShortcutManager* keyboard = m_container->keyboardShortcutManager())
        keyboard->unregister();
    m_container->flushPendingSaves(2000);
    // Last: no snapshot outlives the process, also one left by an earlier run that crashed.
    if (m_regression)
        m_regression->uninstall();
    else
        RegressionFolders::fromEnvironment(m_platform.environment).clearArtifacts();
}
