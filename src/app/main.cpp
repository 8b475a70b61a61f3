#include "AppDelegate.h"
#include "DeferredCameraBackend.h"
#include "DeferredPanelWindow.h"
#include "IslandModuleLoader.h"
#include "IslandPlatform.h"
#include "NetworkModuleLoader.h"
#include "RelaunchWait.h"
#include "SceneGraphBackendPolicy.h"
#include "SingleInstance.h"
#include "core/SettingsStore.h"
#include "features/notch/ExternalFullscreenContextDetector.h"
#include "features/notch/NotchPanelController.h"
#include "features/onboarding/OnboardingWindowPlacement.h"
#include "features/onboarding/PermissionsOnboardingSession.h"
#include "features/regression/RegressionFolders.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsWindowController.h"

#include "UpdateWindow.h"
#include "features/updates/AppUpdateConfig.h"
#include "features/updates/PackageSignature.h"
#include "features/updates/StatusItemUpdateCue.h"
#include "features/updates/UpdateAvailabilityStore.h"
#include "platform/AppFolder.h"
#include "platform/ScreenCoordinates.h"
#include "platform/linux/DesktopApplicationActivation.h"
#include "platform/linux/DesktopReduceMotionSetting.h"
#include "platform/linux/DesktopUrlOpener.h"
#include "platform/linux/MprisSessionBus.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/ProcessRelauncher.h"
#include "platform/linux/PulseAudioOutputDevice.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/QtStatusItem.h"
#include "platform/linux/QtWindowKeyTapSource.h"
#include "platform/linux/QuitDeadline.h"
#include "platform/linux/SettingsFileStore.h"
#include "platform/linux/UnixSignalWatcher.h"
#include "platform/linux/XdgDesktopApplications.h"
#include "platform/linux/x11/X11ActiveWindowTracker.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11GlobalHotKeys.h"
#include "platform/linux/x11/X11KeyTapSource.h"
#include "platform/linux/x11/X11MouseDownSource.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "platform/linux/x11/X11PermissionProbe.h"
#include "platform/linux/x11/X11PointerSource.h"
#include "platform/linux/x11/X11PrimarySelectionReader.h"
#include "platform/linux/x11/X11WindowControl.h"
#include "platform/linux/x11/X11WindowListSource.h"
#include "utilities/StartupTrace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
// When the X connection breaks (the session ends at logout, the server dies), the toolkit ends the
// process with exit() from inside its event handling: no quit signal runs. The delegate's stop
// and flush then run from here, once, before the process is gone.
AppDelegate* terminatingDelegate = nullptr;

