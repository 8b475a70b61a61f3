#pragma once

#include "platform/CameraBackend.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>
#include <QVideoSink>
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
    void watchFirstFrame();
    // The capture session and the backend's own sink are made when the camera is first used:
    // making either loads the media backend (GStreamer and its plugin registry), which a closed
    // island never needs.
    QMediaCaptureSession& captureSession();
    bool hasCaptureSession() const { return m_session != nullptr; }
    // Follows the system's camera list from the first listing on (made then for the same reason).
    void watchDevices() const;

    // The backend's own sink (frames while no preview is attached) outlives the session.
    std::unique_ptr<QVideoSink> m_ownSink;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    mutable std::unique_ptr<QMediaDevices> m_deviceWatch;
    QString m_configuredId;
    QPointer<QObject> m_preview;
    bool m_running = false;
    std::function<void(bool)> m_pendingStart;
    QTimer m_startTimeout;
    QMetaObject::Connection m_frameConnection;
};
