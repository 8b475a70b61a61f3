#include "AppDelegate.h"
#include "IslandPlatform.h"
#include "OnboardingWindow.h"
#include "RelaunchWait.h"
#include "SceneGraphBackendPolicy.h"
#include "SettingsWindow.h"
#include "core/SettingsStore.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/live/LiveActivitiesViewModel.h"
#include "features/media/LiveActivityStore.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/ExternalFullscreenContextDetector.h"
#include "features/notch/NotchPanelController.h"
#include "features/onboarding/OnboardingWindowPlacement.h"
#include "features/onboarding/PermissionsOnboardingSession.h"
#include "features/regression/RegressionFolders.h"
#include "features/settings/SettingsServices.h"
#include "features/settings/SettingsWindowController.h"
#include "features/tasks/QuickTaskStore.h"

#include "UpdateStripBridge.h"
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
#include "platform/linux/QtCameraBackend.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtHttpFetcher.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/QtStatusItem.h"
#include "platform/linux/QtWindowKeyTapSource.h"
#include "platform/linux/QuitDeadline.h"
#include "platform/linux/SettingsFileStore.h"
#include "platform/linux/UnixSignalWatcher.h"
#include "platform/linux/XdgDesktopApplications.h"
#include "platform/linux/x11/QuickPanelWindow.h"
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
#include "ui/IslandUi.h"
#include "utilities/StartupTrace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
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
// How long after the start the island's scene is made when nothing has shown the island before.
constexpr int islandViewWarmUpDelayMs = 1500;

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
    // Without an X display the toolkit would abort; say why and end instead.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !X11Connection::open()) {
        QTextStream(stderr) << "kalvor: no X display can be reached (DISPLAY=\"" << qgetenv("DISPLAY")
                            << "\"); Kalvor needs an X11 session or XWayland." << Qt::endl;
        return 1;
    }
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}"));
    if (SceneGraphBackendPolicy::choose(SceneGraphBackendPolicy::probe()) == SceneGraphBackend::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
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
    QApplication::setApplicationName(QStringLiteral("Kalvor"));
    QApplication::setOrganizationName(QStringLiteral("Kalvor"));
    QApplication::setApplicationVersion(QStringLiteral(KALVOR_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kalvor"));
    // Kalvor's own icon, drawn here: the tray's drawing without the update dot.
    QApplication::setWindowIcon(StatusItemUpdateCue::icon(false));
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
    X11PermissionProbe permissions;
    StartupTrace::mark("preferences");

    // The settings window's QML engine, made when the settings or the permissions setup first
    // open and kept across reopenings so its types load once. (The island keeps its own: its bound
    // components are made in the window's own engine context.)
    std::unique_ptr<QQmlEngine> windowEngine;
    auto engine = [&windowEngine]() -> QQmlEngine& {
        if (!windowEngine) {
            windowEngine = std::make_unique<QQmlEngine>();
            IslandUi::install(*windowEngine, QtScheduler::shared());
        }
        return *windowEngine;
    };
    // The island: its window on the X server, the pointer, the screens and window focus.
    QtScreenSource screens;
    X11PointerSource pointer;
    X11ActiveWindowTracker focus;
    X11ApplicationTracker applications;
    X11WindowListSource windowList;
    X11MouseDownSource mouseDowns;
    DesktopReduceMotionSetting reduceMotion(ProcessEnvironment::shared());
    IslandPlatform island{pointer, screens, focus, &reduceMotion, [] { return std::make_unique<QuickPanelWindow>(); },
                          [&reduceMotion](NotchPanelController& controller, AppContainer& container) {
                              // The island's root view; it follows the desktop's reduce-animations preference.
                              auto& window = static_cast<QuickPanelWindow&>(controller.window());
                              // The Live tab's time, environment and URL opener.
                              LiveActivitiesViewModel::setDefaultServices({&container.clock(), &container.scheduler(),
                                                                           &ProcessEnvironment::shared(), &DesktopUrlOpener::shared(),
                                                                           nullptr, nullptr});
                              // The scene is made when the island first shows, or once the start is over and
                              // the application idles: the tray comes up without waiting for it.
                              window.setViewLoader([&window, &controller, &container, &reduceMotion] {
                                  StartupTrace::mark("island view loading");
                                  IslandUi::install(window.engine(), container.scheduler());
                                  window.loadRootView(IslandUi::rootViewUrl(),
                                                      {{QStringLiteral("model"), QVariant::fromValue(controller.model())},
                                                       {QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                                       {QStringLiteral("settings"), QVariant::fromValue(container.settings())},
                                                       {QStringLiteral("quickTaskStore"), QVariant::fromValue(container.quickTaskStore())},
                                                       {QStringLiteral("clipboardStore"), QVariant::fromValue(container.clipboardStore())},
                                                       {QStringLiteral("settingsServices"), QVariant::fromValue(container.settingsServices())},
                                                       {QStringLiteral("cameraMirrorService"), QVariant::fromValue(container.cameraMirrorService())},
                                                       {QStringLiteral("liveActivities"), QVariant::fromValue(container.liveActivities())},
                                                       {QStringLiteral("calendarCoordinator"), QVariant::fromValue(container.calendarCoordinator())},
                                                       {QStringLiteral("mediaCoordinator"), QVariant::fromValue(container.mediaCoordinator())},
                                                       {QStringLiteral("reduceMotion"), reduceMotion.isReduceMotionEnabled()}});
                                  // Without a compositor the window is cut to the island: to the item the view names as
                                  // its shape, exactly as the view draws it, frame by frame.
                                  if (QQuickItem* root = window.rootItem()) {
                                      QPointer<QQuickItem> view(root);
                                      if (auto* shape = root->property("shapeItem").value<QQuickItem*>())
                                          window.setShapeItem(shape, [view] { return view ? view->property("shapeRadius").toDouble() : 0.0; });
                                  }
                                  QObject::connect(&reduceMotion, &ReduceMotionSetting::changed, &window, [&window, &reduceMotion] {
                                      if (QQuickItem* root = window.rootItem())
                                          root->setProperty("reduceMotion", reduceMotion.isReduceMotionEnabled());
                                  });
                                  // The header's Live status follows the track; its subtitle, the first activity.
                                  LiveActivityStore* live = container.liveActivities();
                                  auto syncLive = [&window, live] {
                                      if (QQuickItem* root = window.rootItem()) {
                                          root->setProperty("nowPlayingIsPlaying", live->nowPlayingIsPlaying());
                                          root->setProperty("liveSubtitle", live->firstActivitySubtitle());
                                      }
                                  };
                                  syncLive();
                                  QObject::connect(live, &LiveActivityStore::nowPlayingStateChanged, &window, syncLive);
                                  QObject::connect(live, &LiveActivityStore::activitiesChanged, &window, syncLive);
                                  // The update strip: the version from the store, Update checks, Later dismisses.
                                  if (QQuickItem* root = window.rootItem())
                                      UpdateStripBridge::connect(*root, container);
                                  StartupTrace::mark("island view loaded");
                              });
                              QTimer::singleShot(islandViewWarmUpDelayMs, &window, [&window] { window.loadDeferredView(); });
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
    QtCameraBackend camera;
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
    QtHttpFetcher http;
    XdgDesktopApplications desktopApplications;
    PulseAudioOutputDevice audioOutput;
    containerEnvironment.mediaPlayers = &mediaPlayers;
    containerEnvironment.http = &http;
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
            [&updateWindow](const UpdateWindowState& state) { updateWindow.present(state); }});
        updateWindow.attach(*updater);
        return updater;
    };
    AppDelegate delegate(containerEnvironment, platform);
    StartupTrace::mark("container");
    // Keyboard shortcuts, Live media and calendar and the camera join through delegate.runtimeSteps.

    // The settings window: a fixed-size, decorated window without maximise, centred on the screen
    // under the pointer.
    delegate.makeSettingsWindow = [&engine, &delegate, &reduceMotion]() -> QWindow* {
        return makeSettingsWindow(engine(), *delegate.container().settingsServices(), reduceMotion.isReduceMotionEnabled());
    };
    delegate.prepareSettingsWindow = [&reduceMotion](QWindow& window) {
        if (auto* view = qobject_cast<QQuickView*>(&window))
            prepareSettingsWindow(*view, reduceMotion.isReduceMotionEnabled());
    };

    // The permissions setup: a fixed-size window with the window manager's title bar and close
    // button, showing the dark page on the same engine as the settings.
    delegate.makeOnboardingWindow = [&engine, &reduceMotion](PermissionsOnboardingSession& session) -> QWindow* {
        return makeOnboardingWindow(engine(), session, reduceMotion.isReduceMotionEnabled());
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

    // The desktop's animation preference is followed once the launch is over: the island's view
    // is made later still, and it takes the answer whenever it comes.
    delegate.onLaunchFinished = [&, exitsAfterLaunch = parser.isSet(exitAfterLaunch)] {
        if (exitsAfterLaunch) {
            QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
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

    delegate.applicationDidFinishLaunching();
    if (parser.isSet(openSettings) || parser.isSet(settingsSection)) {
        const QString section = parser.value(settingsSection);
        QMetaObject::invokeMethod(
            &app, [section] { SettingsPresenter::openTitled(section); }, Qt::QueuedConnection);
    }
    if (parser.isSet(permissionsSetup)) {
        QMetaObject::invokeMethod(
            &app, [&delegate] { delegate.openPermissionsSetup(); }, Qt::QueuedConnection);
    }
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
