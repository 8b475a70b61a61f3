/*
 * Runs the camera mirror: it tracks permission, the camera list and the chosen camera, and drives
 * a CameraBackend whose configure, start and stop calls report through callbacks. start and
 * stopSession each raise m_sessionEpoch and queue a job; pump runs one job at a time and skips
 * those with an outdated epoch. A backend result changes the visible state only while its epoch is
 * still the newest. m_wanted remembers that the mirror should be on, so a change in the device
 * list can start it again.
 */
#include "CameraMirrorService.h"

#include <QVariantMap>

QString cameraPermissionStatusName(CameraPermissionStatus status)
{
    switch (status) {
    case CameraPermissionStatus::Unknown:
        return QStringLiteral("unknown");
    case CameraPermissionStatus::NotDetermined:
        return QStringLiteral("notDetermined");
    case CameraPermissionStatus::Authorized:
        return QStringLiteral("authorized");
    case CameraPermissionStatus::Denied:
        return QStringLiteral("denied");
    case CameraPermissionStatus::Restricted:
        return QStringLiteral("restricted");
    case CameraPermissionStatus::Unavailable:
        return QStringLiteral("unavailable");
    }
    return QStringLiteral("unknown");
}

CameraPermissionStatus cameraPermissionStatusFrom(CameraAuthorization authorization)
{
    switch (authorization) {
    case CameraAuthorization::NotDetermined:
        return CameraPermissionStatus::NotDetermined;
    case CameraAuthorization::Restricted:
        return CameraPermissionStatus::Restricted;
    case CameraAuthorization::Denied:
        return CameraPermissionStatus::Denied;
    case CameraAuthorization::Authorized:
        return CameraPermissionStatus::Authorized;
    case CameraAuthorization::Other:
        // Other becomes Unknown, which start treats like every status except Authorized: it opens
        // no session.
        break;
    }
    return CameraPermissionStatus::Unknown;
}

CameraMirrorService::CameraMirrorService(CameraBackend& backend, QObject* parent)
    : QObject(parent)
    , m_backend(&backend)
{
    // The camera list is read when the mirror starts (the only place it is shown): listing the
    // cameras loads the media backend, which a closed island never needs.
    refreshPermissionStatus();
    connect(&backend, &CameraBackend::devicesChanged, this, &CameraMirrorService::followDeviceList);
}

CameraMirrorService::~CameraMirrorService()
{
    // Pending work is dropped; the delegate stops the camera at termination.
    m_jobs.clear();
}

QVariantList CameraMirrorService::availableCamerasForViews() const
{
    QVariantList list;
    for (const MirrorCameraDevice& camera : m_availableCameras) {
        list << QVariantMap{{QStringLiteral("id"), camera.id},
                            {QStringLiteral("name"), camera.name},
                            {QStringLiteral("isBuiltIn"), camera.isBuiltIn()}};
    }
    return list;
}

QString CameraMirrorService::selectedCameraName() const
{
    for (const MirrorCameraDevice& camera : m_availableCameras) {
        if (m_selectedCameraID && camera.id == *m_selectedCameraID)
            return camera.name;
    }
    // Empty when nothing is chosen, and also when the chosen id is not in the current list;
    // selectCamera stores an id without checking that it is listed.
    return {};
}

void CameraMirrorService::setPermissionStatus(CameraPermissionStatus status)
{
    if (status == m_permissionStatus)
        return;
    m_permissionStatus = status;
    emit permissionStatusChanged();
}

void CameraMirrorService::setIsRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit isRunningChanged();
}

void CameraMirrorService::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void CameraMirrorService::setSelectedCameraID(std::optional<QString> id)
{
    if (id == m_selectedCameraID)
        return;
    m_selectedCameraID = std::move(id);
    emit selectedCameraIDChanged();
}

void CameraMirrorService::refreshPermissionStatus()
{
    // Without a backend the last known status stays in place.
    if (m_backend)
        setPermissionStatus(cameraPermissionStatusFrom(m_backend->authorizationStatus()));
}

QList<MirrorCameraDevice> CameraMirrorService::discoverCameraDevices(const CameraBackend& backend)
{
    QList<MirrorCameraDevice> result;
    const QList<CameraDeviceInfo> devices = backend.devices();
    for (const CameraDeviceInfo& device : devices) {
        MirrorCameraDevice camera;
        camera.id = device.id;
        camera.name = device.name;
        camera.position = device.position;
        camera.location = device.builtIn ? MirrorCameraDevice::Location::BuiltIn : MirrorCameraDevice::Location::External;
        camera.deviceType = device.builtIn ? QStringLiteral("builtInWideAngle") : QStringLiteral("external");
        result << camera;
    }
    return result;
}

