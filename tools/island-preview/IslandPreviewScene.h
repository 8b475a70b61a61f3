#pragma once

#include "features/mirror/CameraMirrorService.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class NotchPanelModel;
class QTemporaryDir;
class QuickTaskStore;
class VirtualTime;
struct QuickTask;
class QQuickView;
class SettingsStore;
struct NotchPresentationMetrics;

// The island's root view in a window of its own with a scripted panel model, over a plain
// wallpaper: for looking at the island in each state (screenshots) and for timing its frames.
class IslandPreviewScene : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availableVersion MEMBER m_availableVersion NOTIFY updateChanged)
    Q_PROPERTY(bool isUpdateStripDismissed MEMBER m_isUpdateStripDismissed NOTIFY updateChanged)
    Q_PROPERTY(CameraMirrorService* mirrorService READ mirrorService CONSTANT)

public:
    explicit IslandPreviewScene(QObject* parent = nullptr);
    ~IslandPreviewScene() override;

    // Every scripted state, by name.
    static QStringList stateNames();
    // Puts the model into a named state; false for an unknown name.
    bool apply(const QString& name, bool reduceMotion);
    QImage render();

    NotchPanelModel& model() { return *m_model; }
    CameraMirrorService* mirrorService() const { return m_mirror.get(); }
    QQuickView& view() { return *m_view; }
    void setReduceMotion(bool reduceMotion);
    void setHasHardwareNotch(bool notch);
    NotchPresentationMetrics metricsFor(bool expanded) const;

signals:
    void updateChanged();

private:
    void reset();
    void makeTasks();
    std::optional<QuickTask> previewTask(const QString& title) const;
    // Puts the scripted cameras into a Mirror state (see stateNames) and starts the mirror as
    // the view does when it shows.
    void applyMirror(const QString& state);
    void feedCameraFrame();
    // After the scene has settled: opens the camera list, and points at a row of it.
    void finishMirrorState(const QString& state);

    std::unique_ptr<class InMemoryKeyValueStore> m_defaults;
    std::unique_ptr<class PermissionsOnboardingDefaults> m_onboarding;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<NotchPanelModel> m_model;
    std::unique_ptr<QTemporaryDir> m_taskFolder;
    std::unique_ptr<VirtualTime> m_taskTime;
    std::unique_ptr<QuickTaskStore> m_tasks;
    std::unique_ptr<class FakeCameraBackend> m_cameras;
    std::unique_ptr<CameraMirrorService> m_mirror;
    std::unique_ptr<class QTimer> m_cameraFrames;
    QString m_mirrorState;
    std::unique_ptr<QQuickView> m_view;
    bool m_hasHardwareNotch = false;
    QString m_availableVersion;
    bool m_isUpdateStripDismissed = true;
};
