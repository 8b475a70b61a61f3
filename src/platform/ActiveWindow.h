#pragma once

#include <QMetaType>
#include <QString>

// A top-level window of some application, as the window manager names it: the window to hand
// keyboard focus back to after the island had it.
struct ActiveWindow {
    // The X11 window id.
    quint64 windowId = 0;
    // The owning process (_NET_WM_PID); 0 when the window does not say.
    qint64 pid = 0;
    // The class part of WM_CLASS, for logs.
    QString windowClass;

    bool operator==(const ActiveWindow&) const = default;
};

Q_DECLARE_METATYPE(ActiveWindow)
