#pragma once

#include "app/IslandModule.h"
#include "utilities/Logger.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Opens the island's module (IslandModule) once, on first need, and keeps it for the life of the
// process (it is never unloaded: its code runs until the last window goes). The module is looked
// for beside the executable (the build folder) and in ../lib/kalvor/ (an installed tree). When it
// is missing or broken, one log line says why and every call answers none: the tray, the stores
// and the shortcuts run on without the island.
class IslandModuleLoader {
public:
    static constexpr const char* fileName = "kalvor-island.so";

    // `softwareScene`: the island's scenes are drawn by Qt Quick's software renderer.
    IslandModuleLoader(QString applicationFolder, bool softwareScene);
    ~IslandModuleLoader();

    // The module, opened now when it has not been tried yet; none when it cannot be opened.
    IslandModule* module();
    bool hasTried() const { return m_tried; }
    bool isLoaded() const { return m_module != nullptr; }
    // Why the module could not be opened; empty while it has not failed.
    const QString& failure() const { return m_failure; }

    // Runs once, just before the module is first opened, so that what every window of the module
    // needs (the application's window icon) is in place before the first window is made.
    std::function<void()> beforeOpening;

private:
    QString m_applicationFolder;
    bool m_softwareScene = false;
    bool m_tried = false;
    std::unique_ptr<IslandModule> m_module;
    QString m_failure;
    Logger m_log{"IslandModule"};
};
