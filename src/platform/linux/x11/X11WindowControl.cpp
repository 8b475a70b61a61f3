/*
 * Turns calls on a QWindow into EWMH client messages that ask the window manager to act. Desktop,
 * keep-above and activation requests all go through sendRootMessage, while restacking is left to
 * Qt's own raise. A true result means that a message was sent or that none was needed, not that
 * the manager has complied. Without a toolkit connection only the Qt calls for raising and
 * activating still run.
 */
#include "X11WindowControl.h"

#include "X11Connection.h"
#include "utilities/Logger.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {
Logger& log()
{
    static Logger logger("X11WindowControl");
    return logger;
}

// The newest user time Qt's X connection has seen (a key or button press on one of our windows).
uint32_t newestUserTime()
{
    // Qt hands this resource out as a number carried in a pointer, so it is cast back and cut to
    // the 32 bits of an X timestamp, never dereferenced.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return XCB_CURRENT_TIME;
    return uint32_t(reinterpret_cast<quintptr>(native->nativeResourceForIntegration(QByteArrayLiteral("appusertime"))));
}

// EWMH source indication: 2 marks a request from a pager or similar tool acting for the user, 1
// one from an ordinary application, which a manager may treat more strictly.
constexpr uint32_t sourcePager = 2;
constexpr uint32_t sourceApplication = 1;
} // namespace

X11WindowControl::X11WindowControl()
    : m_connection(X11Connection::borrowToolkitConnection())
{
}

X11WindowControl::~X11WindowControl() = default;

bool X11WindowControl::sendRootMessage(uint32_t window, const char* type, const uint32_t (&data)[5])
{
    if (!m_connection || !window)
        return false;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_connection->atom(type);
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    // The window manager holds substructure redirect on the root window, so this mask is what
    // makes the message reach it.
    xcb_send_event(m_connection->get(), 0, m_connection->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    m_connection->flush();
    return true;
}

bool X11WindowControl::moveToCurrentDesktop(QWindow& window)
{
    if (!m_connection)
        return false;
    const auto current = m_connection->cardinal(m_connection->root(), m_connection->atom("_NET_CURRENT_DESKTOP"));
    if (!current) {
        log().info(QStringLiteral("The window manager names no current desktop; the window stays where it is"));
        return false;
    }
    const uint32_t id = uint32_t(window.winId());
    const auto desktop = m_connection->cardinal(id, m_connection->atom("_NET_WM_DESKTOP"));
    // 0xFFFFFFFF is the EWMH value for a window on all desktops. With current desktop 2, a window
    // on 2 or on all returns here; one on 0, or with no desktop set, gets the message.
    if (desktop && (*desktop == *current || *desktop == 0xFFFFFFFFu))
        return true;
    return sendRootMessage(id, "_NET_WM_DESKTOP", {*current, sourcePager, 0, 0, 0});
}

bool X11WindowControl::setKeepAbove(QWindow& window, bool above)
{
    if (!m_connection)
        return false;
    const uint32_t add = 1;
    const uint32_t remove = 0;
    return sendRootMessage(uint32_t(window.winId()), "_NET_WM_STATE",
                           {above ? add : remove, m_connection->atom("_NET_WM_STATE_ABOVE"), 0, sourcePager, 0});
}

void X11WindowControl::raise(QWindow& window)
{
    window.raise();
}

bool X11WindowControl::activate(QWindow& window)
{
    window.raise();
    // The false tells the caller that no activation message went out, although Qt was still asked.
    if (!m_connection) {
        window.requestActivate();
        return false;
    }
    return sendRootMessage(uint32_t(window.winId()), "_NET_ACTIVE_WINDOW", {sourceApplication, newestUserTime(), 0, 0, 0});
}
