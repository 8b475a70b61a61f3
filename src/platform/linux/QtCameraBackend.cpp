#include "QtCameraBackend.h"

#include "CameraSysfs.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// 1280 × 720 at its highest rate, else 640 × 480, else the middle resolution.
QCameraFormat chooseFormat(const QCameraDevice& device)
{
    const QList<QCameraFormat> formats = device.videoFormats();
    if (formats.isEmpty())
        return {};
    auto best = [&formats](QSize size) {
        QCameraFormat chosen;
        for (const QCameraFormat& format : formats) {
            if (format.resolution() == size && (chosen.isNull() || format.maxFrameRate() > chosen.maxFrameRate()))
                chosen = format;
        }
        return chosen;
    };
    QCameraFormat chosen = best(QSize(1280, 720));
    if (chosen.isNull())
        chosen = best(QSize(640, 480));
    if (chosen.isNull()) {
        QList<QCameraFormat> sorted = formats;
        std::sort(sorted.begin(), sorted.end(), [](const QCameraFormat& a, const QCameraFormat& b) {
            return qint64(a.resolution().width()) * a.resolution().height() < qint64(b.resolution().width()) * b.resolution().height();
        });
        chosen = sorted.at(sorted.size() / 2);
    }
    return chosen;
}

// The device node behind each camera of the list. Qt 6.4 names its cameras by a running number,
// not by their node, so the node is found through sysfs by the camera's name (the k-th camera of a
// name is the k-th main node of that name); an id that is a node already is taken as it is.
QStringList deviceNodes(const QList<QCameraDevice>& inputs, const QString& sysfsRoot)
{
    static const QRegularExpression videoNode(QStringLiteral("^/dev/video[0-9]{1,4}$"));
    QStringList nodes;
    QHash<QString, int> seen;
    for (const QCameraDevice& device : inputs) {
        const QString id = QString::fromUtf8(device.id());
        if (videoNode.match(id).hasMatch())
            nodes << id;
        else
            nodes << CameraSysfs::nodeForName(device.description(), seen[device.description()]++, sysfsRoot);
    }
    return nodes;
}

} // namespace

QtCameraBackend::QtCameraBackend(QObject* parent)
    : CameraBackend(parent)
{
    m_startTimeout.setSingleShot(true);
    m_startTimeout.setInterval(kFirstFrameTimeoutMs);
    connect(&m_startTimeout, &QTimer::timeout, this, [this] { finishStart(false); });
}

QMediaCaptureSession& QtCameraBackend::captureSession()
{
    if (!m_session) {
        m_frameThread.setObjectName(QStringLiteral("CameraFrames"));
        m_frameThread.start();
        // Made on its thread, so Qt's sink hands its frames over there.
        auto* maker = new QObject;
        maker->moveToThread(&m_frameThread);
        QMetaObject::invokeMethod(
            maker,
            [this, maker] {
                m_ownSink = new QVideoSink;
                maker->deleteLater();
            },
            Qt::BlockingQueuedConnection);
        connect(m_ownSink, &QVideoSink::videoFrameChanged, this, &QtCameraBackend::frameArrived, Qt::DirectConnection);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_session->setVideoSink(m_ownSink);
    }
    return *m_session;
}

QtCameraBackend::~QtCameraBackend()
{
    m_pendingStart = nullptr;
    releaseCamera();
    m_session.reset();
    if (m_ownSink) {
        m_ownSink->disconnect(this);
        QVideoSink* sink = std::exchange(m_ownSink, nullptr);
        QMetaObject::invokeMethod(
            sink, [sink] { delete sink; }, Qt::BlockingQueuedConnection);
    }
    m_frameThread.quit();
    m_frameThread.wait();
}

void QtCameraBackend::requestAccess(std::function<void(bool)> answer)
{
    QMetaObject::invokeMethod(
        this, [answer = std::move(answer)] { answer(true); }, Qt::QueuedConnection);
}

void QtCameraBackend::watchDevices() const
{
    if (m_deviceWatch)
        return;
    // The system finds cameras on its own threads and may list them a moment after the first
    // query; each change of the list reaches the GUI thread as one signal.
    m_deviceWatch = std::make_unique<QMediaDevices>();
    auto* self = const_cast<QtCameraBackend*>(this);
    connect(m_deviceWatch.get(), &QMediaDevices::videoInputsChanged, self, &CameraBackend::devicesChanged);
}

QList<CameraDeviceInfo> QtCameraBackend::devices() const
{
    watchDevices();
    QList<CameraDeviceInfo> result;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    const QStringList nodes = deviceNodes(inputs, sysfsRoot);
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QCameraDevice& device = inputs.at(i);
        CameraDeviceInfo info;
        info.id = QString::fromUtf8(device.id());
        info.name = device.description();
        info.position = device.position() == QCameraDevice::BackFace ? 1 : device.position() == QCameraDevice::FrontFace ? 2
                                                                                                                         : 0;
        info.builtIn = CameraSysfs::isBuiltIn(nodes.at(i), sysfsRoot);
        result << info;
    }
    return result;
}

