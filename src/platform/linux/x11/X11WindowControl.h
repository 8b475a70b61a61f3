#pragma once

#include "platform/WindowControl.h"

#include <cstdint>
#include <memory>

class X11Connection;

// The window manager's EWMH requests for a mapped window: _NET_WM_DESKTOP against
// _NET_CURRENT_DESKTOP, _NET_WM_STATE_ABOVE added or removed, a restack to the top and
// _NET_ACTIVE_WINDOW with the application's newest user time. Client messages to the root
// window only, so the window is never unmapped or made again. Uses the toolkit's X connection.
class X11WindowControl final : public WindowControl {
public:
    X11WindowControl();
    ~X11WindowControl() override;

    bool moveToCurrentDesktop(QWindow& window) override;
    bool setKeepAbove(QWindow& window, bool above) override;
    void raise(QWindow& window) override;
    bool activate(QWindow& window) override;

private:
    bool sendRootMessage(uint32_t window, const char* type, const uint32_t (&data)[5]);

    std::unique_ptr<X11Connection> m_connection;
};
