#pragma once

// Whether the desktop session lets the application watch global keys and the pointer and read
// other applications' selection. On X11 the system grants both to every client; a Wayland
// session grants neither to ordinary clients.
class PermissionProbe {
public:
    virtual ~PermissionProbe() = default;
    virtual bool inputMonitoringGranted() const = 0;
    virtual bool accessibilityGranted() const = 0;
    // A sentence for the user when something is missing (empty when all is granted).
    virtual const char* limitation() const = 0;
};
