/*
 * Runs the application's life from launch to quit on top of the container, which builds the
 * services but starts nothing itself. Launch is posted to the scheduler and then takes one of
 * three paths: a test host stops early, a pending permissions setup shows its window and defers
 * the runtime, and otherwise the runtime starts at once. startFullRuntimeIfNeeded runs its steps
 * once, in an order where the panel controller comes before what acts on it. The permissions flow
 * pauses and resumes the interactive parts through hooks installed in the container. At quit the
 * services stop before pending saves are flushed.
 */
#include "AppDelegate.h"

#include "AboutPane.h"
#include "AppActivationPolicyCoordinator.h"
#include "IslandPlatform.h"
#include "LaunchPolicy.h"
#include "PanelNeighbourWiring.h"
#include "PermissionsOnboardingLaunchSink.h"
#include "RegressionWiring.h"
#include "ReminderPillPresenter.h"
#include "SettingsWiring.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "features/clipboard/capture/ClipboardService.h"
#include "features/launch/OpenAtLoginService.h"
#include "features/media/MediaCoordinator.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/KeyboardShortcutManager.h"
#include "features/notch/MouseProximityMonitor.h"
#include "features/notch/NotchPanelController.h"
#include "features/notch/NotchPanelWiring.h"
#include "features/onboarding/PermissionsOnboardingController.h"
#include "features/regression/RegressionBridge.h"
#include "features/regression/RegressionTaskFixtures.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsWindowController.h"
#include "features/tasks/QuickTaskReminderCoordinator.h"
#include "features/updates/AppUpdateController.h"
#include "features/updates/StatusItemUpdateCue.h"
#include "features/updates/StatusMenuTrackingPolicy.h"
#include "features/updates/UpdateAvailabilityStore.h"
#include "platform/ActiveWindowTracker.h"
#include "platform/ApplicationActivation.h"
#include "platform/ApplicationPopupWatch.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/MouseDownSource.h"
#include "platform/PanelWindow.h"
#include "platform/PermissionProbe.h"
#include "platform/Scheduler.h"
#include "platform/StatusItem.h"
#include "platform/WindowControl.h"
#include "platform/linux/QuitDeadline.h"
#include "platform/linux/XdgDefaultApplications.h"
#include "utilities/StartupTrace.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>

// withPermissions takes its environment by value, so containerEnvironment is still intact when its
// pasteboard pointer is read further down. The launch sink and the popup watch borrow the
// scheduler and the clock from the container, which therefore has to exist before them.
AppDelegate::AppDelegate(AppContainer::Environment containerEnvironment, Platform platform, QObject* parent)
    : QObject(parent)
    , m_platform(std::move(platform))
    , m_container(std::make_unique<AppContainer>(withPermissions(containerEnvironment, m_platform.permissions)))
    , m_onboardingLaunchSink(std::make_unique<PermissionsOnboardingLaunchSink>(m_container->scheduler()))
    , m_activationPolicy(std::make_unique<AppActivationPolicyCoordinator>(m_platform.activation))
    , m_pasteboard(containerEnvironment.pasteboard)
    , m_popups(std::make_unique<ApplicationPopupWatch>(m_container->clock()))
{
    // Filled in before anyone copies the opener: the About pane later receives m_platform.openUrl
    // as it stands when the tray item is built.
    if (!m_platform.openUrl)
        m_platform.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // Needs the finished container, because each step captures a guarded pointer to a service in
    // it. The steps are plain function members, so a caller can replace one before launch, and an
    // empty one is skipped.
    installDefaultRuntimeSteps();
    // The settings window: one controller, reached everywhere through the presenter.
    SettingsServices& services = *m_container->settingsServices();
    SettingsWiring::install(services, *m_container, &m_platform.permissions, containerEnvironment.pasteboard);
    // The closures below hold this raw pointer. The delegate owns the coordinator, and its
    // destructor drops the settings window controller first, so the pointer stays valid as long as
    // they can use it.
    AppActivationPolicyCoordinator* policy = m_activationPolicy.get();
    // makeSettingsWindow and prepareSettingsWindow are read when a window is needed, not here, so
    // they may be assigned after construction. Without a factory the controller gets a null
    // window.
    m_settingsWindowController = std::make_unique<SettingsWindowController>(SettingsWindowController::Dependencies{
        m_container->scheduler(),
        services.notifier(),
        &m_platform.activation,
        [this]() -> QWindow* { return makeSettingsWindow ? makeSettingsWindow() : nullptr; },
        [control = m_platform.windowControl](QWindow& window) {
            // An open window on another desktop comes to the one the user is on, then to the front.
            window.show();
            // Without desktop-specific window control, Qt's own requests are the fallback; they
            // cannot bring the window over from another desktop.
            if (!control) {
                window.raise();
                window.requestActivate();
                return;
            }
            control->moveToCurrentDesktop(window);
            control->raise(window);
            control->activate(window);
        },
        [policy] { policy->acquire(AppActivationPolicyCoordinator::settings); },
        [policy] { policy->release(AppActivationPolicyCoordinator::settings); },
        [this](QWindow& window) {
            if (prepareSettingsWindow)
                prepareSettingsWindow(window);
        }});
    // Bound once the controller is complete, because from here on SettingsPresenter::open, which
    // the tray menu uses, can reach it.
    SettingsPresenter::bind(m_settingsWindowController.get());
}

AppContainer::Environment AppDelegate::withPermissions(AppContainer::Environment environment, PermissionProbe& probe)
{
    // A probe already in the environment wins, so the container may ask a different one than the
    // delegate, which itself asks m_platform.permissions.
    if (!environment.permissions)
        environment.permissions = &probe;
    return environment;
}

