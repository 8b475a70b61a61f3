#pragma once

#include "platform/CameraBackend.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <atomic>
#include <memory>

// The camera mirror on Qt Multimedia (its GStreamer backend, v4l2src beneath). Linux has no
// per-application camera permission: access is the device node's permissions, so the status is
// always authorized and an unreadable node fails its configuration with the system's reason.
class QtCameraBackend : public CameraBackend {
    Q_OBJECT
public:
    static constexpr int kFirstFrameTimeoutMs = 5000;

    explicit QtCameraBackend(QObject* parent = nullptr);
    ~QtCameraBackend() override;

    CameraAuthorization authorizationStatus() const override { return CameraAuthorization::Authorized; }
    void requestAccess(std::function<void(bool)> answer) override;
    QList<CameraDeviceInfo> devices() const override;
    void configure(const QString& deviceId, std::function<void(std::optional<QString>)> done) override;
    void start(std::function<void(bool)> done) override;
    void stop(std::function<void()> done) override;
    bool isRunning() const override { return m_running; }
    QObject* session() override { return &captureSession(); }
    void attachPreview(QObject* videoOutput) override;
    bool openCameraSettings() override;

    // Where the built-in rule reads sysfs (tests point it at a scratch tree).
    QString sysfsRoot = QStringLiteral("/sys");

private:
    void releaseCamera();
    void finishStart(bool running);
    // The capture session and the backend's own sink are made when the camera is first used:
    // making either loads the media backend (GStreamer and its plugin registry), which a closed
    // island never needs.
    QMediaCaptureSession& captureSession();
    bool hasCaptureSession() const { return m_session != nullptr; }
    // Called for every frame the session's sink receives, on whichever thread delivers it: keeps
    // the newest frame and asks the GUI thread for one hand-over at a time.
    void frameArrived(const QVideoFrame& frame);
    // On the GUI thread: the newest frame ends a pending start and goes on to the preview.
    void forwardFrame();
    // Follows the system's camera list from the first listing on (made then for the same reason).
    void watchDevices() const;

    // The session's one sink, for its whole life. A preview never replaces it: each frame is
    // handed on to the preview's sink instead. Replacing the session's sink reconfigures Qt's
    // pipeline and leaves it pausing and resuming on its own threads, and a camera taken out of
    // the session in that window can wait on the paused sink for good, freezing the GUI thread.
    // The sink lives on a thread of its own: Qt's sink holds each frame until the sink's thread
    // has taken it, so a sink on the GUI thread would hold up a camera being stopped there.
    QThread m_frameThread;
    QVideoSink* m_ownSink = nullptr;
    QPointer<QVideoSink> m_previewSink;
    QMutex m_frameLock;
    QVideoFrame m_latestFrame; // guarded by m_frameLock
    std::atomic_bool m_forwardPosted{false};
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    mutable std::unique_ptr<QMediaDevices> m_deviceWatch;
    QString m_configuredId;
    QPointer<QObject> m_preview;
    bool m_running = false;
    std::function<void(bool)> m_pendingStart;
    QTimer m_startTimeout;
};
