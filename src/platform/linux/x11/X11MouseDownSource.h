#pragma once

#include "platform/MouseDownSource.h"

#include <QByteArray>
#include <memory>

class PointerSource;
class QSocketNotifier;
class X11Connection;
struct xcb_connection_t;

// Button presses anywhere on the desktop from XInput 2 raw button events on the root window, over
// a private connection (listen-only; nothing is grabbed). XInput 2.1 or later is announced, so the
// server also reports presses while another client holds a pointer grab (an open menu, a drag).
// Raw events come for Kalvor's own windows too, so this one source serves both as the monitor of
// other applications' clicks and of clicks on the island. Buttons 1, 2, 3, 8 and 9 count; 4 to 7
// are wheel steps. The location is the pointer's position read from `pointer` as the press
// arrives.
class X11MouseDownSource final : public MouseDownSource {
    Q_OBJECT
public:
    explicit X11MouseDownSource(PointerSource& pointer, QByteArray displayName = QByteArray(),
                                QObject* parent = nullptr);
    ~X11MouseDownSource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    // Whether an X button number is a click (not a wheel step).
    static bool isClickButton(quint32 button);

private:
    bool connectToDisplay();
    void disconnectFromDisplay();
    bool selectRawPresses(bool enabled);
    void drainEvents();

    PointerSource& m_pointer;
    QByteArray m_displayName;
    std::unique_ptr<X11Connection> m_x;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint8 m_xinputOpcode = 0;
    bool m_running = false;
    bool m_unavailableLogged = false;
    QSocketNotifier* m_notifier = nullptr;
};