// The keyboard shortcut manager acts on the panel controller through hooks and re-registers when
// a shortcut setting changes; the calendar runs from launch on; media and the camera stop at quit.
void AppDelegate::installDefaultRuntimeSteps()
{
    // Without a manager no shortcut step is installed at all, which is why callers test each step
    // before running it. The steps capture a QPointer rather than the raw pointer, so one that
    // runs after the manager is gone does nothing.
    if (QPointer<KeyboardShortcutManager> manager = m_container->keyboardShortcutManager()) {
        runtimeSteps.wireShortcuts = [this, manager](NotchPanelController& panel) {
            // The manager belongs to the container and the panel controller to the delegate, so
            // neither may count on the other being alive. Once the controller is gone, actions are
            // dropped and both queries answer false.
            QPointer<NotchPanelController> controller(&panel);
            manager->onAction = [controller](const ShortcutAction& action) {
                if (controller)
                    controller->performShortcutAction(action);
            };
            manager->isPanelOpen = [controller] { return controller ? controller->isPanelOpen() : false; };
            manager->shouldSuppressOptionLayerDismiss = [controller] {
                return controller ? controller->shouldSuppressOptionLayerDismiss() : false;
            };
            // A shortcut changed while the permissions setup is still pending must not register a
            // chord early. The started flag holds such changes back; the new setting is picked up
            // when the shortcuts are first registered or resumed.
            connect(m_container->settings(), &SettingsStore::shortcutSettingsTokenChanged, manager, [this, manager] {
                if (manager && m_keyboardShortcutsStarted)
                    manager->registerDefaultShortcut();
            });
        };
        runtimeSteps.registerDefaultShortcut = [this, manager] {
            if (!manager)
                return;
            // Set before registering, so a settings change from now on registers the shortcuts
            // again.
            m_keyboardShortcutsStarted = true;
            manager->registerDefaultShortcut();
        };
        runtimeSteps.suspendShortcutsForPermissionsFlow = [manager] {
            if (manager)
                manager->suspendForPermissionsFlow();
        };
        runtimeSteps.resumeShortcutsAfterPermissionsFlow = [this, manager] {
            if (!manager)
                return;
            // Resuming counts as a start too: a launch with the setup pending skips the normal
            // registration, and without this flag later shortcut changes would be ignored.
            m_keyboardShortcutsStarted = true;
            manager->resumeAfterPermissionsFlow();
        };
        runtimeSteps.unregisterShortcuts = [manager] {
            if (manager)
                manager->unregister();
        };
    }
    // The calendar refreshes from launch on; under the regression channel its scratch preferences
    // hold no consent, so the user's calendars are never read there.
    if (QPointer<CalendarCoordinator> calendar = m_container->calendarCoordinator()) {
        runtimeSteps.startCalendar = [calendar] {
            if (calendar)
                calendar->start();
        };
        runtimeSteps.stopCalendar = [calendar] {
            if (calendar)
                calendar->stop();
        };
    }
    if (QPointer<MediaCoordinator> media = m_container->mediaCoordinator()) {
        // Media gets a stop step but no start step, because nothing in the launch sequence starts
        // it.
        runtimeSteps.stopMedia = [media] {
            if (media)
                media->stop();
        };
    }
    if (QPointer<CameraMirrorService> camera = m_container->cameraMirrorService()) {
        runtimeSteps.stopCameraMirror = [camera] {
            if (camera) {
                camera->stop();
                camera->stopBeforeQuit();
            }
        };
    }
}

AppDelegate::~AppDelegate()
{
    // Menu actions or monitor reports that arrive while the delegate goes find nothing to run.
    uninstallDismissalMonitors();
    // The item is a member and lives on until after this body. Dropping its connections now keeps
    // a late menu signal from running handlers on a half-destroyed delegate.
    if (m_statusItem)
        m_statusItem->disconnect(this);
    // The window goes before the container whose services it shows.
    m_settingsWindowController.reset();
}

void AppDelegate::trace(const QString& step)
{
    // The temporary byte array lives until the end of this statement, so the pointer is valid
    // during the call but must not be kept by it. The step names are plain ASCII literals, so the
    // Latin-1 conversion loses nothing.
    StartupTrace::mark(step.toLatin1().constData());
    m_trace.append(step);
}

bool AppDelegate::regressionEnabled() const
{
    return LaunchPolicy::isRegressionEnabled(m_platform.environment);
}

AppUpdateController& AppDelegate::appUpdates()
{
    // Created on first use and kept. Creating it does not start it: wireAppUpdatesIfNeeded does
    // that, and under the regression channel opening the menu can create a controller that is not
    // started.
    if (!m_appUpdates) {
        m_appUpdates = std::make_unique<AppUpdateController>(*m_container->updateAvailability(),
                                                             m_container->scheduler(), m_platform.makeUpdater);
    }
    return *m_appUpdates;
}

// --- Launch ------------------------------------------------------------------------------------

void AppDelegate::applicationDidFinishLaunching()
{
    // Has to run before the flags are read below. When the session already grants both permissions
    // this marks the setup complete, and the launch policy then decides on the new state instead
    // of the stored one.
    completeOnboardingWhenPermissionsAreGranted();
    PermissionsOnboardingDefaults& onboarding = m_container->onboardingDefaults();
    const bool skipHeavyRuntime = LaunchPolicy::skipHeavyRuntime(
        onboarding.isPending(), onboarding.hasCompleted(), LaunchPolicy::isRunningTests(m_platform.environment));
    Scheduler& scheduler = m_container->scheduler();
    if (skipHeavyRuntime) {
        // Posted ahead of the general launch handler. When it has run first, the tray item already
        // exists, and handleDidFinishLaunching takes that as the sign that activation policy and
        // tray are dealt with.
        scheduler.post(this, [this] {
            // The sink needs its callback before the retries are scheduled, since each retry goes
            // through it.
            m_onboardingLaunchSink->setDelegate(this, [this] { resumePermissionsOnboardingPresentation(); });
            bootstrapPendingOnboardingResume();
            m_onboardingLaunchSink->schedulePresentationRetries();
        });
    }
    // Posted rather than called, so the rest of the launch runs from the event loop after this
    // method has returned. The decision made above travels along by value and is not taken again.
    scheduler.post(this, [this, skipHeavyRuntime] { handleDidFinishLaunching(skipHeavyRuntime); });
}

