/*
 * Stands in for a camera backend that is made late. Most calls go through backend(), which runs
 * the factory on first use and from then on returns the same pointer, null if nothing was made.
 * authorizationStatus(), stop(), isRunning() and detaching a preview look at m_backend directly,
 * so they never cause a camera to be made. Without a backend, requests that carry a callback are
 * still answered, with a refusal or an error.
 */
#include "DeferredCameraBackend.h"

DeferredCameraBackend::DeferredCameraBackend(CameraAuthorization authorization,
                                             std::function<std::unique_ptr<CameraBackend>()> make, QObject* parent)
    : CameraBackend(parent)
    , m_authorization(authorization)
    , m_make(std::move(make))
{
}

DeferredCameraBackend::~DeferredCameraBackend() = default;

CameraBackend* DeferredCameraBackend::backend() const
{
    // The exchange empties m_make before the factory runs, so it runs at most once: a nested call
    // during the making gets null instead of a second camera, and a factory that returned null is
    // not tried again.
    if (m_make) {
        m_backend = std::exchange(m_make, nullptr)();
        if (m_backend) {
            // Const queries such as devices() can be the first use, yet connect() needs a
            // non-const receiver to forward the signals to.
            auto* self = const_cast<DeferredCameraBackend*>(this);
            connect(m_backend.get(), &CameraBackend::startedRunning, self, &CameraBackend::startedRunning);
            connect(m_backend.get(), &CameraBackend::devicesChanged, self, &CameraBackend::devicesChanged);
        }
    }
    return m_backend.get();
}

CameraAuthorization DeferredCameraBackend::authorizationStatus() const
{
    return m_backend ? m_backend->authorizationStatus() : m_authorization;
}

void DeferredCameraBackend::requestAccess(std::function<void(bool granted)> answer)
{
    if (CameraBackend* camera = backend()) {
        camera->requestAccess(std::move(answer));
        return;
    }
    // Queued, so the caller gets its answer from the event loop after this call has returned, and
    // gets none if this object is destroyed first.
    QMetaObject::invokeMethod(
        this, [answer = std::move(answer)] { answer(false); }, Qt::QueuedConnection);
}

QList<CameraDeviceInfo> DeferredCameraBackend::devices() const
{
    CameraBackend* camera = backend();
    return camera ? camera->devices() : QList<CameraDeviceInfo>();
}

void DeferredCameraBackend::configure(const QString& deviceId, std::function<void(std::optional<QString> error)> done)
{
    if (CameraBackend* camera = backend()) {
        camera->configure(deviceId, std::move(done));
        return;
    }
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { done(QStringLiteral("The camera cannot be used: Kalvor's media module is missing")); },
        Qt::QueuedConnection);
}

void DeferredCameraBackend::start(std::function<void(bool running)> done)
{
    if (CameraBackend* camera = backend()) {
        camera->start(std::move(done));
        return;
    }
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
}

void DeferredCameraBackend::stop(std::function<void()> done)
{
    // A camera never made has nothing to stop.
    if (m_backend) {
        m_backend->stop(std::move(done));
        return;
    }
    done();
}

bool DeferredCameraBackend::isRunning() const
{
    return m_backend && m_backend->isRunning();
}

QObject* DeferredCameraBackend::session()
{
    CameraBackend* camera = backend();
    return camera ? camera->session() : nullptr;
}

void DeferredCameraBackend::attachPreview(QObject* videoOutput)
{
    // Only a real output is worth making a camera for; null detaches from one that exists.
    if (videoOutput) {
        if (CameraBackend* camera = backend())
            camera->attachPreview(videoOutput);
    } else if (m_backend) {
        m_backend->attachPreview(nullptr);
    }
}

bool DeferredCameraBackend::openCameraSettings()
{
    CameraBackend* camera = backend();
    return camera && camera->openCameraSettings();
}
