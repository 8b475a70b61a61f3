#pragma once

#include "platform/CameraBackend.h"

#include <functional>
#include <memory>

// The camera while its backend (made by the island's module, over the media library) may not
// exist yet: the backend is made by the first call that needs it. Whether the camera may be used
// is known without it. Signals of the backend come out of this one.
class DeferredCameraBackend final : public CameraBackend {
    Q_OBJECT
public:
    // `make` makes the backend; none: there is none (no cameras, every start fails).
    DeferredCameraBackend(CameraAuthorization authorization, std::function<std::unique_ptr<CameraBackend>()> make,
                          QObject* parent = nullptr);
    ~DeferredCameraBackend() override;

    bool isRealized() const { return m_backend != nullptr; }

    CameraAuthorization authorizationStatus() const override;
    void requestAccess(std::function<void(bool granted)> answer) override;
    QList<CameraDeviceInfo> devices() const override;
    void configure(const QString& deviceId, std::function<void(std::optional<QString> error)> done) override;
    void start(std::function<void(bool running)> done) override;
    void stop(std::function<void()> done) override;
    bool isRunning() const override;
    QObject* session() override;
    void attachPreview(QObject* videoOutput) override;
    bool openCameraSettings() override;

private:
    CameraBackend* backend() const;

    CameraAuthorization m_authorization;
    mutable std::function<std::unique_ptr<CameraBackend>()> m_make;
    mutable std::unique_ptr<CameraBackend> m_backend;
};
