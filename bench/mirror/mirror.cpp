// The camera mirror (run it with bench/mirror/run.sh inside the test session, on the test cameras
// of tests/support/gst-test-camera, or with `--device /dev/videoN` on a real webcam for item 2).
// Every figure is printed beside a peer measured in the same run:
//  1. preview cost: the real kalvor showing Mirror (Hyper+M) on a 1280 × 720, 30 frames a second
//     camera for ten seconds: frame times (intervals between frames, read as X Damage) and CPU per
//     wall second, beside a bare QQuickView with one VideoOutput fed by the same camera; kalvor
//     runs twice, with the renderer it chooses on this machine (software without a GPU render
//     node) and with the OpenGL renderer;
//  2. through the real backend, in process: the view's start and then the controller's, as the
//     application makes them when Mirror opens, to the first frame, beside a bare QCamera::start()
//     to its first frame on the same device; and the longest GUI-thread stall during start, switch
//     (to the second camera) and stop, beside the bare QCamera's.
// `--peer-preview <camera name>` is the bare window of 1.
#include "../support/BenchProcess.h"
#include "../support/DamageWatch.h"
#include "../support/QtWait.h"

#include "app/SceneGraphBackendPolicy.h"
#include "features/mirror/CameraMirrorService.h"
#include "platform/linux/QtCameraBackend.h"

#include <QApplication>
#include <QCamera>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
using bench::wait;
using bench::waitFor;

int rounds = 10; // `--rounds N` for steadier medians on a busy machine
constexpr double previewMs = 10000;
const char* firstCamera = "Kalvor Test Camera";
const char* secondCamera = "Kalvor Second Camera";

// The test cameras for this process and every program it starts (GStreamer reads them at its
// first use, after this).
void useTestCameras(const QString& scratch)
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    qputenv("GST_PLUGIN_PATH", TEST_GST_PLUGIN_DIR);
    qputenv("GST_REGISTRY", (scratch + QStringLiteral("/registry.bin")).toLocal8Bit());
    qputenv("KALVOR_TEST_CAMERAS", QByteArray(firstCamera) + ";" + secondCamera);
    qputenv("KALVOR_TEST_CAMERA_HIDDEN", (scratch + QStringLiteral("/hidden")).toLocal8Bit());
}

QCameraDevice cameraNamed(const QString& name)
{
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (device.description() == name)
            return device;
    return {};
}

// The camera's largest format, as the backend chooses (Qt's default format may not negotiate).
void setLargestFormat(QCamera& camera)
{
    QCameraFormat best;
    for (const QCameraFormat& format : camera.cameraDevice().videoFormats())
        if (best.isNull() || format.resolution().width() * format.resolution().height() > best.resolution().width() * best.resolution().height())
            best = format;
    if (!best.isNull())
        camera.setCameraFormat(best);
}