void CameraMirrorService::refreshAvailableCameras()
{
    if (!m_backend)
        return;
    QList<MirrorCameraDevice> cameras = discoverCameraDevices(*m_backend);
    // The signal goes out only when the list really differs, so repeated refreshes do not make the
    // views rebuild.
    if (cameras != m_availableCameras) {
        m_availableCameras = std::move(cameras);
        emit availableCamerasChanged();
    }
    if (m_selectedCameraID) {
        bool listed = false;
        for (const MirrorCameraDevice& camera : std::as_const(m_availableCameras))
            listed = listed || camera.id == *m_selectedCameraID;
        // Clearing the selection is also the sign by which followDeviceList sees that the chosen
        // camera has left. The request is dropped with it, so that camera is not picked again
        // merely because it comes back.
        if (!listed) {
            m_requestedDeviceID.reset();
            m_activeDeviceID.reset();
            setSelectedCameraID(std::nullopt);
        }
    }
}

// Tries its rules from most to least specific; within a rule the first match in list order wins. A
// selectedID that is listed beats the rules, and one that is not listed is ignored. With a
// built-in front camera and an external one, HardwareNotch gives the built-in camera and the other
// context gives the external one.
std::optional<MirrorCameraDevice> CameraMirrorService::preferredCamera(const QList<MirrorCameraDevice>& cameras, CameraMirrorDisplayContext context,
                                                                       const std::optional<QString>& selectedID)
{
    auto first = [&cameras](auto&& rule) -> std::optional<MirrorCameraDevice> {
        for (const MirrorCameraDevice& camera : cameras) {
            if (rule(camera))
                return camera;
        }
        return std::nullopt;
    };
    if (selectedID) {
        if (auto chosen = first([&](const MirrorCameraDevice& c) { return c.id == *selectedID; }))
            return chosen;
    }
    auto front = [](const MirrorCameraDevice& c) { return c.position == 2; };
    if (context == CameraMirrorDisplayContext::HardwareNotch) {
        if (auto c = first([&](const MirrorCameraDevice& d) { return d.isBuiltIn() && front(d); }))
            return c;
        if (auto c = first([](const MirrorCameraDevice& d) { return d.isBuiltIn(); }))
            return c;
        if (auto c = first(front))
            return c;
    } else {
        if (auto c = first([](const MirrorCameraDevice& d) { return !d.isBuiltIn(); }))
            return c;
        if (auto c = first([&](const MirrorCameraDevice& d) { return d.isBuiltIn() && front(d); }))
            return c;
    }
    // Last resort. For HardwareNotch, only external cameras that fail the front test remain by
    // now; for the other context, only built-in ones that fail it.
    return cameras.isEmpty() ? std::nullopt : std::optional<MirrorCameraDevice>(cameras.first());
}

void CameraMirrorService::followDeviceList()
{
    // The list is kept current whenever it changes. While the mirror is shown, a camera that
    // turns up behind the no-camera card is started, and the chosen camera leaving hands over to
    // another one (or to the no-camera card).
    const bool hadSelection = m_selectedCameraID.has_value();
    // The refresh may clear the selection, which is why its presence was noted beforehand.
    refreshAvailableCameras();
    if (!m_wanted)
        return;
    // Unavailable is set by start, either when no camera was found or when configuring one failed.
    // After either, a device change with at least one camera listed leads to another attempt.
    const bool noCameraShown = m_permissionStatus == CameraPermissionStatus::Unavailable && !m_availableCameras.isEmpty();
    // With A and B connected and A chosen, unplugging A makes the refresh clear the selection;
    // start then picks B by the usual rules.
    const bool chosenCameraLeft = m_permissionStatus == CameraPermissionStatus::Authorized && hadSelection && !m_selectedCameraID;
    if (noCameraShown || chosenCameraLeft)
        start(m_preferredContext);
}

