#pragma once

#include "platform/PointerSource.h"

#include <QByteArray>
#include <atomic>
#include <memory>

class X11EventConnection;

// The global pointer from the X server over the shared private connection (X11EventConnection):
// position and buttons with one QueryPointer request, motion anywhere on the desktop through
// XInput 2 raw motion events on the root window (listen-only; nothing is grabbed). Motion read on
// the connection's reader thread reaches the GUI thread as one report per event-loop turn. Positions are turned into Qt's logical
// coordinates (per-screen device pixel ratio) and then into screen coordinates.
class X11PointerSource final : public PointerSource {
    Q_OBJECT
public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11PointerSource(QByteArray displayName = QByteArray(), QObject* parent = nullptr);
    ~X11PointerSource() override;

    std::optional<PointerState> currentState() override;
    bool setMotionReportsEnabled(bool enabled) override;

    bool isConnected() const { return m_x != nullptr; }
    bool supportsMotionReports() const { return m_xinputOpcode != 0; }

    // Native (device) pixels on the X root window to Qt's logical coordinates.
    static QPointF logicalFromNative(QPointF native);

private:
    void connectToDisplay(const QByteArray& displayName);
    void disconnectFromDisplay();
    bool selectRawMotion(bool enabled);
    // On the reader thread; `event` as X11EventConnection hands it.
    bool handleEvent(const void* event);
    void deliverMotion();

    std::shared_ptr<X11EventConnection> m_x;
    int m_subscription = 0;
    quint8 m_xinputOpcode = 0;
    std::atomic<bool> m_reporting{false};
    // A motion report is on its way to the GUI thread; later motion joins it.
    std::atomic<bool> m_motionPending{false};
};
