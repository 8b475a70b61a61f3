#pragma once

#include "ApplicationInfo.h"

#include <QObject>
#include <optional>

// Follows which application is frontmost (owns the active window). Everything it answers is
// already known on the calling thread: backends do their window-manager and file work elsewhere
// and report changes with applicationActivated().
class ApplicationTracker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ApplicationTracker() override = default;

    // The application that owns the active window now, if any.
    virtual std::optional<ApplicationInfo> frontmostApplication() const = 0;
    // Whether the application's process is still running (true when its pid is unknown).
    virtual bool isRunning(const ApplicationInfo& application) const = 0;
    // Whether the application is this process.
    virtual bool isOwnApplication(const ApplicationInfo& application) const = 0;

signals:
    // Another application became frontmost.
    void applicationActivated(const ApplicationInfo& application);
};
