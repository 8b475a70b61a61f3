// The real camera backend (Qt Multimedia over GStreamer) run end to end on the test cameras of
// tests/support/gst-test-camera: two cameras showing SMPTE bars, one of which a test can take away.
#include "features/mirror/CameraMirrorService.h"
#include "platform/linux/QtCameraBackend.h"
#include "support/MediaTestMain.h"

#include <QFile>
#include <QMediaCaptureSession>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

namespace {

// The plugin's device paths, for taking a camera away; the backend names cameras by Qt's ids.
const QString firstPath = QStringLiteral("kalvor-test-camera-0");
const QString secondPath = QStringLiteral("kalvor-test-camera-1");
const QString firstName = QStringLiteral("Kalvor Test Camera");
const QString secondName = QStringLiteral("Kalvor Second Camera");

QStringList names(const QList<CameraDeviceInfo>& devices)
{
    QStringList result;
    for (const CameraDeviceInfo& device : devices)
        result << device.name;
    return result;
}

QString idOf(const CameraBackend& backend, const QString& name)
{
    for (const CameraDeviceInfo& device : backend.devices()) {
        if (device.name == name)
            return device.id;
    }
    return {};
}

// The bars' leftmost is white or light grey, their rightmost blue (levels differ by renderer).
bool isLightGrey(QRgb pixel)
{
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return low > 150 && high - low < 40;
}
bool isBlue(QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 80 && qGreen(pixel) < 80; }

} // namespace