// The name a V4L2 node gives its camera, as Qt lists it.
QString nameOfNode(const QString& node)
{
    QFile file(QStringLiteral("/sys/class/video4linux/%1/name").arg(node.section(QLatin1Char('/'), -1)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// The times frames reach a sink, stamped where they arrive (the media thread).
class FrameStamps {
public:
    void watch(QVideoSink* sink)
    {
        QObject::disconnect(m_connection);
        if (sink)
            m_connection = QObject::connect(
                sink, &QVideoSink::videoFrameChanged, sink, [this](const QVideoFrame&) { m_last = bench::nowMs(); }, Qt::DirectConnection);
    }
    ~FrameStamps() { QObject::disconnect(m_connection); }
    // Waits for a frame after `since`; its time or -1.
    double firstAfter(double since, int timeoutMs = 8000)
    {
        waitFor([&] { return m_last.load() >= since; }, timeoutMs);
        const double at = m_last.load();
        return at >= since ? at : -1;
    }

private:
    QMetaObject::Connection m_connection;
    std::atomic<double> m_last{-1};
};

// The longest gap between ticks of a 1 ms timer on the GUI thread while it runs.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = bench::nowMs();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_last = bench::nowMs();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, bench::nowMs() - m_last);
    }

private:
    QTimer m_timer;
    double m_last = 0, m_longest = 0;
};

struct Outcome {
    bench::Latencies open, startStall, switchStall, stopStall;
};

void report(const char* what, const bench::Latencies& app, const bench::Latencies& peer, const char* target)
{
    std::printf("%s\n", bench::latencyRow(std::string("mirror: ") + what, app, "rounds").c_str());
    std::printf("%s\n", bench::latencyRow(std::string("peer: ") + what, peer, "rounds").c_str());
    std::printf("  ratio median %s  worst %s   (target <= %s)\n", bench::ratio(app.median(), peer.median()).c_str(),
                bench::ratio(bench::percentile(app.values, 1.0), bench::percentile(peer.values, 1.0)).c_str(), target);
}

// 2, in process.
void startUp(const QString& firstName, const QString& secondName)
{
    Outcome app, peer;
    QtCameraBackend backend;
    CameraMirrorService service(backend);
    waitFor([&] {
        service.refreshAvailableCameras();
        return service.cameraCount() >= (secondName.isEmpty() ? 1 : 2);
    });
    QString firstId, secondId;
    for (const MirrorCameraDevice& device : service.availableCameras()) {
        if (device.name == firstName && firstId.isEmpty())
            firstId = device.id;
        else if (device.name == secondName && secondId.isEmpty())
            secondId = device.id;
    }
    if (firstId.isEmpty()) {
        std::printf("2. the camera \"%s\" was not found\n", qPrintable(firstName));
        return;
    }
    service.selectCamera(firstId);
    service.stop();
    waitFor([&] { return service.pendingJobs() == 0; });

    // The peer opens a camera as a bare program does: a QCamera on the device, started, and
    // released at the stop (as the backend releases its own).
    std::unique_ptr<QCamera> camera;
    QMediaCaptureSession session;
    QVideoSink sink;
    session.setVideoSink(&sink);
    auto openCamera = [&](const QString& name) {
        camera = std::make_unique<QCamera>(cameraNamed(name));
        setLargestFormat(*camera);
        session.setCamera(camera.get());
        camera->start();
    };
    FrameStamps appFrames, peerFrames;
    peerFrames.watch(&sink);
    StallMeter stall;

    for (int round = 0; round <= rounds; ++round) {
        // The application: Mirror's view asks, then the controller does, as the island opens it.
        auto* captureSession = qobject_cast<QMediaCaptureSession*>(service.session());
        appFrames.watch(captureSession ? captureSession->videoSink() : nullptr);
        stall.start();
        const double appOpen = bench::nowMs();
        service.startFromView(false);
        service.start(CameraMirrorDisplayContext::ExternalDisplay);
        const double appFirst = appFrames.firstAfter(appOpen);
        const double appStartStall = stall.stop();
        wait(300);
        double appSwitchStall = -1;
        if (!secondId.isEmpty()) {
            stall.start();
            const double t0 = bench::nowMs();
            service.selectCamera(secondId);
            appFrames.firstAfter(t0);
            appSwitchStall = stall.stop();
            service.selectCamera(firstId);
            waitFor([&] { return service.pendingJobs() == 0 && service.isRunning(); });
            wait(300);
        }
        stall.start();
        service.stop();
        waitFor([&] { return service.pendingJobs() == 0 && !backend.isRunning(); });
        wait(100);
        const double appStopStall = stall.stop();
        wait(300);

        // The peer, on the same device.
        stall.start();
        const double peerOpen = bench::nowMs();
        openCamera(firstName);
        const double peerFirst = peerFrames.firstAfter(peerOpen);
        const double peerStartStall = stall.stop();
        wait(300);
        double peerSwitchStall = -1;
        if (!secondId.isEmpty()) {
            stall.start();
            const double t0 = bench::nowMs();
            camera->stop();
            openCamera(secondName);
            peerFrames.firstAfter(t0);
            peerSwitchStall = stall.stop();
            wait(300);
        }
        stall.start();
        camera->stop();
        session.setCamera(nullptr);
        camera.reset();
        wait(100);
        const double peerStopStall = stall.stop();
        wait(300);

        if (round == 0)
            continue; // the media backend's first load in this process belongs to neither side
        app.open.add(appOpen, appFirst);
        peer.open.add(peerOpen, peerFirst);
        app.startStall.add(0, appStartStall);
        peer.startStall.add(0, peerStartStall);
        if (!secondId.isEmpty()) {
            app.switchStall.add(0, appSwitchStall);
            peer.switchStall.add(0, peerSwitchStall);
        }
        app.stopStall.add(0, appStopStall);
        peer.stopStall.add(0, peerStopStall);
    }
    std::printf("2. Through the real backend (%d rounds, camera \"%s\")\n", rounds, qPrintable(firstName));
    report("open to the first frame", app.open, peer.open, "1.2");
    report("longest GUI stall, start", app.startStall, peer.startStall, "1.1");
    if (!secondId.isEmpty())
        report("longest GUI stall, switch", app.switchStall, peer.switchStall, "1.1");
    report("longest GUI stall, stop (+100 ms)", app.stopStall, peer.stopStall, "1.1");
}

// The bare peer of 1: a window with one VideoOutput fed by the camera.
int previewPeer(int argc, char** argv, const QString& name)
{
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Peer.qml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("import QtQuick\nimport QtMultimedia\n"
               "Rectangle { color: \"black\"; property alias output: output\n"
               "  VideoOutput { id: output; anchors.fill: parent; fillMode: VideoOutput.PreserveAspectCrop } }\n");
    file.close();
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(path));
    view.setTitle(QStringLiteral("Mirror peer"));
    view.resize(540, 304);
    if (view.status() != QQuickView::Ready)
        return 1;
    // The cameras arrive from the media backend's device monitor a moment after its start.
    waitFor([&name] { return !cameraNamed(name).isNull(); }, 10000);
    QCamera camera(cameraNamed(name));
    setLargestFormat(camera);
    QMediaCaptureSession session;
    // The frames reach the output's sink as in Mirror: the session keeps a sink of its own and each
    // frame is handed on. (Qt 6.4 attaching the output to a session rebuilds its pipeline, which here
    // left the window black while the camera ran.)
    QVideoSink relay;
    session.setVideoSink(&relay);
    session.setCamera(&camera);
    view.show();
    waitFor([&view] { return view.isExposed(); }, 10000);
    wait(300);
    QVideoSink* output = nullptr;
    if (QObject* item = view.rootObject()->property("output").value<QObject*>())
        output = item->property("videoSink").value<QVideoSink*>();
    if (!output)
        return 1;
    QObject::connect(&relay, &QVideoSink::videoFrameChanged, output, &QVideoSink::setVideoFrame);
    camera.start();
    waitFor([&camera] { return camera.isActive(); }, 10000);
    std::printf("peer shown: camera \"%s\" %s\n", qPrintable(camera.cameraDevice().description()),
                camera.isActive() ? "active" : "not active");
    std::fflush(stdout);
    return application.exec();
}

