// The island's module (kalvor-island.so): every view of Kalvor made with Qt Quick and the camera
// on Qt Multimedia, behind IslandModule. Kalvor opens it once the start is over; the objects it
// uses from the executable (the stores, the controller, the services) are the executable's own.
#include "app/AppContainer.h"
#include "app/IslandModule.h"
#include "app/OnboardingWindow.h"
#include "app/SettingsWindow.h"
#include "app/UpdateStripBridge.h"
#include "features/calendar/CalendarCoordinator.h"
#include "features/clipboard/store/ClipboardStore.h"
#include "features/live/LiveActivitiesViewModel.h"
#include "features/media/LiveActivityStore.h"
#include "features/media/MediaCoordinator.h"
#include "features/mirror/CameraMirrorService.h"
#include "features/notch/NotchPanelController.h"
#include "features/regression/RegressionQuickScene.h"
#include "features/settings/SettingsServices.h"
#include "features/tasks/QuickTaskStore.h"
#include "platform/ReduceMotionSetting.h"
#include "platform/linux/DesktopUrlOpener.h"
#include "platform/linux/ProcessEnvironment.h"
#include "platform/linux/QtCameraBackend.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/x11/QuickPanelWindow.h"
#include "ui/IslandUi.h"
#include "utilities/StartupTrace.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTimer>

namespace {
// How long after the island's window is made its scene is made when nothing has shown it before.
constexpr int islandViewWarmUpDelayMs = 1500;

class QuickIslandModule final : public IslandModule {
public:
    std::unique_ptr<PanelWindow> makePanelWindow(NotchPanelController& controller, AppContainer& container,
                                                 ReduceMotionSetting& reduceMotion) override
    {
        auto island = std::make_unique<QuickPanelWindow>();
        QuickPanelWindow& window = *island;
        // The Live tab's time, environment and URL opener.
        LiveActivitiesViewModel::setDefaultServices({&container.clock(), &container.scheduler(), &ProcessEnvironment::shared(),
                                                     &DesktopUrlOpener::shared(), nullptr, nullptr});
        // The scene is made when the island first shows, or once the application idles a while
        // after the start.
        window.setViewLoader([&window, &controller, &container, &reduceMotion] {
            StartupTrace::mark("island view loading");
            IslandUi::install(window.engine(), container.scheduler());
            window.loadRootView(IslandUi::rootViewUrl(),
                                {{QStringLiteral("model"), QVariant::fromValue(controller.model())},
                                 {QStringLiteral("controller"), QVariant::fromValue(&controller)},
                                 {QStringLiteral("settings"), QVariant::fromValue(container.settings())},
                                 {QStringLiteral("quickTaskStore"), QVariant::fromValue(container.quickTaskStore())},
                                 {QStringLiteral("clipboardStore"), QVariant::fromValue(container.clipboardStore())},
                                 {QStringLiteral("settingsServices"), QVariant::fromValue(container.settingsServices())},
                                 {QStringLiteral("cameraMirrorService"), QVariant::fromValue(container.cameraMirrorService())},
                                 {QStringLiteral("liveActivities"), QVariant::fromValue(container.liveActivities())},
                                 {QStringLiteral("calendarCoordinator"), QVariant::fromValue(container.calendarCoordinator())},
                                 {QStringLiteral("mediaCoordinator"), QVariant::fromValue(container.mediaCoordinator())},
                                 {QStringLiteral("reduceMotion"), reduceMotion.isReduceMotionEnabled()}});
            // Without a compositor the window is cut to the island: to the item the view names as
            // its shape, exactly as the view draws it, frame by frame.
            if (QQuickItem* root = window.rootItem()) {
                QPointer<QQuickItem> view(root);
                if (auto* shape = root->property("shapeItem").value<QQuickItem*>())
                    window.setShapeItem(shape, [view] { return view ? view->property("shapeRadius").toDouble() : 0.0; });
            }
            QObject::connect(&reduceMotion, &ReduceMotionSetting::changed, &window, [&window, &reduceMotion] {
                if (QQuickItem* root = window.rootItem())
                    root->setProperty("reduceMotion", reduceMotion.isReduceMotionEnabled());
            });
            // The header's Live status follows the track; its subtitle, the first activity.
            LiveActivityStore* live = container.liveActivities();
            auto syncLive = [&window, live] {
                if (QQuickItem* root = window.rootItem()) {
                    root->setProperty("nowPlayingIsPlaying", live->nowPlayingIsPlaying());
                    root->setProperty("liveSubtitle", live->firstActivitySubtitle());
                }
            };
            syncLive();
            QObject::connect(live, &LiveActivityStore::nowPlayingStateChanged, &window, syncLive);
            QObject::connect(live, &LiveActivityStore::activitiesChanged, &window, syncLive);
            // The update strip: the version from the store, Update checks, Later dismisses.
            if (QQuickItem* root = window.rootItem())
                UpdateStripBridge::connect(*root, container);
            StartupTrace::mark("island view loaded");
        });
        QTimer::singleShot(islandViewWarmUpDelayMs, &window, [&window] { window.loadDeferredView(); });
        return island;
    }

    std::unique_ptr<CameraBackend> makeCameraBackend() override { return std::make_unique<QtCameraBackend>(); }

    QWindow* makeSettingsWindow(SettingsServices& services, bool reduceMotion) override
    {
        return ::makeSettingsWindow(windowEngine(), services, reduceMotion);
    }

    void prepareSettingsWindow(QWindow& window, bool reduceMotion) override
    {
        if (auto* view = qobject_cast<QQuickView*>(&window))
            ::prepareSettingsWindow(*view, reduceMotion);
    }

    QWindow* makeOnboardingWindow(PermissionsOnboardingSession& session, bool reduceMotion) override
    {
        return ::makeOnboardingWindow(windowEngine(), session, reduceMotion);
    }

private:
    // The settings and permissions setup windows' engine, made when either first opens and kept
    // across reopenings so its types load once. (The island keeps its own: its bound components
    // are made in the window's own engine context.)
    QQmlEngine& windowEngine()
    {
        if (!m_windowEngine) {
            m_windowEngine = std::make_unique<QQmlEngine>();
            IslandUi::install(*m_windowEngine, QtScheduler::shared());
        }
        return *m_windowEngine;
    }

    std::unique_ptr<QQmlEngine> m_windowEngine;
};
} // namespace

extern "C" Q_DECL_EXPORT IslandModule* kalvorIslandModule(int interfaceVersion, bool softwareScene)
{
    if (interfaceVersion != IslandModule::interfaceVersion)
        return nullptr;
    // Before the first scene: the renderer is chosen once per process.
    if (softwareScene)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The regression channel captures the island's scene through Qt Quick.
    RegressionQuickScene::install();
    return new QuickIslandModule;
}