void CameraMirrorService::start(CameraMirrorDisplayContext context)
{
    m_preferredContext = context;
    // Set before the permission check, so a start that returns early still counts as wanted.
    m_wanted = true;
    // Replaces an Unavailable left by an earlier attempt with the backend's own answer, which
    // never maps to Unavailable. Without this, the check below would keep the mirror off after a
    // camera had turned up.
    refreshPermissionStatus();
    refreshAvailableCameras();
    if (m_permissionStatus != CameraPermissionStatus::Authorized)
        return;
    // An explicit request comes before the current selection. The selection also holds automatic
    // picks, so after A was picked by rule, the next start passes A as selected, and a change of
    // context alone does not switch cameras.
    const std::optional<QString> selected = m_requestedDeviceID ? m_requestedDeviceID : m_selectedCameraID;
    const std::optional<MirrorCameraDevice> camera = preferredCamera(m_availableCameras, context, selected);
    if (!camera) {
        setPermissionStatus(CameraPermissionStatus::Unavailable);
        setErrorMessage(QStringLiteral("No camera was found on this computer"));
        // A camera that was running and has gone is switched off too: nothing stays on behind
        // the no-camera card.
        if (m_activeDeviceID || m_jobRunning || (m_backend && m_backend->isRunning()))
            stopSession();
        setIsRunning(false);
        return;
    }
    setErrorMessage(std::nullopt);
    setSelectedCameraID(camera->id);
    // Raising the epoch retires earlier results. If the start for A took epoch 1 and a start for B
    // takes 2, A's late configuration result finds 2 instead of 1 and changes nothing.
    const quint64 epoch = ++m_sessionEpoch; // unsigned: wraps
    const QString deviceId = camera->id;
    QPointer<CameraMirrorService> self(this);
    // While the service lives, each path through the job has to end in finished, otherwise
    // m_jobRunning stays set and pump never begins another job.
    enqueue(epoch, [self, deviceId, epoch](std::function<void()> finished) {
        if (!self || !self->m_backend) {
            finished();
            return;
        }
        CameraBackend* backend = self->m_backend;
        backend->configure(deviceId, [self, backend, deviceId, epoch, finished](std::optional<QString> configurationError) {
            auto apply = [self, deviceId, epoch](std::optional<QString> configError, std::optional<QString> startError, bool running) {
                // A late result is dropped here, but the callers of apply still call finished
                // afterwards, so the queue moves on.
                if (!self || self->m_sessionEpoch != epoch)
                    return;
                if (configError) {
                    self->m_activeDeviceID.reset();
                    self->setIsRunning(false);
                    self->setErrorMessage(configError);
                    self->setPermissionStatus(CameraPermissionStatus::Unavailable);
                    self->m_log.error(QStringLiteral("Failed to configure camera mirror: %1").arg(*configError));
                    return;
                }
                self->m_activeDeviceID = deviceId;
                self->setSelectedCameraID(deviceId);
                // A camera that was configured but did not start stays active and selected, and
                // the permission status is left as it was; only the message and the running flag
                // show the failure.
                self->setErrorMessage(startError);
                self->setIsRunning(running);
                if (startError)
                    self->m_log.error(QStringLiteral("Failed to start camera mirror: %1").arg(*startError));
            };
            if (configurationError) {
                // A failed configuration leaves no camera on: the backend has removed the input.
                if (backend && backend->isRunning()) {
                    // Both the result and finished wait for the stop callback, so the next job
                    // does not begin before the backend has reported back.
                    backend->stop([apply, configurationError, finished] {
                        apply(configurationError, std::nullopt, false);
                        finished();
                    });
                    return;
                }
                apply(configurationError, std::nullopt, false);
                finished();
                return;
            }
            if (!backend) {
                finished();
                return;
            }
            backend->start([apply, finished](bool running) {
                apply(std::nullopt, running ? std::nullopt : std::optional<QString>(QStringLiteral("Kalvor could not start this camera")), running);
                finished();
            });
        });
    });
}

void CameraMirrorService::startFromView(bool hardwareNotch)
{
    start(hardwareNotch ? CameraMirrorDisplayContext::HardwareNotch : CameraMirrorDisplayContext::ExternalDisplay);
}

void CameraMirrorService::requestAccessAndStartFromView(bool hardwareNotch)
{
    requestAccessAndStart(hardwareNotch ? CameraMirrorDisplayContext::HardwareNotch : CameraMirrorDisplayContext::ExternalDisplay);
}

void CameraMirrorService::requestAccessAndStart(CameraMirrorDisplayContext context)
{
    m_preferredContext = context;
    refreshPermissionStatus();
    // Access is requested only while the question is still open. Otherwise start takes over, and
    // it returns without a session when the status is not Authorized.
    if (m_permissionStatus != CameraPermissionStatus::NotDetermined || !m_backend) {
        start(context);
        return;
    }
    QPointer<CameraMirrorService> self(this);
    m_backend->requestAccess([self, context](bool granted) {
        // The answer may come on any thread: it is applied on the service's.
        QObject* target = self.data();
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [self, context, granted] {
                if (!self)
                    return;
                // A refusal ends here as Denied. A grant goes on to start, which reads the status
                // from the backend again before it opens a session.
                self->setPermissionStatus(granted ? CameraPermissionStatus::Authorized : CameraPermissionStatus::Denied);
                if (granted)
                    self->start(context);
            },
            Qt::QueuedConnection);
    });
}

