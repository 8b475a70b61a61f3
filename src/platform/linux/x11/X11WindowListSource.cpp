/*
 * Takes a snapshot of the managed windows, topmost first, with the frame, layer, opacity and owner
 * of each. onScreenWindows reads the stacking list from the root window, queues eight requests for
 * each client, then collects the replies in the same order and builds an entry for each window
 * that is visible. The atom helpers use the shared connection without checking it, so they may run
 * only after the connection test at the top of onScreenWindows. If there is no connection or no
 * client list, the result is empty.
 */
#include "X11WindowListSource.h"

#include "X11Connection.h"
#include "X11EventConnection.h"
#include "platform/ScreenCoordinates.h"
#include "platform/linux/x11/X11PointerSource.h"
#include "utilities/Logger.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
const Logger& logger()
{
    static const Logger logger("X11WindowListSource");
    return logger;
}

// A bounded property read as 32-bit values.
QList<quint32> words(xcb_get_property_reply_t* reply)
{
    QList<quint32> values;
    // A property that is not set comes back with format 0, so it gives the same empty list as a
    // failed request. Callers rely on that to fall back to defaults.
    if (!reply || reply->format != 32)
        return values;
    const int count = xcb_get_property_value_length(reply) / 4;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}
} // namespace

X11WindowListSource::X11WindowListSource(QByteArray displayName)
{
    m_x = X11EventConnection::forDisplay(displayName);
    if (!m_x) {
        logger().warning(QStringLiteral("Cannot connect to the X display; fullscreen windows are not detected"));
        return;
    }
    // Borrowed from m_x, whose shared ownership keeps it valid for this object's lifetime. It
    // stays null when connecting failed, and onScreenWindows tests for that.
    m_connection = m_x->get();
    m_root = m_x->root();
}

X11WindowListSource::~X11WindowListSource() = default;

quint32 X11WindowListSource::atom(const char* name)
{
    return m_x->x().atom(QByteArray(name));
}

QList<QByteArray> X11WindowListSource::atomNames(const QList<quint32>& atoms)
{
    QList<QByteArray> names;
    for (quint32 a : atoms)
        names.append(m_x->x().atomName(a).toLatin1());
    return names;
}

