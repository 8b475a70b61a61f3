#pragma once

#include "platform/WindowListSource.h"

#include <QByteArray>
#include <memory>

struct xcb_connection_t;
class X11EventConnection;

// The window manager's client list (_NET_CLIENT_LIST_STACKING) over the shared private X
// connection (X11EventConnection; asked and answered on the GUI thread), with
// each window's owner (_NET_WM_PID), frame on the root window, opacity (_NET_WM_WINDOW_OPACITY)
// and a layer from its type and state. Minimised and unmapped windows are left out. Requests for
// all windows are sent before any reply is read, so the cost is about one round trip.
class X11WindowListSource final : public WindowListSource {
public:
    explicit X11WindowListSource(QByteArray displayName = QByteArray());
    ~X11WindowListSource() override;

    QList<OnScreenWindow> onScreenWindows() override;

    // The layer of a window from its _NET_WM_WINDOW_TYPE and _NET_WM_STATE names.
    static int layerFor(const QList<QByteArray>& types, const QList<QByteArray>& states);

private:
    quint32 atom(const char* name);
    QList<QByteArray> atomNames(const QList<quint32>& atoms);

    std::shared_ptr<X11EventConnection> m_x;
    xcb_connection_t* m_connection = nullptr; // m_x's, while connected
    quint32 m_root = 0;
};
