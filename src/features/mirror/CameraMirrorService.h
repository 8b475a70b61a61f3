#pragma once

#include "platform/CameraBackend.h"
#include "utilities/Logger.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <deque>
#include <functional>
#include <optional>

// Camera access as the mirror sees it: the system's answer, or unavailable (access granted but no
// usable camera).
enum class CameraPermissionStatus { Unknown,
                                    NotDetermined,
                                    Authorized,
                                    Denied,
                                    Restricted,
                                    Unavailable };
QString cameraPermissionStatusName(CameraPermissionStatus status);
CameraPermissionStatus cameraPermissionStatusFrom(CameraAuthorization authorization);

// Where the island sits: in a hardware notch (over a built-in camera) or on any other display.
enum class CameraMirrorDisplayContext { HardwareNotch,
                                        ExternalDisplay };

struct MirrorCameraDevice {
    enum class Location { BuiltIn,
                          External };
    QString id;
    QString name;
    int position = 0; // 0 unspecified, 1 back, 2 front
    QString deviceType;
    Location location = Location::External;
    bool isBuiltIn() const { return location == Location::BuiltIn; }
    friend bool operator==(const MirrorCameraDevice&, const MirrorCameraDevice&) = default;
};

// The camera mirror: the camera list, camera access, the one capture session and whether it
// runs. Session work runs in call order, one job at a time; each outcome is applied only while
// its epoch is still the newest. Failures show through the observable fields.
class CameraMirrorService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString permissionStatus READ permissionStatusName NOTIFY permissionStatusChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QVariantList availableCameras READ availableCamerasForViews NOTIFY availableCamerasChanged)
    Q_PROPERTY(int cameraCount READ cameraCount NOTIFY availableCamerasChanged)
    Q_PROPERTY(QString selectedCameraID READ selectedCameraIDText NOTIFY selectedCameraIDChanged)
    Q_PROPERTY(QString selectedCameraName READ selectedCameraName NOTIFY selectedCameraIDChanged)
    Q_PROPERTY(QObject* session READ session CONSTANT)

public:
    explicit CameraMirrorService(CameraBackend& backend, QObject* parent = nullptr);
    ~CameraMirrorService() override;

    CameraPermissionStatus permissionStatus() const { return m_permissionStatus; }
    QString permissionStatusName() const { return cameraPermissionStatusName(m_permissionStatus); }
    bool isRunning() const { return m_isRunning; }
    std::optional<QString> errorMessageValue() const { return m_errorMessage; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasErrorMessage() const { return m_errorMessage.has_value(); }
    const QList<MirrorCameraDevice>& availableCameras() const { return m_availableCameras; }
    QVariantList availableCamerasForViews() const;
    int cameraCount() const { return int(m_availableCameras.size()); }
    std::optional<QString> selectedCameraID() const { return m_selectedCameraID; }
    QString selectedCameraIDText() const { return m_selectedCameraID.value_or(QString()); }
    QString selectedCameraName() const;
    std::optional<QString> activeDeviceID() const { return m_activeDeviceID; }
    std::optional<QString> requestedDeviceID() const { return m_requestedDeviceID; }
    quint64 sessionEpoch() const { return m_sessionEpoch; }
    QObject* session() const { return m_backend->session(); }
    CameraBackend& backend() const { return *m_backend; }
    // Jobs queued and not yet finished (the one running included).
    int pendingJobs() const { return int(m_jobs.size()) + (m_jobRunning ? 1 : 0); }

    Q_INVOKABLE void refreshPermissionStatus();
    Q_INVOKABLE void refreshAvailableCameras();
    void start(CameraMirrorDisplayContext context);
    void requestAccessAndStart(CameraMirrorDisplayContext context);
    // From the views: `hardwareNotch` true for the notch context.
    Q_INVOKABLE void startFromView(bool hardwareNotch);
    Q_INVOKABLE void requestAccessAndStartFromView(bool hardwareNotch);
    Q_INVOKABLE void selectCamera(const QString& cameraId);
    Q_INVOKABLE void stop();
    // At quit, after stop(): the camera is switched off now, not behind a start still waiting for
    // its first frame; queued work is dropped. No event loop has to turn for it.
    void stopBeforeQuit();
    Q_INVOKABLE void openCameraSettings();
    // The preview's video output: one at a time; attaching the one already attached keeps it, a
    // detach of another output than the attached one does nothing.
    Q_INVOKABLE void attachPreview(QObject* videoOutput);
    Q_INVOKABLE void detachPreview(QObject* videoOutput);
    QObject* attachedPreview() const { return m_preview.data(); }

    static QList<MirrorCameraDevice> discoverCameraDevices(const CameraBackend& backend);
    static std::optional<MirrorCameraDevice> preferredCamera(const QList<MirrorCameraDevice>& cameras, CameraMirrorDisplayContext context,
                                                             const std::optional<QString>& selectedID);

signals:
    void permissionStatusChanged();
    void isRunningChanged();
    void errorMessageChanged();
    void availableCamerasChanged();
    void selectedCameraIDChanged();

private:
    struct Job {
        quint64 epoch;
        std::function<void(std::function<void()> finished)> run;
    };
    void enqueue(quint64 epoch, std::function<void(std::function<void()> finished)> run);
    void pump();
    void setPermissionStatus(CameraPermissionStatus status);
    void setIsRunning(bool running);
    void setErrorMessage(std::optional<QString> message);
    void setSelectedCameraID(std::optional<QString> id);
    void followDeviceList();
    void stopSession();

    QPointer<CameraBackend> m_backend;
    QPointer<QObject> m_preview;
    std::optional<QString> m_activeDeviceID;
    std::optional<QString> m_requestedDeviceID;
    CameraMirrorDisplayContext m_preferredContext = CameraMirrorDisplayContext::HardwareNotch;
    quint64 m_sessionEpoch = 0;
    // A start was asked for and no stop since: the mirror is shown and wants a camera.
    bool m_wanted = false;
    CameraPermissionStatus m_permissionStatus = CameraPermissionStatus::Unknown;
    std::optional<QString> m_errorMessage;
    bool m_isRunning = false;
    QList<MirrorCameraDevice> m_availableCameras;
    std::optional<QString> m_selectedCameraID;
    std::deque<Job> m_jobs;
    bool m_jobRunning = false;
    bool m_pumping = false;
    Logger m_log{"CameraMirrorService"};
};
