#pragma once

#include <QString>

// Installed desktop applications by desktop file id (freedesktop Desktop Entry).
class DesktopApplications {
public:
    virtual ~DesktopApplications() = default;
    // Whether an application with this id is installed. Any thread.
    virtual bool isInstalled(const QString& desktopId) const = 0;
    // The Icon key of the application's desktop file; empty without one. Any thread.
    virtual QString iconName(const QString& desktopId) const = 0;
    // Starts the application detached, never through a shell; true when a start was begun.
    virtual bool launch(const QString& desktopId) = 0;
};
