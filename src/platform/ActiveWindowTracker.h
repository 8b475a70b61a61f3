#pragma once

#include "platform/ActiveWindow.h"

#include <QObject>
#include <optional>

// Which window has keyboard focus, and a way to give focus back to a window. Answers come from a
// cache the backend keeps current, so asking never waits on the display server.
class ActiveWindowTracker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ActiveWindowTracker() override = default;

    // The focused window now, if any.
    virtual std::optional<ActiveWindow> activeWindow() const = 0;
    // The window belongs to this process.
    virtual bool isOwn(const ActiveWindow& window) const = 0;
    // The owning process still runs (true when its pid is unknown).
    virtual bool isRunning(const ActiveWindow& window) const = 0;
    // Asks the window manager to focus the window and raise it. Returns false when the request
    // could not be sent. Only ever re-focuses an existing window: nothing is started.
    virtual bool activate(const ActiveWindow& window) = 0;

signals:
    void activeWindowChanged();
};
