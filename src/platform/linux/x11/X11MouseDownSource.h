#pragma once

#include "platform/MouseDownSource.h"

#include <QByteArray>
#include <QPointF>
#include <atomic>
#include <memory>

class X11EventConnection;

// Button presses anywhere on the desktop from XInput 2 raw button events on the root window of the
// shared private connection (X11EventConnection; listen-only, nothing is grabbed). XInput 2.1 or
// later is announced, so the server also reports presses while another client holds a pointer
// grab (an open menu, a drag). Raw events come for Kalvor's own windows too, so this one source
// serves both as the monitor of other applications' clicks and of clicks on the island. Buttons 1,
// 2, 3, 8 and 9 count; 4 to 7 are wheel steps.
//
// The location is where the pointer is as the press is read: asked on the connection's reader
// thread the moment the press arrives, so the GUI thread only converts it and reports.
class X11MouseDownSource final : public MouseDownSource {
    Q_OBJECT
public:
    explicit X11MouseDownSource(QByteArray displayName = QByteArray(), QObject* parent = nullptr);
    ~X11MouseDownSource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

    // Whether an X button number is a click (not a wheel step).
    static bool isClickButton(quint32 button);

private:
    bool connectToDisplay();
    bool selectRawPresses(bool enabled);
    // On the reader thread; `event` as X11EventConnection hands it.
    bool handleEvent(const void* event);
    void deliver(QPointF native, unsigned generation);
    void noteConnectionLost();

    QByteArray m_displayName;
    std::shared_ptr<X11EventConnection> m_x;
    int m_subscription = 0;
    quint8 m_xinputOpcode = 0;
    std::atomic<bool> m_running{false};
    // Raised by each start and stop: presses read before a stop are not reported after it.
    std::atomic<unsigned> m_generation{0};
    bool m_unavailableLogged = false;
};
