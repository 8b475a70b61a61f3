/*
 * Keeps track of the active window on an X11 display and can ask the window manager to activate a
 * given window. A socket notifier wakes drain(), which reads queued events and, when the root
 * window's active-window property has changed, starts a lookup. The lookup has two stages: the
 * window id first, then that window's process id and class together. Replies are polled, so
 * drain() does not wait for the server, and a window is published once both details have been
 * answered.
 */
#include "X11ActiveWindowTracker.h"

#include "X11Connection.h"
#include "utilities/Logger.h"
#include "utilities/PropertyAssign.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {
const Logger& logger()
{
    static const Logger logger("X11ActiveWindowTracker");
    return logger;
}

// Source indication 2: the request is made on the user's behalf (as a task switcher would), which
// window managers honour without applying focus-stealing prevention.
constexpr uint32_t sourceIndicationUserAction = 2;
} // namespace

X11ActiveWindowTracker::X11ActiveWindowTracker(const QByteArray& displayName, QObject* parent)
    : ActiveWindowTracker(parent)
{
    connectToDisplay(displayName);
}

// The notifier is deleted by hand because QObject deletes children only after this class's members
// are gone; this way it stops watching the socket before m_x is destroyed.
X11ActiveWindowTracker::~X11ActiveWindowTracker()
{
    delete m_notifier;
}

void X11ActiveWindowTracker::connectToDisplay(const QByteArray& displayName)
{
    m_x = X11Connection::open(displayName);
    if (!m_x) {
        logger().warning(QStringLiteral("Cannot connect to the X display; focus cannot be handed back"));
        return;
    }
    m_connection = m_x->get();
    m_root = m_x->root();
    m_x->internAtoms({"_NET_ACTIVE_WINDOW", "_NET_WM_PID"});
    m_activeAtom = m_x->atom("_NET_ACTIVE_WINDOW");
    m_pidAtom = m_x->atom("_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Selected before the first lookup, so a change that happens while the lookup is under way
    // still arrives as an event.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11ActiveWindowTracker::drain);
    // Events report only changes, so the window already active at start-up has to be asked for.
    requestActiveWindow();
    xcb_flush(m_connection);
}

// Starts a new lookup and abandons the one in progress. The request is only queued here; the
// callers flush it.
void X11ActiveWindowTracker::requestActiveWindow()
{
    // Answers still on their way describe a window that is no longer the active one.
    for (unsigned int request : {m_activeRequest, m_pidRequest, m_classRequest}) {
        if (request)
            xcb_discard_reply(m_connection, request);
    }
    m_pendingWindow = 0;
    m_activeRequest = xcb_get_property(m_connection, 0, m_root, m_activeAtom, XCB_ATOM_WINDOW, 0, 1).sequence;
    m_pidRequest = 0;
    m_classRequest = 0;
}

void X11ActiveWindowTracker::drain()
{
    if (!m_connection)
        return;
    if (xcb_connection_has_error(m_connection)) {
        logger().warning(QStringLiteral("Lost the X display connection"));
        // An xcb connection error is permanent, and a closed socket stays readable, so an enabled
        // notifier would fire endlessly.
        m_notifier->setEnabled(false);
        publish(std::nullopt);
        return;
    }
    bool activeChanged = false;
    // Empties the whole queue first, so several focus changes in one batch cost a single lookup.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The mask removes the top bit, which marks events sent by another client.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == m_root && notify->atom == m_activeAtom)
                activeChanged = true;
        }
        free(event);
    }
    if (activeChanged)
        requestActiveWindow();
    // Runs even without a property event, since replies arrive on the same socket.
    collectReplies();
    xcb_flush(m_connection);
}

void X11ActiveWindowTracker::collectReplies()
{
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // A nonzero result means the request is finished, possibly with an error and a null reply; the
    // request is cleared in both cases.
    if (m_activeRequest && xcb_poll_for_reply(m_connection, m_activeRequest, &reply, &error)) {
        m_activeRequest = 0;
        auto* property = static_cast<xcb_get_property_reply_t*>(reply);
        quint64 window = 0;
        if (property && property->format == 32 && xcb_get_property_value_length(property) >= 4)
            window = *static_cast<const uint32_t*>(xcb_get_property_value(property));
        free(reply);
        free(error);
        reply = nullptr;
        error = nullptr;
        if (window == 0) {
            publish(std::nullopt);
        } else {
            m_pendingWindow = window;
            m_pendingPid.reset();
            m_pendingClass.reset();
            m_pidRequest = xcb_get_property(m_connection, 0, xcb_window_t(window), m_pidAtom, XCB_ATOM_CARDINAL, 0, 1).sequence;
            m_classRequest =
                xcb_get_property(m_connection, 0, xcb_window_t(window), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64).sequence;
            xcb_flush(m_connection);
        }
    }
    if (m_pidRequest && xcb_poll_for_reply(m_connection, m_pidRequest, &reply, &error)) {
        m_pidRequest = 0;
        auto* property = static_cast<xcb_get_property_reply_t*>(reply);
        qint64 pid = 0;
        if (property && property->format == 32 && xcb_get_property_value_length(property) >= 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(property));
        // Set even when the window has vanished or states no process id: 0 then means unknown, and
        // publishing is not held up.
        m_pendingPid = pid;
        free(reply);
        free(error);
        reply = nullptr;
        error = nullptr;
    }
    if (m_classRequest && xcb_poll_for_reply(m_connection, m_classRequest, &reply, &error)) {
        m_classRequest = 0;
        auto* property = static_cast<xcb_get_property_reply_t*>(reply);
        QString windowClass;
        if (property && property->format == 8) {
            // WM_CLASS is "instance\0class\0".
            const QByteArray value(static_cast<const char*>(xcb_get_property_value(property)),
                                   xcb_get_property_value_length(property));
            // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty part, so the class is
            // part 1; a value without a separator is used whole.
            const QList<QByteArray> parts = value.split('\0');
            windowClass = QString::fromUtf8(parts.size() > 1 ? parts.at(1) : parts.value(0));
        }
        m_pendingClass = windowClass;
        free(reply);
        free(error);
    }
    if (m_pendingWindow && m_pendingPid && m_pendingClass && !m_pidRequest && !m_classRequest) {
        publish(ActiveWindow{m_pendingWindow, *m_pendingPid, *m_pendingClass});
        // The process id and class stay filled, so clearing the window is what prevents publishing
        // it again on the next wake.
        m_pendingWindow = 0;
    }
}

void X11ActiveWindowTracker::publish(const std::optional<ActiveWindow>& window)
{
    assignProperty(this, m_active, window, &X11ActiveWindowTracker::activeWindowChanged);
}

bool X11ActiveWindowTracker::isOwn(const ActiveWindow& window) const
{
    return window.pid != 0 && window.pid == QCoreApplication::applicationPid();
}

bool X11ActiveWindowTracker::isRunning(const ActiveWindow& window) const
{
    // An unknown process counts as running. The check also keeps 0 and negative values from
    // kill(), which would take them as process groups.
    if (window.pid <= 0)
        return true;
    // Signal 0 delivers nothing and only tests existence; EPERM means the process exists but
    // belongs to another user.
    return ::kill(pid_t(window.pid), 0) == 0 || errno == EPERM;
}

// True means the request was sent, not that the window manager has acted on it.
bool X11ActiveWindowTracker::activate(const ActiveWindow& window)
{
    if (!m_connection || xcb_connection_has_error(m_connection) || window.windowId == 0)
        return false;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.windowId);
    message.type = m_activeAtom;
    message.data.data32[0] = sourceIndicationUserAction;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = 0;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
    return true;
}
