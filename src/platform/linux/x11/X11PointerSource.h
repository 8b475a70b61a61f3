#pragma once

#include "platform/PointerSource.h"

#include <QByteArray>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;
class X11Connection;

// The global pointer from the X server over a private connection: position and buttons with one
// QueryPointer request, motion anywhere on the desktop through XInput 2 raw motion events on the
// root window (listen-only; nothing is grabbed). Positions are turned into Qt's logical
// coordinates (per-screen device pixel ratio) and then into screen coordinates.
class X11PointerSource final : public PointerSource {
    Q_OBJECT
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11PointerSource(QByteArray displayName = QByteArray(), QObject* parent = nullptr);
    ~X11PointerSource() override;

    std::optional<PointerState> currentState() override;
    bool setMotionReportsEnabled(bool enabled) override;

    bool isConnected() const { return m_connection != nullptr; }
    bool supportsMotionReports() const { return m_xinputOpcode != 0; }

    // Native (device) pixels on the X root window to Qt's logical coordinates.
    static QPointF logicalFromNative(QPointF native);

private:
    void connectToDisplay(const QByteArray& displayName);
    void disconnectFromDisplay();
    void drainEvents(bool readSocket);
    bool selectRawMotion(bool enabled);

    std::unique_ptr<X11Connection> m_x;
    xcb_connection_t* m_connection = nullptr; // m_x's, while connected
    quint32 m_root = 0;
    quint8 m_xinputOpcode = 0;
    bool m_reporting = false;
    QSocketNotifier* m_notifier = nullptr;
};