int X11WindowListSource::layerFor(const QList<QByteArray>& types, const QList<QByteArray>& states)
{
    // The type is tested before the state, so it wins: a dock that also carries
    // _NET_WM_STATE_BELOW still gets 25, and a desktop window marked above stays at -1.
    if (types.contains("_NET_WM_WINDOW_TYPE_DESKTOP"))
        return -1;
    for (const char* raised : {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                               "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_SPLASH",
                               "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_MENU",
                               "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                               "_NET_WM_WINDOW_TYPE_TOOLTIP"}) {
        if (types.contains(raised))
            return 25;
    }
    if (states.contains("_NET_WM_STATE_ABOVE"))
        return 3;
    if (states.contains("_NET_WM_STATE_BELOW"))
        return -1;
    return 0;
}

QList<OnScreenWindow> X11WindowListSource::onScreenWindows()
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return {};
    const quint32 clientList = atom("_NET_CLIENT_LIST_STACKING");
    const quint32 pidAtom = atom("_NET_WM_PID");
    const quint32 typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const quint32 stateAtom = atom("_NET_WM_STATE");
    const quint32 opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
    const quint32 frameExtentsAtom = atom("_NET_FRAME_EXTENTS");

    // The length is counted in 32-bit units, so this reads up to 4096 window ids.
    xcb_get_property_reply_t* listReply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    QList<quint32> clients = words(listReply);
    free(listReply);
    if (clients.isEmpty())
        return {};
    std::reverse(clients.begin(), clients.end()); // the stacking list is bottom to top

    // The cookies of one window's requests; each is exchanged for its reply in the second loop.
    struct Pending {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t pid, type, state, opacity, extents;
    };
    std::vector<Pending> pending;
    pending.reserve(size_t(clients.size()));
    for (quint32 window : clients) {
        // The initialisers must follow the member order of Pending. Braces also evaluate them left
        // to right, so the requests are sent in that order.
        pending.push_back(Pending{
            xcb_get_window_attributes(m_connection, window), xcb_get_geometry(m_connection, window),
            xcb_translate_coordinates(m_connection, window, m_root, 0, 0),
            xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(m_connection, 0, window, typeAtom, XCB_ATOM_ATOM, 0, 16),
            xcb_get_property(m_connection, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 32),
            xcb_get_property(m_connection, 0, window, opacityAtom, XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(m_connection, 0, window, frameExtentsAtom, XCB_ATOM_CARDINAL, 0, 4)});
    }

    QScreen* primary = QGuiApplication::primaryScreen();
    const double line = primary ? ScreenCoordinates::flipLine(primary->geometry()) : 0.0;
    QList<OnScreenWindow> windows;
    // Every reply is fetched even for a window that will be skipped, since an uncollected one
    // would stay queued in the connection. A window destroyed after the list was read gives null
    // replies here and is left out by the test below.
    for (const Pending& p : pending) {
        auto* attributes = xcb_get_window_attributes_reply(m_connection, p.attributes, nullptr);
        auto* geometry = xcb_get_geometry_reply(m_connection, p.geometry, nullptr);
        auto* origin = xcb_translate_coordinates_reply(m_connection, p.origin, nullptr);
        auto* pidReply = xcb_get_property_reply(m_connection, p.pid, nullptr);
        auto* typeReply = xcb_get_property_reply(m_connection, p.type, nullptr);
        auto* stateReply = xcb_get_property_reply(m_connection, p.state, nullptr);
        auto* opacityReply = xcb_get_property_reply(m_connection, p.opacity, nullptr);
        auto* extentsReply = xcb_get_property_reply(m_connection, p.extents, nullptr);

        const QList<QByteArray> states = atomNames(words(stateReply));
        // Viewable means that the window and all its ancestors are mapped. The hidden state is
        // tested as well because a manager may keep a minimised window mapped.
        const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry && origin
                           && !states.contains("_NET_WM_STATE_HIDDEN");
        if (shown) {
            OnScreenWindow window;
            const QList<quint32> pid = words(pidReply);
            window.ownerPID = pid.isEmpty() ? 0 : pid.first();
            // The frame the user sees: the client area plus the decorations the manager drew.
            const QList<quint32> extents = words(extentsReply); // left, right, top, bottom
            // Kept as doubles because subtracting an unsigned extent from a small or negative
            // origin would wrap. A client at (100, 130) of 800 x 600 with extents 1, 1, 30, 1
            // gives a frame from (99, 100) to (901, 731). Without exactly four values the client
            // area alone is used.
            const double left = extents.size() == 4 ? extents[0] : 0;
            const double right = extents.size() == 4 ? extents[1] : 0;
            const double top = extents.size() == 4 ? extents[2] : 0;
            const double bottom = extents.size() == 4 ? extents[3] : 0;
            const QPointF topLeft = X11PointerSource::logicalFromNative(QPointF(origin->dst_x - left, origin->dst_y - top));
            const QPointF bottomRight = X11PointerSource::logicalFromNative(
                QPointF(origin->dst_x + geometry->width + right, origin->dst_y + geometry->height + bottom));
            window.bounds = ScreenCoordinates::fromQt(QRectF(topLeft, bottomRight), line);
            window.layer = layerFor(atomNames(words(typeReply)), states);
            const QList<quint32> opacity = words(opacityReply);
            // The property spans the full 32-bit range: 0xffffffff gives 1.0 and 0x7fffffff about
            // 0.5. A window without it counts as opaque.
            window.alpha = opacity.isEmpty() ? 1.0 : double(opacity.first()) / 0xffffffffu;
            windows.append(window);
        }
        // xcb replies are allocated with malloc and belong to the caller. free accepts null, so
        // failed requests need no check.
        free(attributes);
        free(geometry);
        free(origin);
        free(pidReply);
        free(typeReply);
        free(stateReply);
        free(opacityReply);
        free(extentsReply);
    }
    return windows;
}
