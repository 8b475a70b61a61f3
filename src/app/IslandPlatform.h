#pragma once

#include <functional>
#include <memory>

class ActiveWindowTracker;
class AppContainer;
class NotchPanelController;
class PanelWindow;
class PointerSource;
class ReduceMotionSetting;
class ScreenSource;
class SettingsStore;
struct NotchGeometry;

// What the island needs of the desktop, handed by the entry point to the application delegate.
// A delegate without it (a test of the launch sequence) runs without an island.
struct IslandPlatform {
    PointerSource& pointer;
    ScreenSource& screens;
    ActiveWindowTracker& focus;
    // None: animations always play in full.
    ReduceMotionSetting* reduceMotion = nullptr;
    // Makes the one island window.
    std::function<std::unique_ptr<PanelWindow>()> makeWindow;
    // Puts the island's view into the window, once the controller exists.
    std::function<void(NotchPanelController&, AppContainer&)> hostView;
    // How far a fullscreen application pushes the island down on a screen without a notch.
    std::function<double(const NotchGeometry&, const SettingsStore&)> externalTopInset;
};
