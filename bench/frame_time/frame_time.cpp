// Opens and closes the island 20 times in a real window (run it under X: scripts/bench.sh
// frame_time) and prints the 50th and 99th percentile frame times of the growth animation, taken
// from the window's frameSwapped signal, beside the 16.7 ms budget of a 60 Hz display, and the
// longest frame of the first closing beside that of the later ones (what a close makes or
// compiles the first time shows there). Then it leaves the island closed for one second and
// counts the frames rendered meanwhile, beside the limit of none: nothing may animate while the
// island is closed. The frames the closed island draws while it makes the tabs it keeps (once)
// are printed apart, before that second.
#include "IslandPreviewScene.h"
#include "features/notch/IslandMotionProfile.h"
#include "features/notch/NotchPanelModel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "../support/Percentile.h"
#include "../support/QtWait.h"

namespace {
using bench::wait;
constexpr double frameBudgetMs = 1000.0 / 60.0;

// Drives the model's progress with `curve`, one step per rendered frame, as the controller does,
// and returns the frame-to-frame times (ms) of the animation.
std::vector<double> animate(QQuickView& view, const std::function<void(double)>& setProgress,
                            const MotionCurve& curve, double from, double to)
{
    std::vector<double> frames;
    QElapsedTimer clock;
    clock.start();
    double lastSwap = -1;
    const double duration = curve.logicalDuration();
    QEventLoop loop;
    const auto step = [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (lastSwap >= 0)
            frames.push_back(now - lastSwap);
        lastSwap = now;
        const double t = now / 1000.0;
        if (t >= duration) {
            setProgress(to);
            loop.quit();
            return;
        }
        setProgress(from + (to - from) * curve.value(t));
        view.update();
    };
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, step, Qt::QueuedConnection);
    setProgress(from);
    view.update();
    QTimer::singleShot(int(duration * 1000) + 2000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return frames;
}
// The object named `name` among `item`'s children and child items, at any depth.
QObject* findNamed(QObject* object, const QString& name)
{
    if (object->objectName() == name)
        return object;
    for (QObject* child : object->children()) {
        if (QObject* found = findNamed(child, name))
            return found;
    }
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems()) {
            if (child->parent() == object)
                continue; // searched above
            if (QObject* found = findNamed(child, name))
                return found;
        }
    }
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    IslandPreviewScene scene;
    QQuickView& view = scene.view();
    NotchPanelModel& model = scene.model();
    scene.apply(QStringLiteral("collapsed"), false);
    view.show();
    // As after a launch: the closed island has shown a while; its first opening makes the open
    // island, as in the application.
    wait(2000);

    // The island on a screen with a camera notch (no rim, no launch fill) when asked.
    const bool notched = qEnvironmentVariableIsSet("KALVOR_BENCH_NOTCH");
    scene.setHasHardwareNotch(notched);
    const IslandMotionProfile profile = IslandMotionProfile::make(false);
    const NotchPresentationMetrics open = scene.metricsFor(true);
    const NotchPresentationMetrics closed = scene.metricsFor(false);
    const auto setIslandProgress = [&](double p) { model.setLaunchMorphProgress(p); };
    std::vector<double> growth;
    std::vector<double> longestClosingFrames;
    for (int run = 0; run < 20; ++run) {
        model.setMetrics(open);
        model.setContentMode(PanelContentMode::forTab(PanelTab::Live));
        model.setState(PanelState::Expanding);
        model.setMotionPhase(IslandMotionPhase::Bloom);
        const auto frames = animate(view, setIslandProgress, profile.launchGrowthAnimation(), 0, 1);
        if (qEnvironmentVariableIsSet("KALVOR_BENCH_VERBOSE")) {
            QTextStream err(stderr);
            for (size_t i = 0; i < frames.size(); ++i)
                if (frames[i] > frameBudgetMs)
                    err << "opening " << run << " frame " << i << " of " << frames.size() << ": " << frames[i] << " ms\n";
        }
        growth.insert(growth.end(), frames.begin(), frames.end());
        model.setState(PanelState::Expanded);
        model.setMotionPhase(IslandMotionPhase::Expanded);
        wait(60);
        model.setState(PanelState::Dismissing);
        model.setMotionPhase(IslandMotionPhase::Contract);
        const auto closing = animate(view, setIslandProgress, profile.dismissGrowthAnimation(), 1, 0);
        longestClosingFrames.push_back(closing.empty() ? 0 : *std::max_element(closing.begin(), closing.end()));
        model.setState(PanelState::Collapsed);
        model.setMotionPhase(IslandMotionPhase::Seed);
        model.setMetrics(closed);
        wait(60);
    }

    int idleFrames = 0;
    const auto counter = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { ++idleFrames; });
    wait(300); // let the last frame of the close land
    // Once closed, the island makes the tabs it keeps, one per tick (in the application this
    // happens once, at the rests after the first opening); adding them to the window
    // draws frames. Those are counted on their own; the idle second starts when they are made.
    idleFrames = 0;
    QObject* keptTabsMaker = findNamed(view.contentItem(), QStringLiteral("keptTabsMaker"));
    QElapsedTimer preparing;
    preparing.start();
    bench::waitFor([&] { return !keptTabsMaker || !keptTabsMaker->property("running").toBool(); }, 10000);
    // A made tab finishes its own deferred steps after it is made: preparing ends once no frame
    // came for half a second (at most five seconds; anything that keeps drawing is caught below).
    for (int seen = -1; seen != idleFrames && preparing.elapsed() < 5000;) {
        seen = idleFrames;
        wait(500);
    }
    const double preparingMs = double(preparing.elapsed());
    const int preparationFrames = idleFrames;
    idleFrames = 0;
    wait(1000);
    QObject::disconnect(counter);

    // The peer: a plain rounded rectangle of the island's size grown by the same curve in the same
    // kind of window, measured right after, so the machine's own frame jitter shows beside the
    // island's.
    view.hide();
    QQuickView peer;
    peer.setResizeMode(QQuickView::SizeRootObjectToView);
    peer.resize(view.size());
    QQmlComponent component(peer.engine());
    component.setData("import QtQuick\nRectangle { color: \"#8090a8\"; property real progress: 0\n"
                      "  Rectangle { anchors.horizontalCenter: parent.horizontalCenter; color: \"#0a0b0e\"; radius: 28\n"
                      "    width: 210 + 370 * parent.progress; height: 36 + 344 * parent.progress } }",
                      QUrl());
    auto* peerRoot = qobject_cast<QQuickItem*>(component.create(peer.engine()->rootContext()));
    peerRoot->setParentItem(peer.contentItem());
    peerRoot->setSize(peer.size());
    peer.show();
    wait(300);
    std::vector<double> peerGrowth;
    const auto setPeerProgress = [&](double p) { peerRoot->setProperty("progress", p); };
    for (int run = 0; run < 20; ++run) {
        const auto frames = animate(peer, setPeerProgress, profile.launchGrowthAnimation(), 0, 1);
        peerGrowth.insert(peerGrowth.end(), frames.begin(), frames.end());
        animate(peer, setPeerProgress, profile.dismissGrowthAnimation(), 1, 0);
    }

    const QSGRendererInterface* rendererInterface = view.rendererInterface();
    const QString renderer = rendererInterface && rendererInterface->graphicsApi() == QSGRendererInterface::Software
                                 ? QStringLiteral("software")
                                 : QStringLiteral("opengl");
    const double p50 = bench::interpolatedPercentile(growth, 50);
    const double p99 = bench::interpolatedPercentile(growth, 99);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "renderer " << renderer << (notched ? ", notched screen" : ", screen without notch") << ", growth frames " << growth.size() << " over 20 openings\n";
    out << "growth frame p50 " << p50 << " ms, budget " << frameBudgetMs << " ms, ratio " << p50 / frameBudgetMs
        << "\n";
    out << "growth frame p99 " << p99 << " ms, budget " << frameBudgetMs << " ms, ratio " << p99 / frameBudgetMs
        << "\n";
    out << "peer (plain rounded rectangle) p50 " << bench::interpolatedPercentile(peerGrowth, 50) << " ms, p99 "
        << bench::interpolatedPercentile(peerGrowth, 99) << " ms; island p99 / peer p99 " << p99 / std::max(1e-9, bench::interpolatedPercentile(peerGrowth, 99))
        << "\n";
    const std::vector<double> laterClosings(longestClosingFrames.begin() + 1, longestClosingFrames.end());
    out << "longest frame of the first closing " << longestClosingFrames.front() << " ms, of later closings (median) "
        << bench::interpolatedPercentile(laterClosings, 50) << " ms, ratio "
        << longestClosingFrames.front() / std::max(1e-9, bench::interpolatedPercentile(laterClosings, 50)) << "\n";
    out << "frames rendered while the closed island made its kept tabs (once, " << preparingMs << " ms): " << preparationFrames << "\n";
    out << "frames rendered in 1 s while closed " << idleFrames << ", limit 0\n";
    return 0;
}
