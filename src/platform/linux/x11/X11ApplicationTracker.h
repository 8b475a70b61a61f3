#pragma once

#include "platform/ApplicationTracker.h"

#include <QPointer>
#include <QThread>
#include <memory>

class X11ApplicationWatcher;

// The frontmost application on an X11 desktop: the owner of the window named by the root
// window's _NET_ACTIVE_WINDOW, described by its _NET_WM_PID, WM_CLASS, window type and the
// matching desktop file (name and theme icon). A worker thread with its own X connection follows
// the property and does all window-manager and file work; the GUI thread only reads the latest
// answer, so nothing here ever waits on the X server or the disk.
class X11ApplicationTracker final : public ApplicationTracker {
    Q_OBJECT
public:
    // `displayName` empty: $DISPLAY. Without an X display the tracker simply never knows a
    // frontmost application.
    explicit X11ApplicationTracker(const QString& displayName = QString(), QObject* parent = nullptr);
    ~X11ApplicationTracker() override;

    std::optional<ApplicationInfo> frontmostApplication() const override { return m_frontmost; }
    bool isRunning(const ApplicationInfo& application) const override;
    bool isOwnApplication(const ApplicationInfo& application) const override;

    // True once the worker has connected to the display.
    bool isConnected() const { return m_connected; }

signals:
    // The first answer after start-up has arrived (frontmost may still be empty).
    void ready();

private:
    void receive(const std::optional<ApplicationInfo>& application);

    QThread m_thread;
    X11ApplicationWatcher* m_watcher = nullptr;
    std::optional<ApplicationInfo> m_frontmost;
    bool m_connected = false;
    bool m_ready = false;
};
