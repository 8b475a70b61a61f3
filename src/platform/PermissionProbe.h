#pragma once

#include <QString>

// Whether the desktop session lets the application watch global keys and the pointer and read
// other applications' selection, asked of the system itself. On X11 the server grants both to
// every client; a Wayland session grants neither to ordinary clients, and under XWayland they
// work only while one of the session's X11 windows has focus.
//
// An authoritative probe's answer is the whole truth: no confirmation by the user is needed. A
// probe that is not authoritative (a system whose answer may lag behind the user's choice) is
// confirmed by the permission access's own bookkeeping.
class PermissionProbe {
public:
    virtual ~PermissionProbe() = default;
    // Listening to every key of the desktop is possible now. Never asks the user.
    virtual bool inputMonitoringGranted() const = 0;
    // Reading what other applications show and select is possible now. Never asks the user.
    virtual bool accessibilityGranted() const = 0;
    // A sentence for the user when something is missing (empty when all is granted).
    virtual const char* limitation() const = 0;

    virtual bool isAuthoritative() const { return true; }
    // Asks the system for listen access; answers whether it is granted afterwards.
    virtual bool requestInputMonitoring() { return inputMonitoringGranted(); }
    // Tries to listen to key presses for a moment and stops again: whether that worked.
    virtual bool probeKeyDownListen() { return inputMonitoringGranted(); }
    // Opens the desktop's privacy settings for a permission kind ("inputMonitoring",
    // "accessibility"); false when the desktop has none to open.
    virtual bool openPrivacySettings(const QString& kindRawValue)
    {
        Q_UNUSED(kindRawValue);
        return false;
    }
    // The desktop's privacy settings are the frontmost application.
    virtual bool isSettingsFrontmost() const { return false; }
    // Who signed this build; empty: nobody.
    virtual QString signingTeamIdentifier() const { return QString(); }
};