// On X11 the system grants what the permissions setup would ask for, so a session that has them
// finishes the setup at once instead of showing it.
void AppDelegate::completeOnboardingWhenPermissionsAreGranted()
{
    PermissionsOnboardingDefaults& onboarding = m_container->onboardingDefaults();
    // A completed setup stays completed here, even if a permission has been withdrawn since.
    if (onboarding.hasCompleted())
        return;
    // Both permissions are required. With input monitoring granted but accessibility missing, the
    // setup stays open and the probe's explanation goes to the log.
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
    // Building the tray item also wires the updates at its end, so outside the regression channel
    // the update controller starts here, well before the deferred runtime.
    if (!m_statusItem)
        configureStatusItem();
    // The resume below wires as well. That is harmless, because wiring returns early once the
    // setup controller exists.
    wirePermissionsOnboardingIfNeeded();
    resumePermissionsOnboardingPresentation();
    m_log.info(QStringLiteral("bootstrapPendingOnboardingResume presented=%1")
                   .arg(m_permissionsOnboarding && m_permissionsOnboarding->isPresented() ? 1 : 0));
}

// Has three ways out: test host, deferred runtime and immediate start. onLaunchFinished is called
// on each of them, so a host waiting for it is not left hanging when most of the work is skipped.
void AppDelegate::handleDidFinishLaunching(bool skipHeavyRuntime)
{
    StartupTrace::mark("event loop running");
    const Environment& environment = m_platform.environment;
    if (LaunchPolicy::isRunningTests(environment)) {
        m_log.info(QStringLiteral("Kalvor launched in test host; skipping runtime monitors"));
        if (onLaunchFinished)
            onLaunchFinished();
        return;
    }
    PermissionsOnboardingDefaults& onboarding = m_container->onboardingDefaults();
    const bool regression = regressionEnabled();
    const bool needsSetup = LaunchPolicy::needsPermissionsSetup(onboarding.hasCompleted(), regression);
    // Three cases: setup not needed makes the application an accessory; setup needed without a
    // tray item makes it a regular, active application and builds the item; setup needed with an
    // item present changes nothing, because the pending-setup bootstrap has done both already.
    if (!needsSetup) {
        m_platform.activation.setActivationPolicy(ActivationPolicy::Accessory);
    } else if (!m_statusItem) {
        m_platform.activation.setActivationPolicy(ActivationPolicy::Regular);
        m_platform.activation.activate();
        configureStatusItem();
    }

    if (skipHeavyRuntime) {
        // Only wired, not presented: on this path the posted bootstrap and its retries bring up
        // the window.
        wirePermissionsOnboardingIfNeeded();
        m_log.info(QStringLiteral("Kalvor launched (deferred runtime) pending=%1 presented=%2")
                       .arg(onboarding.isPending() ? 1 : 0)
                       .arg(m_permissionsOnboarding && m_permissionsOnboarding->isPresented() ? 1 : 0));
        // needsSetup is captured as it is now. If the user finishes the setup before the delay
        // ends, resumeInteractiveMonitors starts the runtime with false, and this timer then finds
        // it started and does nothing. If the timer fires first, the interactive parts stay off
        // until that resume.
        m_deferredStart = m_container->scheduler().after(LaunchPolicy::deferredRuntimeDelay, this,
                                                         [this, needsSetup] { startFullRuntimeIfNeeded(needsSetup); });
        if (onLaunchFinished)
            onLaunchFinished();
        return;
    }

    // Comes before the setup is presented, because the setup can present and dismiss the island
    // and needs the panel controller for it.
    startFullRuntimeIfNeeded(needsSetup);
    // The runtime start has normally wired the setup by now, so the wiring call here usually
    // returns at once; what this block adds is the presentation and its retries.
    if (needsSetup && !regression) {
        wirePermissionsOnboardingIfNeeded();
        presentPermissionsOnboardingIfNeeded();
        schedulePermissionsOnboardingPresentationRetries();
    }
    if (const auto phase = LaunchPolicy::archivePreviewPhase(environment)) {
        // The preview seeds sample tasks and switches quick tasks on: only into the scratch
        // folder of the regression channel, never into the user's own tasks and settings.
        if (!regression) {
            m_log.warning(QStringLiteral("%1 is ignored: it only works with the regression channel on (%2=1)")
                              .arg(QString::fromLatin1(LaunchPolicy::archivePreviewVariable),
                                   QString::fromLatin1(LaunchPolicy::regressionVariable)));
        } else {
            // Copied, because the optional is gone by the time the timer fires.
            const QString value = *phase;
            m_archivePreview = m_container->scheduler().after(LaunchPolicy::archivePreviewDelay, this, [this, value] {
                // The completed-task preview is the channel's task fixture; without the panel
                // controller there is none and nothing happens.
                if (m_regressionFixtures.tasks)
                    m_regressionFixtures.tasks->prepareRegressionCompletedHistory(value);
            });
        }
    }
    m_log.info(QStringLiteral("Kalvor launched needsPermissionsSetup=%1 pending=%2")
                   .arg(needsSetup ? 1 : 0)
                   .arg(onboarding.isPending() ? 1 : 0));
    if (onLaunchFinished)
        onLaunchFinished();
}

// --- The one-time runtime start ------------------------------------------------------------------

