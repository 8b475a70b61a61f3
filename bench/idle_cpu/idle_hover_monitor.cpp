#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/MouseProximityMonitor.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/x11/X11PointerSource.h"

#include <QApplication>
#include <QTemporaryDir>

// The proximity monitor exactly as the application runs it (real screens, the X server's pointer,
// real timers), with default settings, and nothing else.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding(defaults, folder.path());
    SettingsStore settings(defaults, onboarding);
    QtScreenSource screens;
    X11PointerSource pointer;
    MouseProximityMonitor monitor(settings, pointer, screens, QtClock::shared(), QtScheduler::shared());
    monitor.start();
    return app.exec();
}
