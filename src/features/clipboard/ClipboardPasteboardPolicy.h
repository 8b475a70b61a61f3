#pragma once

#include <QString>
#include <QStringList>

// The marker types by which applications label clipboard content. Content carrying the
// transient, concealed or auto-generated marker is never captured (a password manager's secret
// is concealed; on Linux desktops the password-manager hint is read as the concealed marker);
// the remote-clipboard marker sends content down the remote path instead.
struct ClipboardPasteboardPolicy {
    // The four marker types, none of which is ever stored or written back.
    static const QStringList& ignoredMarkerTypes();
    static bool isMarkerType(const QString& type);
    // The type list holds the transient, concealed or auto-generated marker.
    static bool shouldIgnore(const QStringList& types);
    // The type list holds the remote-clipboard marker.
    static bool isRemoteClipboard(const QStringList& types);
};