void AppDelegate::startFullRuntimeIfNeeded(bool needsPermissionsSetup)
{
    // The first caller decides. A later call with another value changes nothing, so a runtime
    // started with the setup pending gets its hover monitor, shortcuts and reminders from
    // resumeInteractiveMonitors.
    if (m_fullRuntimeStarted)
        return;
    // Set before the steps run, so a step that leads back here, for instance through a resume,
    // cannot start the sequence a second time.
    m_fullRuntimeStarted = true;
    m_needsPermissionsSetup = needsPermissionsSetup;
    const bool regression = regressionEnabled();
    SettingsStore* settings = m_container->settings();

    // 1. Code highlighting is warmed once the application idles, on the engine's own thread.
    trace(QStringLiteral("warmUpHighlighting"));
    // The policy gives the delay in seconds. It is multiplied before the cast to whole
    // milliseconds, so a delay of 1.5 would become 1500 ms rather than 1000.
    ClipboardHighlightService::shared().scheduleIdleWarmUp(
        std::chrono::milliseconds(qint64(LaunchPolicy::highlightWarmUpDelay * 1000)));
    // 2. Open at login follows the stored preference.
    trace(QStringLiteral("applyOpenAtLogin"));
    m_container->openAtLoginService().applyPreference(settings->openAtLogin());
    // 3. The panel controller, published weakly in the container.
    trace(QStringLiteral("createPanelController"));
    // Reminders, hover and shortcuts below all test for the controller this creates. If the
    // platform supplies no window, they skip their wiring and the rest of the runtime still
    // starts.
    createPanelController();
    // 4.-5. Reminders over the panel and the task store.
    trace(QStringLiteral("bindReminders"));
    bindReminders();
    // 6.-7. The hover monitor's rectangle, and (regression channel off) its callbacks.
    MouseProximityMonitor* hover = m_container->mouseProximityMonitor();
    trace(QStringLiteral("wireHover"));
    if (m_panelController && hover)
        NotchPanelWiring::connectHoverMonitor(*hover, *m_panelController, !regression);
    // 8. The keyboard shortcut manager's action and queries.
    trace(QStringLiteral("wireShortcuts"));
    // The action and the queries are set before the shortcuts are registered further down, so the
    // first key press already finds the panel.
    if (m_panelController && runtimeSteps.wireShortcuts)
        runtimeSteps.wireShortcuts(*m_panelController);
    // 9. Clipboard capture, when it is switched on.
    trace(QStringLiteral("startClipboardCapture"));
    startClipboardCapture();
    // 10. The calendar.
    trace(QStringLiteral("startCalendar"));
    if (runtimeSteps.startCalendar)
        runtimeSteps.startCalendar();
    // 11.-13. The interactive parts wait while the permissions setup is pending.
    if (hover && !needsPermissionsSetup && !regression) {
        // Traced inside the condition, unlike the wiring steps above, so the trace shows whether
        // hover was really started.
        trace(QStringLiteral("startHover"));
        hover->start();
    }
    // Unlike hover and reminders, this does not look at the regression channel: shortcuts are
    // registered there too when no setup is needed.
    if (!needsPermissionsSetup) {
        trace(QStringLiteral("registerDefaultShortcut"));
        if (runtimeSteps.registerDefaultShortcut)
            runtimeSteps.registerDefaultShortcut();
    }
    // Reminders stay stopped under the regression channel too (its fixtures present them).
    if (!needsPermissionsSetup && !regression) {
        trace(QStringLiteral("startReminders"));
        m_container->quickTaskReminderCoordinator()->start();
    } else {
        trace(QStringLiteral("stopReminders"));
        m_container->quickTaskReminderCoordinator()->stop();
    }
    // 14. The tray item.
    if (!m_statusItem)
        configureStatusItem();
    // 15. Outside clicks and window switches close the island; the setup is wired.
    if (!regression) {
        // With the setup pending, the dismissal monitors are left to resumeInteractiveMonitors,
        // which installs them when the permissions flow ends.
        if (!needsPermissionsSetup)
            installDismissalMonitors();
        wirePermissionsOnboardingIfNeeded();
    }
    // 16. The regression channel.
    if (regression)
        installRegressionChannel();
    // 17. Updates last.
    wireAppUpdatesIfNeeded();
    StartupTrace::mark("updates wired");
    // Emitted after every step, so a listener finds the panel, tray item and services in their
    // final launch state. The argument tells it whether the interactive parts were held back.
    emit fullRuntimeDidStart(needsPermissionsSetup);
}

void AppDelegate::createPanelController()
{
    IslandPlatform* island = m_platform.island;
    // A platform without an island is a valid setup. So is a factory that returns no window; both
    // leave m_panelController empty, and its users test for that.
    if (!island || !island->makeWindow)
        return;
    std::unique_ptr<PanelWindow> window = island->makeWindow();
    if (!window)
        return;
    // Stays empty when the platform has no inset of its own. Otherwise the platform function,
    // which takes geometry and settings, is wrapped so that the controller only has to pass the
    // geometry.
    std::function<double(const NotchGeometry&)> topInset;
    if (island->externalTopInset) {
        topInset = [inset = island->externalTopInset, settings = m_container->settings()](const NotchGeometry& geometry) {
            return inset(geometry, *settings);
        };
    }
    m_panelController = std::make_unique<NotchPanelController>(
        NotchPanelController::Dependencies{*m_container->settings(), m_container->clock(), m_container->scheduler(),
                                           island->screens, island->pointer, island->focus, island->reduceMotion,
                                           m_container->mouseProximityMonitor(), regressionEnabled(), topInset},
        std::move(window));
    // The container keeps a weak reference, so it reads as null once the controller is gone. It is
    // published before the neighbours are connected, so they can already find the panel through
    // the container.
    m_container->setNotchPanel(m_panelController.get());
    PanelNeighbourWiring::connect(*m_panelController, *m_container);
    SettingsWiring::connectPanel(*m_container->settingsServices(), *m_panelController);
    // Comes last, so the view is attached to a controller whose links to the other services and
    // settings are in place.
    if (island->hostView)
        island->hostView(*m_panelController, *m_container);
}

void AppDelegate::bindReminders()
{
    QuickTaskReminderCoordinator* reminders = m_container->quickTaskReminderCoordinator();
    // Without a panel there is nothing to present a reminder on, so the coordinator stays unbound;
    // the runtime start still starts or stops it as usual.
    if (!m_panelController)
        return;
    m_reminderPresenter = std::make_unique<ReminderPillPresenter>(*m_panelController, m_container->clock());
    reminders->bindPanelController(m_reminderPresenter.get());
    QPointer<QuickTaskReminderCoordinator> coordinator(reminders);
    Clock* clock = &m_container->clock();
    // The time is read at each request, not when the callback is installed, so the evaluation is
    // planned from the present moment.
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
    // The stored value is applied first and the connection below then follows changes. The
    // connection is made once per run, since the only caller sits behind the one-time runtime
    // start.
    if (settings->clipboardEnabled())
        service->start();
    // The service is the context object, so Qt drops the connection when the service is destroyed
    // and the captured pointer is not used after that.
    connect(settings, &SettingsStore::clipboardEnabledChanged, service, [service, settings] {
        if (settings->clipboardEnabled())
            service->start();
        else
            service->stop();
    });
}

void AppDelegate::installRegressionChannel()
{
    if (m_regression)
        return;
    m_regression = std::make_unique<RegressionBridge>(RegressionBridge::Options{
        RegressionFolders::fromEnvironment(m_platform.environment), m_container->clock(), m_container->scheduler()});
    // The handlers are connected before the channel is installed, so its first request finds them.
    // The fixtures are kept because the archive preview timer uses them later.
    m_regressionFixtures = RegressionWiring::connect(*m_regression, *m_container);
    m_regression->install();
}