void terminateOnExit()
{
    if (AppDelegate* delegate = terminatingDelegate) {
        terminatingDelegate = nullptr;
        QuitDeadline::arm(AppDelegate::flushBoundMs + AppDelegate::quitMarginMs);
        delegate->applicationWillTerminate();
    }
}
// The whole application; its exit status once every window, service and store is gone.
int run(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    StartupTrace::begin();
    // The island needs global pointer and key access, which only X11 (or XWayland) gives.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Without an X display the toolkit would abort; say why and end instead. The connection that
    // finds the display answers the permission questions later.
    std::unique_ptr<X11Connection> display;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !(display = X11Connection::open())) {
        QTextStream(stderr) << "kalvor: no X display can be reached (DISPLAY=\"" << qgetenv("DISPLAY")
                            << "\"); Kalvor needs an X11 session or XWayland." << Qt::endl;
        return 1;
    }
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}"));
    // The island's module sets the renderer before its first scene.
    const bool softwareScene = SceneGraphBackendPolicy::choose(SceneGraphBackendPolicy::probe()) == SceneGraphBackend::Software;
    if (softwareScene) {
        // The software renderer paints each frame on the GUI thread with Qt's raster engine, which
        // hands every fill of 96 rows or more to Qt's global pool in pieces and waits for them all.
        // A frame of the open island repaints only a small changed area, so waking up to a thread
        // per core for each such fill cost more than the painting itself (about a third of the
        // island's CPU with a track playing). One pool thread keeps the split, and its waits, cheap.
        // Kalvor's own work never queues there (BackgroundWork).
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
    // The camera always runs on the GStreamer media backend, the one it is tested on.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    StartupTrace::mark("application");
    // Everything drawn with Qt Quick and the camera: opened once the launch is over (below), or by
    // the first thing that needs it before then.
    IslandModuleLoader islandModule(QCoreApplication::applicationDirPath(), softwareScene);
    // Kalvor's own window icon: the tray's drawing without the update dot. Every window is given
    // it in each size offered, and drawing them all costs more than showing the tray item, so it
    // is set when the module opens: the first window it may make, or once the launch is over.
    // The loader runs this once.
    islandModule.beforeOpening = [] { QApplication::setWindowIcon(StatusItemUpdateCue::icon(false)); };
    // Downloads (artwork, updates) on Qt Network: opened by the first one.
    NetworkModuleLoader network(QCoreApplication::applicationDirPath());
    QApplication::setApplicationName(QStringLiteral("Kalvor"));
    QApplication::setOrganizationName(QStringLiteral("Kalvor"));
    QApplication::setApplicationVersion(QStringLiteral(KALVOR_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kalvor"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The island at the top of your screen."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption exitAfterLaunch(QStringLiteral("exit-after-launch"),
                                       QStringLiteral("Start, build everything, report the start-up time and quit."));
    parser.addOption(exitAfterLaunch);
    QCommandLineOption openSettings(QStringLiteral("settings"), QStringLiteral("Open the settings window."));
    QCommandLineOption settingsSection(QStringLiteral("settings-section"), QStringLiteral("Open the settings window on a section (\"About\")."),
                                       QStringLiteral("title"));
    parser.addOption(openSettings);
    QCommandLineOption permissionsSetup(QStringLiteral("permissions-setup"), QStringLiteral("Open the permissions setup window."));
    parser.addOption(permissionsSetup);
    parser.addOption(settingsSection);
    QCommandLineOption relaunchedAfter(QStringLiteral("relaunched-after"),
                                       QStringLiteral("Wait for the instance this one replaces to end first."), QStringLiteral("pid"));
    parser.addOption(relaunchedAfter);
    parser.process(app);

    // A relaunch: the old instance may still be flushing its saves. Nothing is loaded before it ends.
    if (parser.isSet(relaunchedAfter)) {
        const auto previous = RelaunchWait::predecessor(parser.value(relaunchedAfter), QCoreApplication::applicationPid(),
                                                        QCoreApplication::applicationFilePath());
        if (previous && !RelaunchWait::waitForExit(*previous)) {
            QTextStream(stderr) << "kalvor: the instance this one replaces (" << *previous
                                << ") is still running; two instances must not share the data folder" << Qt::endl;
            return 1;
        }
        QTextStream(stderr) << "kalvor: relaunched" << (previous ? " after the previous instance ended" : "") << Qt::endl;
    }

    // One Kalvor per data folder, claimed before anything in it is read or emptied. A later launch
    // hands what it was asked for to the running one and ends.
    const SingleInstance::Request launchRequest = parser.isSet(permissionsSetup) ? SingleInstance::Request::PermissionsSetup
                                                  : parser.isSet(openSettings) || parser.isSet(settingsSection)
                                                      ? SingleInstance::Request::Settings
                                                      : SingleInstance::Request::Island;
    qint64 runningInstance = 0;
    QString claimError;
    const std::unique_ptr<SingleInstance> instance =
        SingleInstance::claim(AppFolder::path(), QDBusConnection::sessionBus(), &runningInstance, &claimError);
    if (!instance) {
        QString forwardError;
        if (runningInstance > 0 && !parser.isSet(exitAfterLaunch)
            && SingleInstance::forward(AppFolder::path(), QDBusConnection::sessionBus(), launchRequest,
                                       parser.value(settingsSection), &forwardError)) {
            QTextStream(stderr) << "kalvor: Kalvor is already running (process " << runningInstance << "); it was asked to show the "
                                << SingleInstance::requestName(launchRequest) << Qt::endl;
            return 0;
        }
        QTextStream(stderr) << "kalvor: " << claimError
                            << (forwardError.isEmpty() ? QString() : QStringLiteral(", and it did not answer (%1)").arg(forwardError))
                            << Qt::endl;
        return 1;
    }

    // With the regression channel on, every store and the preferences live in a scratch folder
    // emptied at each launch, so a fixture or command never touches the user's own data.
    std::unique_ptr<SettingsFileStore> preferences;
    if (RegressionFolders::isEnabled(ProcessEnvironment::shared())) {
        const RegressionFolders folders = RegressionFolders::fromEnvironment(ProcessEnvironment::shared());
        QString error;
        if (!folders.prepareScratch(&error)) {
            QTextStream(stderr) << "kalvor: the regression scratch folder cannot be prepared: " << error << Qt::endl;
            return 1;
        }
        AppFolder::setBaseOverride(folders.scratchDataBase);
        preferences = std::make_unique<SettingsFileStore>(folders.scratchSettingsFile);
    } else {
        preferences = std::make_unique<SettingsFileStore>();
    }
    DesktopApplicationActivation activation;
    X11PermissionProbe permissions(std::move(display));
    StartupTrace::mark("preferences");

    // The island: its window on the X server, the pointer, the screens and window focus.
    QtScreenSource screens;
    X11PointerSource pointer;
    X11ActiveWindowTracker focus;
    X11ApplicationTracker applications;
    X11WindowListSource windowList;
    X11MouseDownSource mouseDowns;
    DesktopReduceMotionSetting reduceMotion(ProcessEnvironment::shared());
    // The island's window is made by the module; until then the controller talks to a stand-in
    // that keeps what it is told. The window is made right after the launch (below), or at once
    // when the island is asked to show before that.
    std::function<std::unique_ptr<PanelWindow>()> makeIslandWindow;
    QPointer<DeferredPanelWindow> islandWindow;
    IslandPlatform island{pointer, screens, focus, &reduceMotion,
                          [&makeIslandWindow, &islandWindow] {
                              auto window = std::make_unique<DeferredPanelWindow>(
                                  [&makeIslandWindow]() -> std::unique_ptr<PanelWindow> {
                                      return makeIslandWindow ? makeIslandWindow() : nullptr;
                                  });
                              islandWindow = window.get();
                              return window;
                          },
                          [&makeIslandWindow, &islandModule, &reduceMotion](NotchPanelController& controller, AppContainer& container) {
                              makeIslandWindow = [&islandModule, &controller, &container, &reduceMotion]() -> std::unique_ptr<PanelWindow> {
                                  IslandModule* module = islandModule.module();
                                  return module ? module->makePanelWindow(controller, container, reduceMotion) : nullptr;
                              };
                          },
                          [&](const NotchGeometry& geometry, const SettingsStore& settings) {
                              return ExternalFullscreenContextDetector::topInset(
                                  geometry, NotchMetricsSettings::from(settings), applications, windowList);
                          }};
    AppContainer::Environment containerEnvironment{*preferences, QtClock::shared(), QtScheduler::shared(), QString()};
    ProcessRelauncher relauncher;
    containerEnvironment.relauncher = &relauncher;
    containerEnvironment.currentShortVersion = QStringLiteral(KALVOR_VERSION);
    containerEnvironment.pointer = &pointer;
    containerEnvironment.screens = &screens;
    // The clipboard and the PRIMARY selection (quick add reads it; no keystroke is ever sent).
    X11Pasteboard pasteboard;
    X11PrimarySelectionReader selection;
    containerEnvironment.pasteboard = &pasteboard;
    containerEnvironment.applications = &applications;
    containerEnvironment.selection = &selection;
    // Linux leaves the camera to the session: it may always be used.
    DeferredCameraBackend camera(CameraAuthorization::Authorized, [&islandModule]() -> std::unique_ptr<CameraBackend> {
        IslandModule* module = islandModule.module();
        return module ? module->makeCameraBackend() : nullptr;
    });
    containerEnvironment.camera = &camera;
    // Global chords (passive key grabs) and the Alt double-tap (raw key events, listen-only);
    // where raw events are missing, the Alt layer hears only Kalvor's own windows.
    X11GlobalHotKeys hotKeys;
    X11KeyTapSource keyTap;
    QtWindowKeyTapSource windowKeyTap;
    containerEnvironment.hotKeys = &hotKeys;
    containerEnvironment.keyTap = &keyTap;
    containerEnvironment.fallbackKeyTap = &windowKeyTap;
    // Media players on the session bus, artwork downloads, desktop files and the sound server.
    MprisSessionBus mediaPlayers;
    XdgDesktopApplications desktopApplications;
    PulseAudioOutputDevice audioOutput;
    containerEnvironment.mediaPlayers = &mediaPlayers;
    containerEnvironment.http = &network.http();
    containerEnvironment.desktopApplications = &desktopApplications;
    containerEnvironment.audioOutput = &audioOutput;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        containerEnvironment.devicePixelRatio = primary->devicePixelRatio();
    StartupTrace::mark("platform");
    AppDelegate::Platform platform{ProcessEnvironment::shared(), activation, permissions, &island};
    platform.makeStatusItem = [] { return std::make_unique<QtStatusItem>(); };
    platform.mouseDowns = &mouseDowns;
    X11WindowControl windowControl;
    platform.windowControl = &windowControl;
    // Updates: only a build with a feed checks; packages are verified against the build's key.
    UpdateWindow updateWindow;
    const AppUpdateConfig updateConfig = AppUpdateConfig::fromBuild();
    platform.makeUpdater = [&]() -> std::unique_ptr<Updater> {
        if (!updateConfig.hasFeed())
            return nullptr;
        auto updater = std::make_unique<AppcastUpdater>(AppcastUpdater::Options{
            updateConfig.feedURL, PackageSignature::publicKeyFromBase64(updateConfig.publicKeyBase64),
            QStringLiteral(KALVOR_VERSION), *preferences, QtClock::shared(), QtScheduler::shared(),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates"),
            [](const QUrl& url) { return QDesktopServices::openUrl(url); },
            [&updateWindow](const UpdateWindowState& state) { updateWindow.present(state); },
            [&network](BoundedDownload::Request request) { return network.startDownload(std::move(request)); }});
        updateWindow.attach(*updater);
        return updater;
    };
    AppDelegate delegate(containerEnvironment, platform);
    StartupTrace::mark("container");
    // Keyboard shortcuts, Live media and calendar and the camera join through delegate.runtimeSteps.

    // The settings window: a fixed-size, decorated window without maximise, centred on the screen
    // under the pointer.
    delegate.makeSettingsWindow = [&islandModule, &delegate, &reduceMotion]() -> QWindow* {
        IslandModule* module = islandModule.module();
        return module ? module->makeSettingsWindow(*delegate.container().settingsServices(), reduceMotion.isReduceMotionEnabled())
                      : nullptr;
    };
    delegate.prepareSettingsWindow = [&islandModule, &reduceMotion](QWindow& window) {
        if (IslandModule* module = islandModule.module())
            module->prepareSettingsWindow(window, reduceMotion.isReduceMotionEnabled());
    };

    // The permissions setup: a fixed-size window with the window manager's title bar and close
    // button, showing the dark page on the same engine as the settings.
    delegate.makeOnboardingWindow = [&islandModule, &reduceMotion](PermissionsOnboardingSession& session) -> QWindow* {
        IslandModule* module = islandModule.module();
        return module ? module->makeOnboardingWindow(session, reduceMotion.isReduceMotionEnabled()) : nullptr;
    };
    delegate.placeOnboardingWindow = [&screens](QSize size) -> std::optional<QRect> {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return std::nullopt;
        const double flip = ScreenCoordinates::flipLine(primary->geometry());
        const QPointF pointer = ScreenCoordinates::fromQt(QPointF(QCursor::pos()), flip);
        const auto frame = OnboardingWindowPlacement::frame(screens.screens(), pointer, QSizeF(size));
        if (!frame)
            return std::nullopt;
        return ScreenCoordinates::toQt(*frame, flip).toRect();
    };

    // Once the launch is over: the island's module is opened on the next turn of the event loop
    // and the island's window made (its view comes later still); the desktop's animation
    // preference is followed, and the view takes the answer whenever it comes. A launch that only
    // reports its time opens the module too, and fails when it cannot.
    delegate.onLaunchFinished = [&, exitsAfterLaunch = parser.isSet(exitAfterLaunch)] {
        if (exitsAfterLaunch) {
            QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
            QTimer::singleShot(0, &app, [&islandModule] { QCoreApplication::exit(islandModule.module() ? 0 : 1); });
            return;
        }
        // Opening the module sets the window icon first (beforeOpening), whether it opens now or
        // was opened earlier by a window asked for during the launch.
        QTimer::singleShot(0, &app, [&islandModule, &islandWindow] {
            islandModule.module();
            if (islandWindow)
                islandWindow->realize();
        });
        reduceMotion.followDesktop();
    };
    UnixSignalWatcher signalWatcher;
    QuitDeadline::armOnSignal(AppDelegate::quitStartBoundMs);
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] {
        // Whatever below the services blocks (a camera pipeline whose display is gone), the
        // process ends by the flush bound and a second.
        QuitDeadline::arm(AppDelegate::flushBoundMs + AppDelegate::quitMarginMs);
        delegate.applicationWillTerminate();
    });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationDidBecomeActive();
    });
    terminatingDelegate = &delegate;
    std::atexit(terminateOnExit);

    StartupTrace::mark("delegate wired");
    delegate.applicationDidFinishLaunching();
    StartupTrace::mark("launch queued");
    QObject::connect(instance.get(), &SingleInstance::openRequested, &delegate, [&delegate](SingleInstance::Request request, const QString& section) {
        switch (request) {
        case SingleInstance::Request::Island:
            if (NotchPanelController* controller = delegate.panelController())
                controller->present(PanelPresentationReason::Explicit);
            break;
        case SingleInstance::Request::Settings:
            SettingsPresenter::openTitled(section);
            break;
        case SingleInstance::Request::PermissionsSetup:
            delegate.openPermissionsSetup();
            break;
        }
    });
    if (parser.isSet(openSettings) || parser.isSet(settingsSection)) {
        const QString section = parser.value(settingsSection);
        QMetaObject::invokeMethod(
            &app, [section] { SettingsPresenter::openTitled(section); }, Qt::QueuedConnection);
    }
    if (parser.isSet(permissionsSetup)) {
        QMetaObject::invokeMethod(
            &app, [&delegate] { delegate.openPermissionsSetup(); }, Qt::QueuedConnection);
    }
    QTimer::singleShot(0, &app, [] { StartupTrace::mark("first turn"); });
    const int status = app.exec();
    terminatingDelegate = nullptr;
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    const int status = run(argc, argv);
    // Everything of Kalvor's own has ended in order by now: the services stopped, the saves
    // flushed, the camera released and every window, store and the application object destroyed.
    // What is left are the libraries' static objects. The media library's audio engine is one of
    // them (any use of the camera starts it), and tearing it down while its sound-server thread
    // still runs can abort the process. None of them holds anything of the user's, so the
    // process ends here, with its status, without running them.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check(); // the check the sanitizer would otherwise run at exit
#endif
    std::_Exit(status);
}