std::map<std::string, std::string> scratchHome(const QTemporaryDir& home)
{
    const std::string path = home.path().toStdString();
    return {{"HOME", path},
            {"XDG_CONFIG_HOME", path + "/.config"},
            {"XDG_DATA_HOME", path + "/.local/share"},
            {"XDG_CACHE_HOME", path + "/.cache"},
            {"QT_QPA_PLATFORM", "xcb"}};
}

struct Preview {
    double cpuMsPerSecond = -1;
    std::vector<double> intervals;
};

Preview measurePreview(pid_t pid, bench::DamageWatch& frames, const std::vector<bench::Child*>& drain)
{
    const bench::CpuSample before = bench::cpuOf(pid);
    const double t0 = bench::nowMs();
    while (bench::nowMs() - t0 < previewMs) {
        bench::sleepMs(250);
        for (bench::Child* child : drain)
            child->output.drain();
    }
    Preview preview;
    preview.cpuMsPerSecond = (bench::cpuOf(pid) - before).cpuNs / 1e6 / ((bench::nowMs() - t0) / 1000.0);
    const std::vector<double> times = frames.framesSince(t0);
    for (size_t i = 1; i < times.size(); ++i)
        preview.intervals.push_back(times[i] - times[i - 1]);
    return preview;
}

// Kalvor showing Mirror on the test camera, with `renderer` as KALVOR_RENDERER (empty: kalvor's
// own choice for this machine); false when it did not start or Mirror did not open.
bool measureKalvor(const std::string& renderer, Preview& out)
{
    QTemporaryDir home;
    std::map<std::string, std::string> environment = scratchHome(home);
    environment["KALVOR_RENDERER"] = renderer;
    bench::Child kalvor({KALVOR_BINARY}, environment);
    if (kalvor.output.waitForLine("Kalvor launched", 30000) < 0) {
        std::printf("1. kalvor did not start\n");
        return false;
    }
    bench::sleepMs(8000); // start-up work is not the preview's
    // Hyper+M until kalvor answers (its key grabs are taken a moment after launch).
    bench::XTestInput input;
    const uint32_t hyper[] = {0xffe3 /* Control_L */, 0xffe9 /* Alt_L */, 0xffe1 /* Shift_L */, 0xffeb /* Super_L */};
    bool opened = false;
    for (int attempt = 0; attempt < 30 && !opened; ++attempt) {
        kalvor.output.drain();
        for (uint32_t key : hyper)
            input.key(input.keycode(key), true);
        input.sync();
        input.key(input.keycode('m'), true);
        input.key(input.keycode('m'), false);
        for (uint32_t key : hyper)
            input.key(input.keycode(key), false);
        input.sync();
        opened = kalvor.output.waitForLine("Shortcut action", 1000) > 0;
    }
    // The first look for cameras starts the media backend's device monitor, and the test cameras
    // arrive on its next tick, as hot-plugged ones do: Mirror is shown again once they are listed.
    bench::sleepMs(2000);
    for (uint32_t letter : {uint32_t('l'), uint32_t('m')}) {
        for (uint32_t key : hyper)
            input.key(input.keycode(key), true);
        input.sync();
        input.key(input.keycode(letter), true);
        input.key(input.keycode(letter), false);
        for (uint32_t key : hyper)
            input.key(input.keycode(key), false);
        input.sync();
        bench::sleepMs(1500);
    }
    if (!opened) {
        std::printf("1. Mirror did not open\n");
        return false;
    }
    bench::sleepMs(4000); // the island opens and the camera runs
    bench::DamageWatch kalvorFrames(kalvor.pid());
    out = measurePreview(kalvor.pid(), kalvorFrames, {&kalvor});
    return true;
}