// --- Permissions setup ---------------------------------------------------------------------------

void AppDelegate::wirePermissionsOnboardingIfNeeded()
{
    // Does its work once in the usual case, since the controller it creates closes the door behind
    // it. Without permission access no controller is made, and each call then installs the same
    // hooks again, which merely replaces them.
    if (regressionEnabled() || m_permissionsOnboarding)
        return;
    makePermissionsOnboardingIfNeeded();
    m_onboardingLaunchSink->setDelegate(this, [this] { resumePermissionsOnboardingPresentation(); });
    QPointer<PermissionsOnboardingController> onboarding(m_permissionsOnboarding.get());
    // The container stores this hook and may hold it longer than the controller lives, hence the
    // guarded pointer. It presents with an explicit request, whereas launch and retries go through
    // presentIfNeeded.
    m_container->setOpenPermissionsOnboarding([onboarding] {
        if (onboarding)
            onboarding->present(true);
    });
    // These two hooks are what the setup calls, through the container, to pause and resume the
    // interactive parts around its flow.
    QPointer<AppDelegate> self(this);
    m_container->setSuspendInteractiveMonitors([self] {
        if (self)
            self->suspendInteractiveMonitors();
    });
    m_container->setResumeInteractiveMonitors([self] {
        if (self)
            self->resumeInteractiveMonitors();
    });
}

void AppDelegate::makePermissionsOnboardingIfNeeded()
{
    PermissionAccess* access = m_container->permissionAccess();
    // Without permission access there is nothing to ask, so no controller is made. Callers have to
    // test m_permissionsOnboarding afterwards.
    if (m_permissionsOnboarding || !access)
        return;
    AppActivationPolicyCoordinator* policy = m_activationPolicy.get();
    QPointer<AppDelegate> self(this);
    QPointer<AppContainer> container(m_container.get());
    PermissionsOnboardingController::Dependencies deps{*access, m_container->onboardingDefaults(),
                                                       m_container->onboardingDiagnostics(), m_container->settings(),
                                                       m_container->scheduler(), m_container->clock()};
    deps.windowControl = m_platform.windowControl;
    deps.trustMonitor = m_container->accessibilityTrustMonitor();
    // The window factory and the placement are looked up when called, so they may be installed
    // late. A missing factory gives a null window, a missing placement no rectangle.
    deps.makeWindow = [self](PermissionsOnboardingSession& session) -> QWindow* {
        return self && self->makeOnboardingWindow ? self->makeOnboardingWindow(session) : nullptr;
    };
    deps.placeWindow = [self](QSize size) -> std::optional<QRect> {
        return self && self->placeOnboardingWindow ? self->placeOnboardingWindow(size) : std::nullopt;
    };
    // Routed through the container's hook instead of straight to the delegate, so whatever is
    // installed at that moment runs; with no hook installed the call does nothing.
    deps.suspendInteractiveMonitors = [container] {
        if (container)
            container->callSuspendInteractiveMonitors();
    };
    deps.resumeInteractiveMonitors = [container] {
        if (container)
            container->callResumeInteractiveMonitors();
    };
    deps.resumeShortcutsAfterPermissionsFlow = [self] {
        if (self && self->runtimeSteps.resumeShortcutsAfterPermissionsFlow)
            self->runtimeSteps.resumeShortcutsAfterPermissionsFlow();
    };
    // The setup holds a reason separate from the settings window's, so closing one of the two
    // windows does not release the other's claim on the activation policy.
    deps.acquireReason = [policy] { policy->acquire(AppActivationPolicyCoordinator::permissionsOnboarding); };
    deps.releaseReason = [policy] { policy->release(AppActivationPolicyCoordinator::permissionsOnboarding); };
    deps.activateApplication = [self] {
        if (self)
            self->m_platform.activation.activate();
    };
    // The panel is looked up at call time because the setup controller can be created before the
    // panel: the bootstrap wires it while the runtime is still deferred.
    deps.presentIsland = [self] {
        if (self && self->m_panelController)
            self->m_panelController->present(PanelPresentationReason::Explicit);
    };
    deps.dismissIsland = [self] {
        if (self && self->m_panelController)
            self->m_panelController->dismiss(PanelPresentationReason::Explicit);
    };
    deps.isTestHost = LaunchPolicy::isRunningTests(m_platform.environment);
    deps.isRegressionHost = regressionEnabled();
    deps.dataFolder = m_container->appFolder();
    m_permissionsOnboarding = std::make_unique<PermissionsOnboardingController>(std::move(deps));
}

void AppDelegate::presentPermissionsOnboardingIfNeeded()
{
    // The settings mirror the stored onboarding flags before the window decides.
    m_container->settings()->reloadPermissionsOnboardingFlags();
    if (m_permissionsOnboarding)
        m_permissionsOnboarding->presentIfNeeded();
}

void AppDelegate::resumePermissionsOnboardingPresentation()
{
    // The target of every launch retry, so each step has to bear being repeated: wiring returns
    // early, presentIfNeeded decides for itself, and a window already shown is just brought to the
    // front.
    wirePermissionsOnboardingIfNeeded();
    presentPermissionsOnboardingIfNeeded();
    if (m_permissionsOnboarding && m_permissionsOnboarding->isPresented())
        m_permissionsOnboarding->bringToFront();
}

void AppDelegate::schedulePermissionsOnboardingPresentationRetries()
{
    // A setup finished in the meantime needs no more attempts.
    if (m_container->onboardingDefaults().hasCompleted())
        return;
    m_onboardingLaunchSink->setDelegate(this, [this] { resumePermissionsOnboardingPresentation(); });
    m_onboardingLaunchSink->schedulePresentationRetries();
}

// --- Tray item and menu ----------------------------------------------------------------------------

