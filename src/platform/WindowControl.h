#pragma once

class QWindow;

// What the application's own ordinary windows (the settings, the permissions setup) ask of the
// window manager once they are mapped: come to the desktop the user is on, stay above other
// windows or not, come to the top, and take the keyboard. Each answers false when the window
// manager could not be asked (no X connection, the window not yet made); the window still shows.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual bool moveToCurrentDesktop(QWindow& window) = 0;
    virtual bool setKeepAbove(QWindow& window, bool above) = 0;
    virtual void raise(QWindow& window) = 0;
    // Activation carrying the newest user time the application has seen, so a window manager's
    // focus-stealing prevention takes it as the answer to the user's click.
    virtual bool activate(QWindow& window) = 0;
};
