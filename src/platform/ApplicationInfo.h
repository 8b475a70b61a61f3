#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// An application with a window on the desktop, as the window manager and its desktop file
// describe it.
struct ApplicationInfo {
    // Process id from the window (_NET_WM_PID); 0 when the window does not say.
    qint64 pid = 0;
    // The X11 window that made the application frontmost; 0 when unknown.
    quint64 windowId = 0;
    // The desktop file's id without ".desktop" ("org.gnome.TextEditor"); empty when none was found.
    QString desktopFileId;
    // The desktop file's (localised) Name, else the window's class name.
    QString name;
    // The desktop file's Icon entry (a theme icon name or an absolute path); may be empty.
    QString iconName;
    // The class part of the window's WM_CLASS.
    QString windowClass;
    // PNG of the application's icon, 96 x 96 pixels, when one was found.
    QByteArray iconPng;
    // A regular application: its active window is an ordinary window or dialog, not a dock,
    // panel, desktop, notification or a utility kept out of the task bar.
    bool isRegular = true;

    bool operator==(const ApplicationInfo&) const = default;
};

Q_DECLARE_METATYPE(ApplicationInfo)