void AppDelegate::configureStatusItem()
{
    if (m_statusItem || !m_platform.makeStatusItem)
        return;
    std::unique_ptr<StatusItem> item = m_platform.makeStatusItem();
    // The member is left empty, so a later call, such as the one in the runtime start, tries
    // again.
    if (!item)
        return;
    trace(QStringLiteral("configureStatusItem"));
    // 1. The About section's support and contact actions.
    m_defaultApplications = std::make_unique<XdgDefaultApplications>();
    m_aboutPane = std::make_unique<AboutPane>(AboutPane::Dependencies{
        AboutSupport::fromBuild(), QCoreApplication::applicationVersion(), QStringLiteral(KALVOR_BUILD_VERSION),
        *m_defaultApplications, m_pasteboard, m_platform.openUrl});
    // 2.-3. The item and its icon for the current update state.
    m_statusItem = std::move(item);
    // Sets icon and tooltip before the item is shown, so it does not appear in the tray without an
    // icon.
    applyStatusItemUpdateCue(m_container->updateAvailability()->hasAvailableUpdate());
    // 4. The menu.
    const auto add = [this](const QString& title, MenuEntry entry) {
        // The item hands out the number and reports it back when the entry is triggered. The map
        // turns it into an action, so nothing depends on the position or the title of an entry.
        const int number = m_statusItem->addEntry(title);
        m_menuEntries.insert(number, entry);
        return number;
    };
    add(QStringLiteral("Toggle Kalvor"), MenuEntry::TogglePanel);
    add(QStringLiteral("Settings…"), MenuEntry::OpenSettings);
    add(QStringLiteral("Permissions Setup…"), MenuEntry::OpenPermissionsSetup);
    m_statusItem->addSeparator();
    m_updatesMenuEntry = add(QStringLiteral("Check for Updates…"), MenuEntry::CheckForUpdates);
    m_statusItem->addSeparator();
    add(QStringLiteral("About Kalvor…"), MenuEntry::OpenAbout);
    add(QStringLiteral("Quit Kalvor"), MenuEntry::Quit);
    connect(m_statusItem.get(), &StatusItem::entryTriggered, this, [this](int number) {
        // A number that is not in the map is ignored.
        if (const auto it = m_menuEntries.constFind(number); it != m_menuEntries.constEnd())
            performMenuEntry(*it);
    });
    connect(m_statusItem.get(), &StatusItem::menuAboutToShow, this, &AppDelegate::menuWillOpen);
    connect(m_statusItem.get(), &StatusItem::menuClosed, this, &AppDelegate::menuDidClose);
    // 5.-6. Into the tray, with the current update state.
    m_statusItem->setEntryEnabled(m_updatesMenuEntry, false);
    m_statusItem->show();
    StartupTrace::mark("status item shown");
    // The updates entry was just disabled. This sets its title and enables it if an update
    // controller already exists and can check; on a first launch the wiring below creates the
    // controller and refreshes again.
    applyStatusMenuPresentationRefresh();
    wireAppUpdatesIfNeeded();
}

// Also the path for an update check asked for through the container's hook, so such a request ends
// menu tracking just like a click.
void AppDelegate::performMenuEntry(MenuEntry entry)
{
    // A host that never reports the menu closing still ends tracking when an entry runs.
    if (m_isStatusMenuTracking)
        menuDidClose();
    switch (entry) {
    case MenuEntry::TogglePanel:
        if (m_panelController)
            m_panelController->toggle(PanelPresentationReason::Explicit);
        break;
    case MenuEntry::OpenSettings:
        SettingsPresenter::open();
        break;
    case MenuEntry::OpenAbout:
        SettingsPresenter::open(SettingsPanelSection::About);
        break;
    case MenuEntry::OpenPermissionsSetup:
        // Creates the controller without the full wiring, which is skipped under the regression
        // channel, so the entry can open the setup there too.
        makePermissionsOnboardingIfNeeded();
        if (m_permissionsOnboarding)
            m_permissionsOnboarding->present(true);
        break;
    case MenuEntry::CheckForUpdates:
        appUpdates().checkForUpdates();
        break;
    case MenuEntry::Quit:
        m_log.info(QStringLiteral("Quit requested from the tray menu"));
        // A host may supply its own way to quit. Otherwise the quit is queued, so the menu signal
        // that led here finishes before the application starts to shut down.
        if (m_platform.requestQuit)
            m_platform.requestQuit();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        break;
    }
}

void AppDelegate::menuWillOpen()
{
    // From now on availability changes are put off until the menu closes, so titles do not change
    // under the user's pointer.
    m_isStatusMenuTracking = true;
    if (MouseProximityMonitor* hover = m_container->mouseProximityMonitor())
        hover->pauseForMenuTracking();
    // The one refresh allowed while the menu is open, with the updates entry validated.
    applyStatusMenuPresentationRefresh();
    // Asks through appUpdates(), which creates the controller if needed, so the entry reflects a
    // real answer at the moment of opening.
    m_statusItem->setEntryEnabled(m_updatesMenuEntry,
                                  StatusMenuTrackingPolicy::shouldEnableUpdatesItem(appUpdates().canCheckForUpdates()));
    // Some hosts do not report that the menu closed. Without this bound the hover monitor would
    // stay paused and refreshes would be held back for good.
    m_statusMenuTrackingBound = m_container->scheduler().after(StatusMenuTrackingPolicy::trackingBound, this, [this] {
        if (m_isStatusMenuTracking)
            menuDidClose();
    });
}

void AppDelegate::menuDidClose()
{
    // The close signal, a triggered entry and the time bound can all arrive for one menu. The
    // first ends tracking and the others return here, so each pause of the hover monitor is
    // matched by one resume.
    if (!m_isStatusMenuTracking)
        return;
    m_isStatusMenuTracking = false;
    // Otherwise the old bound could fire during the next opening and end its tracking too soon.
    m_statusMenuTrackingBound.cancel();
    if (MouseProximityMonitor* hover = m_container->mouseProximityMonitor())
        hover->resumeAfterMenuTracking();
    if (m_statusMenuNeedsPresentationRefreshAfterClose) {
        // However many changes came in while the menu was open, one refresh covers them, because
        // it reads the current state.
        m_statusMenuNeedsPresentationRefreshAfterClose = false;
        applyStatusMenuPresentationRefresh();
    }
}

