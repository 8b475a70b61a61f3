#pragma once

#include "platform/PermissionProbe.h"

// Granted exactly when the application talks to an X server (X11 or XWayland).
class X11PermissionProbe final : public PermissionProbe {
public:
    bool inputMonitoringGranted() const override { return isX11(); }
    bool accessibilityGranted() const override { return isX11(); }
    const char* limitation() const override;

    static bool isX11();
};
