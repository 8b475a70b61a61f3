#pragma once

#include "platform/ScreenRect.h"

#include <QList>
#include <QtGlobal>

// One window shown on the desktop, in screen coordinates (origin bottom-left).
struct OnScreenWindow {
    // 0 when the window does not say which process owns it.
    qint64 ownerPID = 0;
    ScreenRect bounds;
    // 0 for ordinary application windows; above 0 for windows kept above them (always-on-top,
    // docks, panels, notifications), below 0 for the desktop.
    int layer = 0;
    // 0 (invisible) to 1 (opaque).
    double alpha = 1;

    bool operator==(const OnScreenWindow&) const = default;
};

// The windows currently on screen, front to back. A comparatively costly query (a few requests
// per window to the display server): callers ask only when cheaper tests say it matters.
class WindowListSource {
public:
    virtual ~WindowListSource() = default;
    // Empty when the list cannot be read.
    virtual QList<OnScreenWindow> onScreenWindows() = 0;
};
