#pragma once

#include "platform/CameraBackend.h"

#include <QHash>
#include <QStringList>
#include <deque>

// A scripted camera system: the camera list, the access state and its answer, configuration
// errors, and start outcomes that can be held back and released in any order.
class FakeCameraBackend : public CameraBackend {
    Q_OBJECT
public:
    using CameraBackend::CameraBackend;

    CameraAuthorization authorization = CameraAuthorization::Authorized;
    QList<CameraDeviceInfo> cameras;
    // Errors by device id for the next configurations.
    QHash<QString, QString> configurationErrors;
    // When set, start outcomes wait for release(); otherwise they complete at once with `startSucceeds`.
    bool holdStarts = false;
    bool startSucceeds = true;
    // The access answer: when set, given at once (on the calling thread); otherwise kept in
    // pendingAccess for the test to answer.
    std::optional<bool> accessAnswer;
    std::function<void(bool)> pendingAccess;
    bool hasSettingsPanel = false;

    // What was asked, in order ("configure:<id>", "start", "stop", "attach", "detach").
    QStringList calls;
    int settingsOpened = 0;
    QObject* attached = nullptr;

    CameraAuthorization authorizationStatus() const override { return authorization; }
    void requestAccess(std::function<void(bool)> answer) override
    {
        calls << QStringLiteral("requestAccess");
        if (accessAnswer)
            answer(*accessAnswer);
        else
            pendingAccess = std::move(answer);
    }
    QList<CameraDeviceInfo> devices() const override { return cameras; }
    void configure(const QString& deviceId, std::function<void(std::optional<QString>)> done) override
    {
        calls << QStringLiteral("configure:") + deviceId;
        bool listed = false;
        for (const CameraDeviceInfo& camera : std::as_const(cameras))
            listed = listed || camera.id == deviceId;
        if (!listed) {
            m_running = false;
            done(QStringLiteral("This camera is no longer available"));
            return;
        }
        if (configurationErrors.contains(deviceId)) {
            m_running = false;
            done(configurationErrors.value(deviceId));
            return;
        }
        m_running = false;
        m_configured = deviceId;
        done(std::nullopt);
    }
    void start(std::function<void(bool)> done) override
    {
        calls << QStringLiteral("start");
        if (holdStarts) {
            m_heldStarts.push_back(std::move(done));
            return;
        }
        finishStart(startSucceeds, std::move(done));
    }
    // Completes the held start at `index` (0: the oldest).
    void release(int index, bool running)
    {
        if (index < 0 || index >= int(m_heldStarts.size()))
            return;
        auto done = std::move(m_heldStarts[size_t(index)]);
        m_heldStarts.erase(m_heldStarts.begin() + index);
        finishStart(running, std::move(done));
    }
    int heldStarts() const { return int(m_heldStarts.size()); }
    // The system's list changes: a camera plugged in or taken away.
    void changeCameras(QList<CameraDeviceInfo> list)
    {
        cameras = std::move(list);
        emit devicesChanged();
    }
    void stop(std::function<void()> done) override
    {
        calls << QStringLiteral("stop");
        m_running = false;
        m_configured.clear();
        done();
    }
    bool isRunning() const override { return m_running; }
    QString configuredDevice() const { return m_configured; }
    QObject* session() override { return this; }
    void attachPreview(QObject* videoOutput) override
    {
        calls << (videoOutput ? QStringLiteral("attach") : QStringLiteral("detach"));
        attached = videoOutput;
    }
    bool openCameraSettings() override
    {
        ++settingsOpened;
        return hasSettingsPanel;
    }

private:
    void finishStart(bool running, std::function<void(bool)> done)
    {
        m_running = running && !m_configured.isEmpty();
        if (m_running)
            emit startedRunning();
        done(m_running);
    }

    bool m_running = false;
    QString m_configured;
    std::deque<std::function<void(bool)>> m_heldStarts;
};
