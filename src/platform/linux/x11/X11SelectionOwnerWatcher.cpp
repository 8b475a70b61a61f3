/*
 * Turns the X server's XFixes notices about selection owners into a Qt signal. The constructor
 * opens a private connection, subscribes to each named selection and hangs a socket notifier on
 * the connection's descriptor. When the socket becomes readable, the queued events are drained and
 * matched by atom to the names given at the start. If setup stops early, the object stays valid
 * but silent, and owner queries return 0.
 */
#include "X11SelectionOwnerWatcher.h"

#include "X11Connection.h"
#include "utilities/Logger.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace {
const Logger& logger()
{
    static const Logger logger("X11SelectionOwnerWatcher");
    return logger;
}
} // namespace

X11SelectionOwnerWatcher::X11SelectionOwnerWatcher(const QList<QByteArray>& selections, const QByteArray& displayName, QObject* parent)
    : QObject(parent)
{
    m_connection = X11Connection::open(displayName);
    if (!m_connection) {
        logger().warning(QStringLiteral("Cannot connect to the X display; selection changes are not announced"));
        return;
    }
    xcb_connection_t* c = m_connection->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!extension || !extension->present) {
        logger().warning(QStringLiteral("The X server has no XFixes extension; selection changes are not announced"));
        return;
    }
    // The version must be negotiated before any other XFixes request.
    free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    // Extension event numbers are assigned by the server at run time, so the base is kept for
    // drain() to compare with.
    m_firstEvent = extension->first_event;
    m_connection->internAtoms(selections);
    // Any window of ours will do as the listener; the root always exists.
    const uint32_t mask = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;
    for (const QByteArray& name : selections) {
        const uint32_t atom = m_connection->atom(name);
        // A name without an atom is left out, so it is neither announced nor found by
        // currentOwner().
        if (atom == XCB_ATOM_NONE)
            continue;
        m_selections.append({atom, name});
        xcb_xfixes_select_selection_input(c, m_connection->root(), atom, mask);
    }
    // xcb buffers requests, so without this the selections above could sit unsent and no notice
    // would come.
    m_connection->flush();
    m_notifier = new QSocketNotifier(m_connection->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11SelectionOwnerWatcher::drain);
    m_watching = !m_selections.isEmpty();
}

X11SelectionOwnerWatcher::~X11SelectionOwnerWatcher()
{
    // Members are destroyed before QObject deletes its children, so leaving the notifier to its
    // parent would let it outlive the connection whose descriptor it watches.
    delete m_notifier;
}

// Makes a blocking round trip. A selection that was not passed to the constructor, a failed
// connection and a missing reply also give 0, so 0 does not prove that the selection is unowned.
quint32 X11SelectionOwnerWatcher::currentOwner(const QByteArray& selection) const
{
    if (!m_connection || m_connection->hasError())
        return 0;
    xcb_atom_t atom = XCB_ATOM_NONE;
    for (const auto& [known, name] : m_selections) {
        if (name == selection)
            atom = known;
    }
    if (atom == XCB_ATOM_NONE)
        return 0;
    xcb_connection_t* c = m_connection->get();
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    const quint32 owner = reply ? reply->owner : 0;
    free(reply);
    return owner;
}

void X11SelectionOwnerWatcher::drain()
{
    // A closed socket keeps reporting itself readable, so the notifier is switched off or it would
    // fire on every turn of the event loop.
    if (m_connection->hasError()) {
        logger().warning(QStringLiteral("Lost the X display connection; selection changes are no longer announced"));
        m_notifier->setEnabled(false);
        m_watching = false;
        return;
    }
    // One activation may stand for several events, so the queue is read until it is empty.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        // The event type is the server's base plus the XFixes offset: with a base of 87 and offset
        // 0, type 87 matches. The mask drops the bit that marks events sent by other clients.
        if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
            for (const auto& [atom, name] : std::as_const(m_selections)) {
                if (atom == notify->selection) {
                    emit ownerChanged(name, notify->owner, notify->selection_timestamp);
                    break;
                }
            }
        }
        // Freed only after the signal, because notify points into the same memory. Events of other
        // types are released here too.
        free(event);
    }
}
