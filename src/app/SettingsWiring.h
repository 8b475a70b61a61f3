#pragma once

class AppContainer;
class NotchPanelController;
class Pasteboard;
class PermissionProbe;
class SettingsServices;

// Fills the settings surfaces' hooks from the application: versions and addresses, the data
// folder, key names, the permission probe, links, the clipboard, and the container's hooks.
struct SettingsWiring {
    static void install(SettingsServices& services, AppContainer& container, PermissionProbe* permissions, Pasteboard* pasteboard);
    // The hooks that need the island: the shortcut guide.
    static void connectPanel(SettingsServices& services, NotchPanelController& controller);
};
