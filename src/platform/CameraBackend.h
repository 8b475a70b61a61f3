#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// A video camera as the system lists it.
struct CameraDeviceInfo {
    QString id;
    QString name;
    // 0 unspecified, 1 back, 2 front.
    int position = 0;
    bool builtIn = false;
    friend bool operator==(const CameraDeviceInfo&, const CameraDeviceInfo&) = default;
};

// Camera access as the system grants it.
enum class CameraAuthorization { NotDetermined,
                                 Restricted,
                                 Denied,
                                 Authorized,
                                 Other };

// The cameras and the one capture session of the camera mirror. Every call is made on the GUI
// thread. The session calls complete later, each with its own outcome, on the GUI thread; the
// access answer may arrive on any thread.
class CameraBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual CameraAuthorization authorizationStatus() const = 0;
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;

    // The cameras in the system's order. Once they have been asked for, `devicesChanged` follows
    // the list: a camera plugged in, taken away, or found late by the system.
    virtual QList<CameraDeviceInfo> devices() const = 0;

    // Finds the device again, makes its input and puts it in the session (stopping a running
    // session first): an error text, or none.
    virtual void configure(const QString& deviceId, std::function<void(std::optional<QString> error)> done) = 0;
    // Starts the session; `running` once the first frame has arrived, false when it failed or
    // timed out (the camera is then stopped again).
    virtual void start(std::function<void(bool running)> done) = 0;
    // Stops the session and removes its input.
    virtual void stop(std::function<void()> done) = 0;
    virtual bool isRunning() const = 0;

    // The capture session the preview attaches to (a QMediaCaptureSession for the Linux backend).
    virtual QObject* session() = 0;
    // Attaches a preview's video output (a QML VideoOutput or a QVideoSink); null detaches.
    virtual void attachPreview(QObject* videoOutput) = 0;

    // Opens the desktop's camera privacy panel; false: there is none.
    virtual bool openCameraSettings() = 0;

signals:
    void startedRunning();
    void devicesChanged();
};