void CameraMirrorService::selectCamera(const QString& cameraId)
{
    // Kept apart from the selection so that start puts it first. If the id is not listed, the
    // refresh inside start clears both, and the choice falls back to the rules of preferredCamera.
    m_requestedDeviceID = cameraId;
    setSelectedCameraID(cameraId);
    m_activeDeviceID.reset();
    refreshPermissionStatus();
    // Without authorization the choice is only stored, and a later start uses it if the camera is
    // still listed.
    if (m_permissionStatus == CameraPermissionStatus::Authorized)
        start(m_preferredContext);
}

void CameraMirrorService::stop()
{
    // Cleared here and not in stopSession, because start also calls stopSession when no camera is
    // left. The mirror must stay wanted then, or a camera plugged in later would not be started.
    m_wanted = false;
    stopSession();
}

void CameraMirrorService::stopSession()
{
    const quint64 epoch = ++m_sessionEpoch;
    // The mirror shows as off at once, before the backend has stopped. The epoch raised above
    // keeps a start still in flight from turning the flag on again.
    setIsRunning(false);
    QPointer<CameraMirrorService> self(this);
    enqueue(epoch, [self, epoch](std::function<void()> finished) {
        if (!self || !self->m_backend) {
            finished();
            return;
        }
        self->m_backend->stop([self, epoch, finished] {
            // A start made while this stop was running has a newer epoch, and the state is then
            // left to it.
            if (self && self->m_sessionEpoch == epoch) {
                self->m_activeDeviceID.reset();
                self->setIsRunning(false);
            }
            finished();
        });
    });
}

// Goes straight to the backend instead of through the queue, so the stop is issued even while
// another job is running. The callback is empty because the state has already been settled here.
void CameraMirrorService::stopBeforeQuit()
{
    m_wanted = false;
    ++m_sessionEpoch; // whatever is still in flight is dropped when it ends
    m_jobs.clear();
    m_activeDeviceID.reset();
    setIsRunning(false);
    if (m_backend)
        m_backend->stop([] {});
}

void CameraMirrorService::openCameraSettings()
{
    if (!m_backend || !m_backend->openCameraSettings())
        m_log.info(QStringLiteral("The desktop has no camera privacy settings to open"));
}

void CameraMirrorService::enqueue(quint64 epoch, std::function<void(std::function<void()>)> run)
{
    // Every job is queued with the newest epoch, so the ones still waiting are superseded: the
    // queue holds at most one waiting job behind the running one.
    m_jobs.clear();
    m_jobs.push_back({epoch, std::move(run)});
    pump();
}

void CameraMirrorService::pump()
{
    // One job at a time, in call order. A job superseded by a later start or stop before it
    // began is skipped: its outcome would be dropped, and the newest job still runs last.
    if (m_pumping)
        return;
    // A job may call finished before it returns. The flag then makes that call only clear
    // m_jobRunning, and this loop takes the next job; without it, pump would nest once for each
    // such job.
    m_pumping = true;
    while (!m_jobRunning && !m_jobs.empty()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (job.epoch != m_sessionEpoch)
            continue;
        // Set before the job runs, since the job may finish at once; set afterwards, it would
        // overwrite the cleared flag and block the queue.
        m_jobRunning = true;
        QPointer<CameraMirrorService> self(this);
        job.run([self] {
            if (!self)
                return;
            self->m_jobRunning = false;
            // When finished arrives after the loop has ended, nothing else would look at the
            // queue, so it restarts the pump itself.
            if (!self->m_pumping)
                self->pump();
        });
    }
    m_pumping = false;
}

void CameraMirrorService::attachPreview(QObject* videoOutput)
{
    // Attaching the current output again does nothing, and a null output is ignored; removal goes
    // through detachPreview.
    if (!m_backend || !videoOutput || m_preview == videoOutput)
        return;
    m_preview = videoOutput;
    m_backend->attachPreview(videoOutput);
}

void CameraMirrorService::detachPreview(QObject* videoOutput)
{
    // Only the current output can detach. If a new view attaches before the old one is torn down,
    // the old view's late detach is ignored and the new one keeps the picture.
    if (!m_backend || !m_preview || m_preview != videoOutput)
        return;
    m_preview.clear();
    m_backend->attachPreview(nullptr);
}