void AppDelegate::refreshStatusMenuPresentationIfAllowed()
{
    if (!StatusMenuTrackingPolicy::shouldRefreshPresentation(m_isStatusMenuTracking)) {
        m_statusMenuNeedsPresentationRefreshAfterClose = true;
        return;
    }
    applyStatusMenuPresentationRefresh();
}

void AppDelegate::applyStatusMenuPresentationRefresh()
{
    UpdateAvailabilityStore* availability = m_container->updateAvailability();
    // A negative number means the entry has not been added yet. The check below does not create
    // the update controller: without one the entry stays disabled.
    if (m_statusItem && m_updatesMenuEntry >= 0) {
        m_statusItem->setEntryTitle(m_updatesMenuEntry, availability->statusMenuTitle());
        // Without tracking the entry is validated here too: a tray host may show the menu without
        // asking first.
        m_statusItem->setEntryEnabled(m_updatesMenuEntry, StatusMenuTrackingPolicy::shouldEnableUpdatesItem(
                                                              m_appUpdates && m_appUpdates->canCheckForUpdates()));
    }
    // Outside the condition, because icon and tooltip do not depend on the updates entry.
    applyStatusItemUpdateCue(availability->hasAvailableUpdate());
}

void AppDelegate::applyStatusItemUpdateCue(bool hasAvailableUpdate)
{
    if (!m_statusItem)
        return;
    // The icon is set when nothing was applied yet, when the state changed or when the item has no
    // icon. Two refreshes with false in a row set it once; the very first false still counts,
    // since the optional is empty and not false. The tooltip is set each time.
    if (!m_statusItemUpdateBadgeApplied || *m_statusItemUpdateBadgeApplied != hasAvailableUpdate
        || !m_statusItem->hasIcon()) {
        m_statusItemUpdateBadgeApplied = hasAvailableUpdate;
        m_statusItem->setIcon(StatusItemUpdateCue::icon(hasAvailableUpdate));
    }
    m_statusItem->setToolTip(StatusItemUpdateCue::toolTip(hasAvailableUpdate));
}

void AppDelegate::wireAppUpdatesIfNeeded()
{
    if (regressionEnabled())
        return;
    // Both the tray setup and the last runtime step come here, so start() can be called more than
    // once in a launch; the hooks below are then replaced by equal ones.
    appUpdates().start();
    QPointer<AppDelegate> self(this);
    m_container->setCheckForUpdates([self] {
        if (self)
            self->performMenuEntry(MenuEntry::CheckForUpdates);
    });
    m_container->setCanCheckForUpdates([self] { return self && self->appUpdates().canCheckForUpdates(); });
    // Installed after the controller was started, so the refresh at the end picks up a state that
    // may have changed before this callback was in place.
    m_container->updateAvailability()->onChange = [self] {
        if (self)
            self->refreshStatusMenuPresentationIfAllowed();
    };
    refreshStatusMenuPresentationIfAllowed();
}

// --- Outside clicks and window switches ---------------------------------------------------------

void AppDelegate::installDismissalMonitors()
{
    // Clears what an earlier call left behind. The runtime start and a following resume can both
    // install, and a second connection would handle each press twice.
    uninstallDismissalMonitors();
    trace(QStringLiteral("installDismissalMonitors"));
    QPointer<AppDelegate> self(this);
    // The handler is in place before the source starts, so the first press is not lost.
    m_dismissalMouseSink.setHandler([self](QPointF point) {
        if (self)
            self->dismissPanelForOutsideClickIfNeeded(point);
    });
    // One source serves both monitors: the X server reports presses on Kalvor's own windows too.
    if (MouseDownSource* clicks = m_platform.mouseDowns) {
        m_mouseDownConnection = connect(clicks, &MouseDownSource::mouseDown, this,
                                        [this](QPointF point) { m_dismissalMouseSink.noteMouseDown(point); });
        clicks->start();
    }
    if (m_platform.island) {
        // The signal only says that something changed; the handler asks the tracker for the window
        // that is active at that moment.
        ActiveWindowTracker* focus = &m_platform.island->focus;
        m_activeApplicationConnection = connect(focus, &ActiveWindowTracker::activeWindowChanged, this, [this, focus] {
            dismissPanelForActivatedApplicationIfNeeded(focus->activeWindow());
        });
    }
    m_dismissalMonitorsInstalled = true;
}

void AppDelegate::uninstallDismissalMonitors()
{
    // The source is stopped only if this delegate had connected to it, which keeps start and stop
    // paired.
    if (m_mouseDownConnection) {
        disconnect(m_mouseDownConnection);
        if (m_platform.mouseDowns)
            m_platform.mouseDowns->stop();
    }
    if (m_activeApplicationConnection)
        disconnect(m_activeApplicationConnection);
    // Emptied handles make another call skip both blocks, so quit and the destructor can each call
    // this.
    m_mouseDownConnection = {};
    m_activeApplicationConnection = {};
    m_dismissalMonitorsInstalled = false;
}

void AppDelegate::dismissPanelForOutsideClickIfNeeded(QPointF point)
{
    // The controller applies the rest: keep-open, visible for interaction, the padded frame.
    if (!m_panelController)
        return;
    // A press on a picker's open menu, or the press that closes it, stays with the menu, so the
    // island behind it stays open.
    if (m_popups->claimsPress())
        return;
    // The state is read before and after merely to log a real change; whether the click dismisses
    // anything is the controller's decision.
    const PanelState before = m_panelController->model()->state();
    m_panelController->handleOutsideMouseDown(point);
    const PanelState after = m_panelController->model()->state();
    if (after != before)
        m_log.debug(QStringLiteral("An outside click at (%1, %2) dismisses the island: %3 -> %4")
                        .arg(point.x())
                        .arg(point.y())
                        .arg(PanelStates::name(before), PanelStates::name(after)));
}

void AppDelegate::dismissPanelForActivatedApplicationIfNeeded(const std::optional<ActiveWindow>& window)
{
    // An empty value, meaning no active window, is passed on as it is for the controller to judge.
    if (m_panelController)
        m_panelController->handleActiveWindowChanged(window);
}

// --- The permissions-flow pause -----------------------------------------------------------------

