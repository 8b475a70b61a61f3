#include "AppDelegate.h"
#include "features/regression/RegressionFolders.h"

#include "platform/AppFolder.h"
#include "platform/linux/DesktopApplicationActivation.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SettingsFileStore.h"
#include "platform/linux/UnixSignalWatcher.h"
#include "platform/linux/X11PermissionProbe.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>
#include <memory>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The island needs global pointer and key access, which only X11 (or XWayland) gives.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qSetMessagePattern(QStringLiteral("%{time hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvor"));
    QApplication::setOrganizationName(QStringLiteral("Kalvor"));
    QApplication::setApplicationVersion(QStringLiteral(KALVOR_VERSION));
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
    AppDelegate delegate({*preferences, QtClock::shared(), QtScheduler::shared(), QString()},
        {ProcessEnvironment::shared(), activation, permissions});

    if (parser.isSet(exitAfterLaunch)) {
        delegate.onLaunchFinished = [&] {
            QTextStream(stdout) << "launched-ms " << sinceStart.nsecsElapsed() / 1e6 << Qt::endl;
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        };
    }
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, &app, &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    return app.exec();
}