// 1 on the real kalvor: as it runs on this machine (its own choice of renderer) and with the
// OpenGL renderer, each beside the same bare window.
int previewCost(const char* self)
{
    SceneGraphBackendFacts unset = SceneGraphBackendPolicy::probe();
    unset.kalvorRenderer.clear();
    const bool ownIsSoftware = SceneGraphBackendPolicy::choose(unset) == SceneGraphBackend::Software;
    Preview own, opengl;
    if (!measureKalvor("", own) || !measureKalvor("opengl", opengl))
        return 1;

    bench::Child peer({self, "--peer-preview", firstCamera});
    if (peer.output.waitForLine("peer shown", 30000) < 0) {
        std::printf("1. the peer did not start\n");
        return 1;
    }
    bench::sleepMs(4000);
    bench::DamageWatch peerFrames(peer.pid());
    const Preview bare = measurePreview(peer.pid(), peerFrames, {&peer});

    std::printf("1. Preview cost, %.0f s of a 1280 x 720 camera at 30 frames/s (frame times between frames drawn)\n", previewMs / 1000);
    auto row = [](const std::string& name, const Preview& p) {
        std::printf("  %-44s %4zu frames, p50 %s ms, p99 %s ms, %s ms CPU/s\n", name.c_str(), p.intervals.size() + 1,
                    bench::fixed(bench::percentile(p.intervals, 0.5)).c_str(), bench::fixed(bench::percentile(p.intervals, 0.99)).c_str(),
                    bench::fixed(p.cpuMsPerSecond).c_str());
    };
    auto ratios = [&bare](const char* name, const Preview& app) {
        std::printf("  %-22s ratio p50 %s  p99 %s  CPU %s   (target <= 1.1 each)\n", name,
                    bench::ratio(bench::percentile(app.intervals, 0.5), bench::percentile(bare.intervals, 0.5)).c_str(),
                    bench::ratio(bench::percentile(app.intervals, 0.99), bench::percentile(bare.intervals, 0.99)).c_str(),
                    bench::ratio(app.cpuMsPerSecond, bare.cpuMsPerSecond).c_str());
    };
    row(std::string("kalvor, Mirror open, as it runs here (") + (ownIsSoftware ? "software)" : "OpenGL)"), own);
    row("kalvor, Mirror open, OpenGL renderer", opengl);
    row("peer, one VideoOutput (Qt's default, OpenGL)", bare);
    ratios(ownIsSoftware ? "as it runs (software)" : "as it runs (OpenGL)", own);
    ratios("OpenGL renderer", opengl);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    if (argc > 2 && std::strcmp(argv[1], "--peer-preview") == 0)
        return previewPeer(argc, argv, QString::fromUtf8(argv[2]));
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QString device;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--device") == 0)
            device = QString::fromUtf8(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    if (device.isEmpty())
        useTestCameras(scratch.path());
    std::printf("bench/mirror, load average %s\n", bench::loadAverage().c_str());
    {
        QApplication app(argc, argv);
        if (device.isEmpty()) {
            startUp(QString::fromUtf8(firstCamera), QString::fromUtf8(secondCamera));
        } else {
            const QString name = nameOfNode(device);
            if (name.isEmpty()) {
                std::printf("no camera at %s\n", qPrintable(device));
                return 1;
            }
            startUp(name, {});
        }
    }
    std::printf("load average %s\n", bench::loadAverage().c_str());
    return device.isEmpty() ? previewCost(argv[0]) : 0;
}