void QtCameraBackend::configure(const QString& deviceId, std::function<void(std::optional<QString>)> done)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    qsizetype position = -1;
    for (qsizetype i = 0; i < inputs.size() && position < 0; ++i) {
        if (QString::fromUtf8(inputs.at(i).id()) == deviceId)
            position = i;
    }
    if (position < 0) {
        releaseCamera();
        done(QStringLiteral("This camera is no longer available"));
        return;
    }
    const QCameraDevice device = inputs.at(position);
    // A camera node that cannot be opened fails with the system's reason.
    const QString node = deviceNodes(inputs, sysfsRoot).at(position);
    if (!node.isEmpty()) {
        const int fd = ::open(node.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            releaseCamera();
            done(reason);
            return;
        }
        ::close(fd);
    }
    const QCameraFormat format = chooseFormat(device);
    // The same camera already running in the same format stays on: one start-up, not two.
    if (m_camera && m_running && m_configuredId == deviceId && m_camera->cameraFormat() == format) {
        done(std::nullopt);
        return;
    }
    releaseCamera();
    m_camera = std::make_unique<QCamera>(device);
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_configuredId = deviceId;
    captureSession().setCamera(m_camera.get());
    done(std::nullopt);
}

void QtCameraBackend::start(std::function<void(bool)> done)
{
    if (!m_camera) {
        done(false);
        return;
    }
    if (m_running) {
        done(true);
        return;
    }
    if (m_pendingStart) {
        auto previous = std::move(m_pendingStart);
        previous(false);
    }
    m_pendingStart = std::move(done);
    // The camera says it is active as soon as it is asked; only a frame proves it runs (the
    // first frame that reaches the session's sink, see forwardFrame).
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
        if (error != QCamera::NoError)
            finishStart(false);
    });
    m_startTimeout.start();
    m_camera->start();
}

void QtCameraBackend::frameArrived(const QVideoFrame& frame)
{
    {
        QMutexLocker lock(&m_frameLock);
        m_latestFrame = frame;
    }
    // One hand-over in flight at most: a GUI thread that falls behind gets the newest frame, not
    // a queue of old ones holding the camera's buffers.
    if (!m_forwardPosted.exchange(true))
        QMetaObject::invokeMethod(this, &QtCameraBackend::forwardFrame, Qt::QueuedConnection);
}

void QtCameraBackend::forwardFrame()
{
    m_forwardPosted = false;
    QVideoFrame frame;
    {
        QMutexLocker lock(&m_frameLock);
        frame = m_latestFrame;
    }
    if (!frame.isValid() || !m_camera)
        return;
    if (m_pendingStart)
        finishStart(true);
    if (m_previewSink)
        m_previewSink->setVideoFrame(frame);
}

void QtCameraBackend::finishStart(bool running)
{
    m_startTimeout.stop();
    if (!m_pendingStart)
        return;
    auto done = std::move(m_pendingStart);
    m_pendingStart = nullptr;
    if (!running && m_camera)
        m_camera->stop(); // a failed start leaves the camera off
    m_running = running;
    if (running)
        emit startedRunning();
    done(running);
}

void QtCameraBackend::stop(std::function<void()> done)
{
    if (m_pendingStart)
        finishStart(false);
    releaseCamera();
    done();
}

void QtCameraBackend::releaseCamera()
{
    m_startTimeout.stop();
    m_running = false;
    if (m_camera) {
        m_camera->disconnect(this);
        m_camera->stop();
        if (hasCaptureSession())
            m_session->setCamera(nullptr);
        m_camera.reset();
    }
    m_configuredId.clear();
    // The camera's elements are stopped once it has left the session, so no frame of it arrives
    // after this; one already waiting for the GUI thread finds nothing.
    QMutexLocker lock(&m_frameLock);
    m_latestFrame = QVideoFrame();
}

void QtCameraBackend::attachPreview(QObject* videoOutput)
{
    m_preview = videoOutput;
    // A QVideoSink itself, or a video output offering its sink (QML's VideoOutput).
    QVideoSink* sink = qobject_cast<QVideoSink*>(videoOutput);
    if (!sink && videoOutput)
        QMetaObject::invokeMethod(videoOutput, "videoSink", Qt::DirectConnection, Q_RETURN_ARG(QVideoSink*, sink));
    m_previewSink = sink;
    if (!sink)
        return;
    // The preview shows the newest picture at once rather than waiting for the next frame.
    QVideoFrame frame;
    {
        QMutexLocker lock(&m_frameLock);
        frame = m_latestFrame;
    }
    if (frame.isValid() && m_running)
        sink->setVideoFrame(frame);
}

bool QtCameraBackend::openCameraSettings()
{
    const QString panel = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (panel.isEmpty())
        return false;
    return QProcess::startDetached(panel, {QStringLiteral("camera")});
}