class TestTestCameras : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        QVERIFY2(QFile::exists(QStringLiteral(KALVOR_TEST_GST_PLUGIN_DIR "/libgstkalvortestcamera.so")), "the test camera plugin is built");
        // GStreamer starts with the first media call of the process, after these are set.
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
        qputenv("GST_PLUGIN_PATH", KALVOR_TEST_GST_PLUGIN_DIR);
        qputenv("GST_REGISTRY", m_scratch.filePath(QStringLiteral("registry.bin")).toLocal8Bit());
        qputenv("KALVOR_TEST_CAMERAS", "Kalvor Test Camera;Kalvor Second Camera");
        qputenv("KALVOR_TEST_CAMERA_HIDDEN", hiddenFile().toLocal8Bit());
    }

    void init() { hide({}); }

    // Discovery, the format choice, start, the first frame, the picture the right way round, a
    // second camera, a camera taken away, and stop.
    void theBackendRunsEndToEnd()
    {
        QtCameraBackend backend;
        QTRY_COMPARE_WITH_TIMEOUT(names(backend.devices()), (QStringList{firstName, secondName}), 5000);
        QVERIFY(!backend.devices().at(0).builtIn); // no node behind it: external
        const QString firstId = idOf(backend, firstName);
        const QString secondId = idOf(backend, secondName);

        std::optional<std::optional<QString>> configured;
        backend.configure(firstId, [&](std::optional<QString> error) { configured = error; });
        QVERIFY(configured.has_value());
        QCOMPARE(*configured, std::optional<QString>());
        std::optional<bool> started;
        backend.start([&](bool running) { started = running; });
        QTRY_VERIFY_WITH_TIMEOUT(started.has_value(), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
        QVERIFY(*started);
        QVERIFY(backend.isRunning());

        auto* session = qobject_cast<QMediaCaptureSession*>(backend.session());
        QVERIFY(session && session->videoSink());
        QTRY_VERIFY(session->videoSink()->videoFrame().isValid());
        const QVideoFrame frame = session->videoSink()->videoFrame();
        QCOMPARE(frame.size(), QSize(1280, 720)); // the larger of the two offered sizes
        QVERIFY(!frame.surfaceFormat().isMirrored());
        const QImage picture = frame.toImage();
        QVERIFY(!picture.isNull());
        // The bars run grey to blue from left to right: the frames are not flipped on the way in.
        const QRgb left = picture.pixel(picture.width() / 20, picture.height() / 4);
        const QRgb right = picture.pixel(picture.width() - picture.width() / 20, picture.height() / 4);
        QVERIFY2(isLightGrey(left), qPrintable(QColor(left).name()));
        QVERIFY2(isBlue(right), qPrintable(QColor(right).name()));

        // The second camera takes the session over.
        configured.reset();
        started.reset();
        backend.configure(secondId, [&](std::optional<QString> error) { configured = error; });
        QCOMPARE(*configured, std::optional<QString>());
        backend.start([&](bool running) { started = running; });
        QTRY_VERIFY_WITH_TIMEOUT(started.has_value(), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
        QVERIFY(*started);

        // Taken away: it leaves the list, and asking for it again stops the camera with a reason.
        hide({secondPath});
        QTRY_COMPARE_WITH_TIMEOUT(names(backend.devices()), QStringList{firstName}, 5000);
        configured.reset();
        backend.configure(secondId, [&](std::optional<QString> error) { configured = error; });
        QCOMPARE(*configured, std::optional<QString>(QStringLiteral("This camera is no longer available")));
        QVERIFY(!backend.isRunning());

        bool stopped = false;
        backend.stop([&] { stopped = true; });
        QVERIFY(stopped);
        QVERIFY(!backend.isRunning());
        QVERIFY(!session->camera());
    }

    // The mirror over the real backend: a camera chosen and running, the other one chosen from the
    // picker, then unplugged so the next showing falls back to the one left, then none at all.
    void theMirrorFollowsTheCamerasItFinds()
    {
        QtCameraBackend backend;
        CameraMirrorService mirror(backend);
        QTRY_COMPARE_WITH_TIMEOUT(backend.devices().size(), 2, 5000);

        mirror.start(CameraMirrorDisplayContext::ExternalDisplay);
        QTRY_VERIFY_WITH_TIMEOUT(mirror.isRunning(), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
        QCOMPARE(mirror.cameraCount(), 2);
        const QString first = mirror.selectedCameraIDText();
        const QString other = first == idOf(backend, firstName) ? idOf(backend, secondName) : idOf(backend, firstName);
        const QString otherPath = first == idOf(backend, firstName) ? secondPath : firstPath;

        mirror.selectCamera(other);
        QTRY_COMPARE_WITH_TIMEOUT(mirror.activeDeviceID(), std::optional<QString>(other), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
        QTRY_VERIFY(mirror.isRunning());
        QVERIFY(!mirror.hasErrorMessage());

        hide({otherPath});
        QTRY_COMPARE_WITH_TIMEOUT(backend.devices().size(), 1, 5000);
        mirror.stop();
        QTRY_COMPARE(mirror.pendingJobs(), 0);
        mirror.start(CameraMirrorDisplayContext::ExternalDisplay);
        QTRY_VERIFY_WITH_TIMEOUT(mirror.isRunning(), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
        QCOMPARE(mirror.selectedCameraIDText(), first);

        hide({firstPath, secondPath});
        QTRY_COMPARE_WITH_TIMEOUT(backend.devices().size(), 0, 5000);
        mirror.stop();
        QTRY_COMPARE(mirror.pendingJobs(), 0);
        mirror.start(CameraMirrorDisplayContext::ExternalDisplay);
        QVERIFY(!mirror.isRunning());
        QCOMPARE(mirror.permissionStatus(), CameraPermissionStatus::Unavailable);
        QVERIFY(!backend.isRunning());
    }

    // A preview attached while the camera starts (the view made after the start was asked for)
    // receives the frames, and its first frame still counts as the start.
    void aPreviewAttachedDuringTheStartCountsItsFirstFrame()
    {
        QtCameraBackend backend;
        QTRY_COMPARE_WITH_TIMEOUT(backend.devices().size(), 2, 5000);
        std::optional<std::optional<QString>> configured;
        backend.configure(idOf(backend, firstName), [&](std::optional<QString> error) { configured = error; });
        QCOMPARE(*configured, std::optional<QString>());
        std::optional<bool> started;
        backend.start([&](bool running) { started = running; });
        QVideoSink preview;
        backend.attachPreview(&preview);
        QTRY_VERIFY_WITH_TIMEOUT(started.has_value(), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
        QVERIFY(*started);
        QVERIFY(preview.videoFrame().isValid());
        backend.attachPreview(nullptr);
        backend.stop([] {});
    }

    // Mirror shown, left, and shown again with a new view: the preview replaced while the camera
    // is off. The second stop must come back (the GUI thread must not hang in the pipeline).
    void aSecondShowingStopsAgain()
    {
        QtCameraBackend backend;
        QTRY_COMPARE_WITH_TIMEOUT(backend.devices().size(), 2, 5000);
        const QString id = idOf(backend, firstName);
        for (int round = 0; round < 2; ++round) {
            auto preview = std::make_unique<QVideoSink>();
            backend.attachPreview(preview.get());
            backend.configure(id, [](std::optional<QString>) {});
            std::optional<bool> started;
            backend.start([&](bool running) { started = running; });
            QTRY_VERIFY_WITH_TIMEOUT(started.has_value(), QtCameraBackend::kFirstFrameTimeoutMs + 1000);
            QVERIFY2(*started, qPrintable(QString::number(round)));
            QTest::qWait(300);
            QElapsedTimer stopping;
            stopping.start();
            backend.stop([] {});
            QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
            backend.attachPreview(nullptr);
        }
    }

    // A camera the system lists only after the mirror was shown is picked up without another
    // start: the mirror follows the list as it changes.
    void aCameraListedAfterTheStartIsPickedUp()
    {
        hide({firstPath, secondPath});
        QtCameraBackend backend;
        QTRY_COMPARE_WITH_TIMEOUT(backend.devices().size(), 0, 5000);
        CameraMirrorService mirror(backend);
        mirror.start(CameraMirrorDisplayContext::ExternalDisplay);
        QCOMPARE(mirror.permissionStatus(), CameraPermissionStatus::Unavailable);

        hide({secondPath}); // the first camera is plugged in
        QTRY_VERIFY_WITH_TIMEOUT(mirror.isRunning(), QtCameraBackend::kFirstFrameTimeoutMs + 5000);
        QCOMPARE(mirror.permissionStatus(), CameraPermissionStatus::Authorized);
        QCOMPARE(mirror.selectedCameraName(), firstName);
        QVERIFY(!mirror.hasErrorMessage());

        hide({firstPath, secondPath}); // and taken away again: the no-camera card, the camera off
        QTRY_COMPARE_WITH_TIMEOUT(mirror.permissionStatus(), CameraPermissionStatus::Unavailable, 5000);
        QTRY_VERIFY(!backend.isRunning());
        QVERIFY(!mirror.isRunning());
        mirror.stop();
    }

private:
    QString hiddenFile() const { return m_scratch.filePath(QStringLiteral("hidden-cameras")); }
    void hide(const QStringList& paths)
    {
        QFile file(hiddenFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(paths.join('\n').toUtf8());
    }

    QTemporaryDir m_scratch;
};

KALVOR_MEDIA_TEST_MAIN(TestTestCameras)
#include "tst_testcameras.moc"
