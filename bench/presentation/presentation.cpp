// Presents and dismisses the real island window (Qt Quick on the X server, the stand-in view)
// many times and prints, as medians:
//  - hover enter to the first frame on screen, beside one frame at 60 Hz (the launch must start
//    on the next frame);
//  - hover enter to the first frame of the growing island (progress above 0), beside two frames;
//  - hover enter to the island fully open, beside the launch's open duration and the settling time
//    of its spring;
//  - a dismissal to the window being unmapped, beside the dismissal's own duration.
// The ratios show what the window and the controller add. Run inside scripts/test-session.sh.
#include "core/PermissionsOnboardingDefaults.h"
#include "core/SettingsStore.h"
#include "features/notch/IslandMotionProfile.h"
#include "features/notch/NotchPanelController.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreenSource.h"
#include "platform/linux/x11/QuickPanelWindow.h"
#include "platform/linux/x11/X11ActiveWindowTracker.h"
#include "platform/linux/x11/X11PointerSource.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

#include <xcb/xcb.h>

#include "../support/QtWait.h"

namespace {
using bench::waitFor;
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

bool isViewable(xcb_connection_t* connection, quint64 window)
{
    auto cookie = xcb_get_window_attributes(connection, xcb_window_t(window));
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(connection, cookie, nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

QString row(const char* label, double measuredMs, const char* peerLabel, double peerMs)
{
    return QStringLiteral("presentation: %1 median ms: %2 | %3 ms: %4 | ratio: %5")
        .arg(QLatin1String(label))
        .arg(measuredMs, 0, 'f', 1)
        .arg(QLatin1String(peerLabel))
        .arg(peerMs, 0, 'f', 1)
        .arg(peerMs > 0 ? measuredMs / peerMs : 0, 0, 'f', 2);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;

    QTemporaryDir folder;
    InMemoryKeyValueStore defaults;
    PermissionsOnboardingDefaults onboarding(defaults, folder.path());
    SettingsStore settings(defaults, onboarding);
    QtScreenSource screens;
    X11PointerSource pointer;
    X11ActiveWindowTracker focus;
    auto owned = std::make_unique<QuickPanelWindow>();
    QuickPanelWindow* window = owned.get();
    NotchPanelController controller({settings, QtClock::shared(), QtScheduler::shared(), screens, pointer, focus, nullptr, nullptr, false, {}},
                                    std::move(owned));
    if (!window->loadRootView(QUrl(QStringLiteral("qrc:/kalvor/notch/IslandPlaceholder.qml")),
                              {{QStringLiteral("model"), QVariant::fromValue<QObject*>(controller.model())},
                               {QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller)}})) {
        QTextStream(stderr) << "presentation: cannot load the island view" << Qt::endl;
        return 1;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);

    QElapsedTimer clock;
    double firstFrame = -1, firstGrowingFrame = -1;
    QObject::connect(window, &PanelWindow::framePresented, [&] {
        if (!clock.isValid())
            return;
        const double now = clock.nsecsElapsed() / 1e6;
        if (firstFrame < 0)
            firstFrame = now;
        if (firstGrowingFrame < 0 && controller.model()->launchMorphProgress() > 0)
            firstGrowingFrame = now;
    });

    QList<double> toFirstFrame, toGrowing, toOpen, toUnmapped;
    double coldFirstFrame = -1;
    for (int i = 0; i < runs + 1; ++i) {
        firstFrame = firstGrowingFrame = -1;
        clock.start();
        controller.present(PanelPresentationReason::Hover);
        if (!waitFor([&] { return controller.model()->state() == PanelState::Expanded; })) {
            QTextStream(stderr) << "presentation: the island did not open" << Qt::endl;
            return 1;
        }
        const double open = clock.nsecsElapsed() / 1e6;
        waitFor([&] { return firstGrowingFrame >= 0; }, 1000);
        QTimer::singleShot(100, [] {});
        waitFor([] { return false; }, 100);

        QElapsedTimer dismissal;
        dismissal.start();
        controller.dismiss(PanelPresentationReason::Explicit);
        if (!waitFor([&] { return !window->isVisible() && !isViewable(x, window->nativeWindowId()); })) {
            QTextStream(stderr) << "presentation: the island did not close" << Qt::endl;
            return 1;
        }
        const double unmapped = dismissal.nsecsElapsed() / 1e6;
        waitFor([] { return false; }, 100);
        if (i == 0) {
            // The first run of the process builds the scene graph, loads shaders and fonts.
            coldFirstFrame = firstFrame;
            continue;
        }
        toFirstFrame.append(firstFrame);
        toGrowing.append(firstGrowingFrame);
        toOpen.append(open);
        toUnmapped.append(unmapped);
    }
    xcb_disconnect(x);

    const IslandMotionProfile profile = IslandMotionProfile::normal();
    const double frame = 1000.0 / 60;
    QTextStream out(stdout);
    out << "presentation: runs=" << runs << " (Xvfb frames are not paced by a display)" << Qt::endl;
    out << row("first presentation to first frame ", coldFirstFrame, "one frame at 60 Hz", frame) << Qt::endl;
    out << row("hover enter to first frame        ", median(toFirstFrame), "one frame at 60 Hz", frame) << Qt::endl;
    out << row("hover enter to first growing frame", median(toGrowing), "two frames at 60 Hz", 2 * frame) << Qt::endl;
    out << row("hover enter to open               ", median(toOpen), "open duration", profile.openDuration * 1000)
        << Qt::endl;
    // The launch spring (response 0.94 x open duration, damping 0.9) settles later than the open
    // duration says; this is the growth's own length, the fairer peer.
    out << row("hover enter to open               ", median(toOpen), "launch spring settling",
               profile.launchGrowthAnimation().logicalDuration() * 1000)
        << Qt::endl;
    out << row("dismiss to unmapped               ", median(toUnmapped), "dismiss duration",
               profile.dismissDuration * 1000)
        << Qt::endl;
    return 0;
}
