#include "AppDelegate.h"
#include "IslandPlatform.h"
#include "SceneGraphBackendPolicy.h"
#include "core/SettingsStore.h"
#include "features/notch/ExternalFullscreenContextDetector.h"
#include "features/notch/NotchPanelController.h"
#include "features/regression/RegressionFolders.h"

#include "UpdateStripBridge.h"
#include "UpdateWindow.h"
#include "features/updates/AppUpdateConfig.h"
#include "features/updates/PackageSignature.h"
#include "features/updates/StatusItemUpdateCue.h"
#include "features/updates/UpdateAvailabilityStore.h"
#include "platform/AppFolder.h"
#include "platform/linux/DesktopApplicationActivation.h"
#include "platform/linux/DesktopReduceMotionSetting.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/QtStatusItem.h"
#include "platform/linux/SettingsFileStore.h"
#include "platform/linux/UnixSignalWatcher.h"
#include "platform/linux/x11/QuickPanelWindow.h"
#include "platform/linux/x11/X11ActiveWindowTracker.h"
#include "platform/linux/x11/X11ApplicationTracker.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11MouseDownSource.h"
#include "platform/linux/x11/X11Pasteboard.h"
#include "platform/linux/x11/X11PermissionProbe.h"
#include "platform/linux/x11/X11PointerSource.h"
#include "platform/linux/x11/X11PrimarySelectionReader.h"
#include "platform/linux/x11/X11WindowListSource.h"
#include "ui/IslandUi.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdlib>
#include <memory>

namespace {
// When the X connection breaks (the session ends at logout, the server dies), the toolkit ends the
// process with exit() from inside its event handling: no quit signal runs. The delegate's stop
// and flush then run from here, once, before the process is gone.
AppDelegate* terminatingDelegate = nullptr;

void terminateOnExit()
{
    if (AppDelegate* delegate = terminatingDelegate) {
        terminatingDelegate = nullptr;
        delegate->applicationWillTerminate();
    }
}
} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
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
    if (SceneGraphBackendPolicy::choose(SceneGraphBackendPolicy::probe()) == SceneGraphBackend::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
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
    parser.process(app);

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

    // The island: its window on the X server, the pointer, the screens and window focus.
    QtScreenSource screens;
    X11PointerSource pointer;
    X11ActiveWindowTracker focus;
    X11ApplicationTracker applications;
    X11WindowListSource windowList;
    X11MouseDownSource mouseDowns(pointer);
    DesktopReduceMotionSetting reduceMotion(ProcessEnvironment::shared());
    IslandPlatform island{pointer, screens, focus, &reduceMotion, [] { return std::make_unique<QuickPanelWindow>(); },
                          [&reduceMotion](NotchPanelController& controller, AppContainer& container) {
                              // The island's root view; it follows the desktop's reduce-animations preference.
                              auto& window = static_cast<QuickPanelWindow&>(controller.window());
                              window.loadRootView(IslandUi::rootViewUrl(),
                                                  {{QStringLiteral("model"), QVariant::fromValue(controller.model())},
                                                   {QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                                   {QStringLiteral("settings"), QVariant::fromValue(container.settings())},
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
                              // The update strip: the version from the store, Update checks, Later dismisses.
                              if (QQuickItem* root = window.rootItem())
                                  UpdateStripBridge::connect(*root, container);
                          },
                          [&](const NotchGeometry& geometry, const SettingsStore& settings) {
                              return ExternalFullscreenContextDetector::topInset(
                                  geometry, NotchMetricsSettings::from(settings), applications, windowList);
                          }};
    AppContainer::Environment containerEnvironment{*preferences, QtClock::shared(), QtScheduler::shared(), QString()};
    containerEnvironment.currentShortVersion = QStringLiteral(KALVOR_VERSION);
    containerEnvironment.pointer = &pointer;
    containerEnvironment.screens = &screens;
    // The clipboard and the PRIMARY selection (quick add reads it; no keystroke is ever sent).
    X11Pasteboard pasteboard;
    X11PrimarySelectionReader selection;
    containerEnvironment.pasteboard = &pasteboard;
    containerEnvironment.applications = &applications;
    containerEnvironment.selection = &selection;
    AppDelegate::Platform platform{ProcessEnvironment::shared(), activation, permissions, &island};
    platform.makeStatusItem = [] { return std::make_unique<QtStatusItem>(); };
    platform.mouseDowns = &mouseDowns;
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
    // Keyboard shortcuts, Live media and calendar and the camera join through delegate.runtimeSteps.

    if (parser.isSet(exitAfterLaunch)) {
        delegate.onLaunchFinished = [&] {
            QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        };
    }
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationDidBecomeActive();
    });
    terminatingDelegate = &delegate;
    std::atexit(terminateOnExit);

    delegate.applicationDidFinishLaunching();
    const int status = app.exec();
    terminatingDelegate = nullptr;
    return status;
}
