#pragma once

// How the application presents itself to the desktop. Accessory: no taskbar entry, only the
// island and the tray icon. Regular: a normal application with windows in the taskbar (while
// the permissions setup is on screen).
enum class ActivationPolicy { Accessory,
                              Regular };

class ApplicationActivation {
public:
    virtual ~ApplicationActivation() = default;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Brings the application to the front, ignoring other applications.
    virtual void activate() = 0;
};