void AppDelegate::suspendInteractiveMonitors()
{
    trace(QStringLiteral("suspend"));
    // Everything that could open, close or feed the island is switched off before the panel is
    // prepared below, so no click, hover or shortcut interferes with the permissions flow.
    // resumeInteractiveMonitors is the counterpart.
    uninstallDismissalMonitors();
    if (MouseProximityMonitor* hover = m_container->mouseProximityMonitor())
        hover->stop();
    if (ClipboardService* clipboard = m_container->clipboardService())
        clipboard->suspendCapture();
    m_container->quickTaskReminderCoordinator()->stop();
    if (runtimeSteps.suspendShortcutsForPermissionsFlow)
        runtimeSteps.suspendShortcutsForPermissionsFlow();
    if (m_panelController)
        m_panelController->prepareForSystemPermissionFlow();
}

void AppDelegate::resumeInteractiveMonitors()
{
    trace(QStringLiteral("resume"));
    // The setup can finish before the deferred start is due. The runtime then starts here with the
    // interactive parts on, and the lines below start hover, reminders and shortcuts once more, so
    // those calls have to bear repetition.
    if (!m_fullRuntimeStarted)
        startFullRuntimeIfNeeded(false);
    if (m_panelController)
        m_panelController->window().setIgnoresMouseEvents(false);
    if (!regressionEnabled()) {
        if (MouseProximityMonitor* hover = m_container->mouseProximityMonitor())
            hover->start();
    }
    // The setting is read now, not remembered from the pause, so capture switched off during the
    // flow stays off.
    if (m_container->settings()->clipboardEnabled()) {
        if (ClipboardService* clipboard = m_container->clipboardService())
            clipboard->resumeCapture(/*markCurrentPasteboardStateHandled*/ true);
    }
    // Asks the container, because the flow may end with the setup still unfinished; reminders then
    // remain stopped although the other parts resume.
    if (m_container->allowsTaskReminders())
        m_container->quickTaskReminderCoordinator()->start();
    else
        m_container->quickTaskReminderCoordinator()->stop();
    if (runtimeSteps.resumeShortcutsAfterPermissionsFlow)
        runtimeSteps.resumeShortcutsAfterPermissionsFlow();
    // Installs anew whether or not the runtime start above has just done so.
    installDismissalMonitors();
    // A launch with the setup pending made the application a regular one. If the flow ends without
    // completion, this returns it to an accessory.
    if (!m_container->onboardingDefaults().hasCompleted())
        m_platform.activation.setActivationPolicy(ActivationPolicy::Accessory);
}

// --- Becoming active ----------------------------------------------------------------------------

void AppDelegate::applicationDidBecomeActive()
{
    // Posted, so the activation event is finished before windows are presented or raised in
    // response to it.
    m_container->scheduler().post(this, [this] { handleDidBecomeActive(); });
}

void AppDelegate::handleDidBecomeActive()
{
    // The quit check matters because the call was posted: the application may have begun to quit
    // in between, and nothing may be registered or shown again after the services stopped.
    if (LaunchPolicy::isRunningTests(m_platform.environment) || m_terminated)
        return;
    bool onboardingShown = false;
    // A setup on screen is told about the activation, since the user may be coming back from the
    // system settings, and is raised. An unfinished setup that is not showing gets another
    // attempt. A completed one leaves onboardingShown false.
    if (m_permissionsOnboarding && m_permissionsOnboarding->isPresented()) {
        m_permissionsOnboarding->handleBecomeActive();
        m_permissionsOnboarding->bringToFront();
        onboardingShown = true;
    } else if (!m_container->onboardingDefaults().hasCompleted()) {
        resumePermissionsOnboardingPresentation();
        onboardingShown = m_permissionsOnboarding && m_permissionsOnboarding->isPresented();
    }
    // With no setup on screen the shortcuts are registered again on each activation, so the step
    // must cope with shortcuts that are already registered.
    if (!onboardingShown && runtimeSteps.registerDefaultShortcut)
        runtimeSteps.registerDefaultShortcut();
    refreshStatusMenuPresentationIfAllowed();
}

// --- Quit ---------------------------------------------------------------------------------------

void AppDelegate::applicationWillTerminate()
{
    // Quit can be reported more than once; the second report must not stop and flush everything
    // again.
    if (m_terminated)
        return;
    // Set before anything stops, so an activation handler still waiting in the event loop returns
    // without restarting anything.
    m_terminated = true;
    trace(QStringLiteral("terminate"));
    // Every service stops first, so nothing new is captured or scheduled while saves are flushed.
    if (ClipboardService* clipboard = m_container->clipboardService())
        clipboard->stop();
    // The mark is written before the step is tested, so the recorded order of these steps is the
    // same whether or not the service behind a step exists.
    trace(QStringLiteral("stopCalendar"));
    if (runtimeSteps.stopCalendar)
        runtimeSteps.stopCalendar();
    trace(QStringLiteral("stopCameraMirror"));
    if (runtimeSteps.stopCameraMirror)
        runtimeSteps.stopCameraMirror();
    trace(QStringLiteral("stopHover"));
    if (MouseProximityMonitor* hover = m_container->mouseProximityMonitor())
        hover->stop();
    trace(QStringLiteral("unregisterShortcuts"));
    if (runtimeSteps.unregisterShortcuts)
        runtimeSteps.unregisterShortcuts();
    trace(QStringLiteral("stopReminders"));
    m_container->quickTaskReminderCoordinator()->stop();
    trace(QStringLiteral("uninstallDismissalMonitors"));
    // Called here as well as in the destructor, so presses stop being handled before the flush,
    // during which the delegate is still alive.
    uninstallDismissalMonitors();
    trace(QStringLiteral("uninstallRegression"));
    // No snapshot outlives the process, also one left by an earlier run that crashed.
    if (m_regression)
        m_regression->uninstall();
    else
        RegressionFolders::fromEnvironment(m_platform.environment).clearArtifacts();
    if (runtimeSteps.stopMedia)
        runtimeSteps.stopMedia();
    // Then what is still pending reaches the disk, within a bound.
    trace(QStringLiteral("flush"));
    // Has to follow all the stops above: a service still running could queue a new save after its
    // store was flushed, and that save would be lost.
    m_container->flushPendingSaves(flushBoundMs);
    // Reached when the flush returns, which is also the case when its time bound ran out with a
    // save still pending.
    QuitDeadline::markFlushed();
}
