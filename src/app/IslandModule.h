#pragma once

#include <memory>

class AppContainer;
class CameraBackend;
class NotchPanelController;
class PanelWindow;
class PermissionsOnboardingSession;
class QWindow;
class ReduceMotionSetting;
class SettingsServices;

// Everything of Kalvor that is drawn with Qt Quick or plays through Qt Multimedia: the island's
// window and views, the settings and permissions setup windows and the camera. It lives in a
// module of its own (kalvor-island.so), opened once the start is over, so the process starts
// without binding those libraries. The executable knows it only through this interface; every
// member is called on the GUI thread.
class IslandModule {
public:
    // The one entry point of the module: makes its one instance. A module built for another
    // version of this interface answers none.
    using Factory = IslandModule* (*)(int interfaceVersion, bool softwareScene);
    static constexpr const char* factorySymbol = "kalvorIslandModule";
    static constexpr int interfaceVersion = 1;

    virtual ~IslandModule() = default;

    // The island's window with its root view over the controller and the container's stores. The
    // view is made when the window first shows, or a moment after this call, whichever comes first.
    virtual std::unique_ptr<PanelWindow> makePanelWindow(NotchPanelController& controller, AppContainer& container,
                                                         ReduceMotionSetting& reduceMotion) = 0;
    // The camera of the mirror, on the media library.
    virtual std::unique_ptr<CameraBackend> makeCameraBackend() = 0;
    // The settings window over `services` (not shown; none when its page cannot be loaded), and
    // readying one made ahead for showing now.
    virtual QWindow* makeSettingsWindow(SettingsServices& services, bool reduceMotion) = 0;
    virtual void prepareSettingsWindow(QWindow& window, bool reduceMotion) = 0;
    // The permissions setup window over its session (not shown; none when it cannot be loaded).
    virtual QWindow* makeOnboardingWindow(PermissionsOnboardingSession& session, bool reduceMotion) = 0;
};
