#include "X11PrimarySelectionReader.h"

#include "X11Connection.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>

namespace {
template<typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Waits for the next event that `accept` takes, until the deadline. Events it does not take are
// dropped (this private connection sees only its own window's events).
template<typename Accept>
ReplyPtr<xcb_generic_event_t> waitForEvent(xcb_connection_t* c, const QElapsedTimer& clock, int timeoutMs, Accept accept)
{
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            auto event = owned(raw);
            if (accept(event.get()))
                return event;
        }
        if (xcb_connection_has_error(c))
            return owned<xcb_generic_event_t>(nullptr);
        const qint64 remaining = timeoutMs - clock.elapsed();
        if (remaining <= 0)
            return owned<xcb_generic_event_t>(nullptr);
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(remaining));
    }
}

// Whether the server's X-Resource extension tells client process ids (version 1.2 on). Asked
// once per connection: a server's answer cannot change while it runs.
bool serverTellsClientPids(xcb_connection_t* c, std::optional<bool>& known)
{
    if (known)
        return *known;
    known = false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_res_id);
    if (!extension || !extension->present)
        return false;
    auto version = owned(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
    known = version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
    return *known;
}

// The process of the client that created `window`, as the X-Resource extension reports it; 0
// when the server cannot tell (no extension, a remote client, the window is gone).
qint64 clientPid(xcb_connection_t* c, uint32_t window, std::optional<bool>& tellsPids)
{
    if (!serverTellsClientPids(c, tellsPids))
        return 0;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto reply = owned(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!reply)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1)
            return qint64(xcb_res_client_id_value_value(it.data)[0]);
    }
    return 0;
}

// Whether the selection's owner window belongs to the source application: the same X client as
// its window (every resource of a client shares the client's resource base), else the same
// process. Unknown on either side never matches.
bool ownedBySource(xcb_connection_t* c, xcb_window_t owner, const SelectionSource& source, std::optional<bool>& tellsPids)
{
    const uint32_t mask = xcb_get_setup(c)->resource_id_mask;
    if (source.windowId != 0 && (owner & ~mask) == (uint32_t(source.windowId) & ~mask))
        return true;
    const qint64 sourcePid =
        source.pid > 0 ? source.pid : (source.windowId != 0 ? clientPid(c, uint32_t(source.windowId), tellsPids) : 0);
    if (sourcePid <= 0)
        return false;
    return clientPid(c, owner, tellsPids) == sourcePid;
}

struct Transfer {
    bool ok = false;
    bool refused = false;
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
    bool truncated = false;
};

class PrimaryRead {
public:
    PrimaryRead(X11Connection& connection, xcb_window_t window, const QElapsedTimer& clock, int timeoutMs, qsizetype maxBytes)
        : c(connection.get())
        , window(window)
        , clock(clock)
        , timeoutMs(timeoutMs)
        , maxBytes(maxBytes)
    {
        // Interned once per connection (the connection keeps them).
        property = connection.atom("KALVOR_SELECTION");
        incr = connection.atom("INCR");
    }

    // Asks the owner to convert PRIMARY to `target` into our property and collects the bytes.
    Transfer convert(xcb_atom_t target)
    {
        Transfer transfer;
        xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        auto event = waitForEvent(c, clock, timeoutMs, [&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            return notify->requestor == window && notify->selection == XCB_ATOM_PRIMARY;
        });
        if (!event)
            return transfer;
        auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
        if (notify->property == XCB_ATOM_NONE) {
            transfer.refused = true;
            return transfer;
        }
        auto reply = readProperty(false);
        if (!reply)
            return transfer;
        transfer.type = reply->type;
        if (reply->type == incr) {
            readIncremental(transfer);
            return transfer;
        }
        append(transfer, reply.get());
        transfer.truncated = transfer.truncated || reply->bytes_after > 0;
        xcb_delete_property(c, window, property);
        xcb_flush(c);
        transfer.ok = true;
        return transfer;
    }

private:
    ReplyPtr<xcb_get_property_reply_t> readProperty(bool deleteAfter)
    {
        const qsizetype room = std::max<qsizetype>(maxBytes, 4);
        const uint32_t longs = uint32_t(std::min<qsizetype>((room + 3) / 4, 0x3fffffff));
        return owned(xcb_get_property_reply(c, xcb_get_property(c, deleteAfter, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr));
    }

    void append(Transfer& transfer, xcb_get_property_reply_t* reply)
    {
        const int length = xcb_get_property_value_length(reply);
        const qsizetype room = maxBytes - transfer.bytes.size();
        if (length > room)
            transfer.truncated = true;
        transfer.bytes.append(static_cast<const char*>(xcb_get_property_value(reply)), std::max<qsizetype>(0, std::min<qsizetype>(length, room)));
    }

    // ICCCM incremental transfer: deleting the property asks for the next chunk; an empty chunk
    // ends it. Past the byte limit the rest is let through without being fetched (only the
    // property's size is asked for), so the owner finishes the transfer normally instead of
    // waiting on us; the deadline still bounds it.
    void readIncremental(Transfer& transfer)
    {
        xcb_delete_property(c, window, property);
        xcb_flush(c);
        bool full = false;
        for (;;) {
            auto event = waitForEvent(c, clock, timeoutMs, [&](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return notify->window == window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event) {
                // Out of time: keep what arrived when there is some.
                transfer.ok = !transfer.bytes.isEmpty();
                transfer.truncated = true;
                return;
            }
            if (full) {
                auto size = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
                xcb_delete_property(c, window, property);
                xcb_flush(c);
                if (!size || size->bytes_after == 0) {
                    transfer.ok = true;
                    return;
                }
                continue;
            }
            auto reply = readProperty(true);
            xcb_flush(c);
            if (!reply)
                return;
            if (transfer.type == incr)
                transfer.type = reply->type;
            if (xcb_get_property_value_length(reply.get()) == 0) {
                transfer.ok = true;
                return;
            }
            append(transfer, reply.get());
            if (transfer.truncated || reply->bytes_after > 0) {
                transfer.truncated = true;
                full = true;
                if (reply->bytes_after > 0) {
                    // Not all of this chunk was read, so it was not deleted by the read.
                    xcb_delete_property(c, window, property);
                    xcb_flush(c);
                }
            }
        }
    }

    xcb_connection_t* c;
    xcb_window_t window;
    const QElapsedTimer& clock;
    int timeoutMs;
    qsizetype maxBytes;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
};
}

// What a read needs of the X server, made once and kept for the next read: the connection, the
// requestor window, the atoms and the server's X-Resource answer. A read that did not end
// cleanly (a timeout, an error) drops it, so a late reply can never be taken for the next
// read's.
struct X11PrimarySelectionReader::Session {
    std::unique_ptr<X11Connection> connection;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;
    std::optional<bool> tellsPids;

    static std::unique_ptr<Session> open(const QByteArray& displayName)
    {
        auto session = std::make_unique<Session>();
        session->connection = X11Connection::open(displayName);
        if (!session->connection)
            return nullptr;
        X11Connection& connection = *session->connection;
        xcb_connection_t* c = connection.get();
        connection.internAtoms({"KALVOR_SELECTION", "INCR", "UTF8_STRING"});
        session->utf8 = connection.atom("UTF8_STRING");
        session->window = xcb_generate_id(c);
        const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, session->window, connection.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
        xcb_flush(c);
        return session;
    }
};

X11PrimarySelectionReader::X11PrimarySelectionReader(QByteArray displayName)
    : m_displayName(std::move(displayName))
    , m_session(std::make_shared<SessionSlot>())
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(5000);
}

X11PrimarySelectionReader::~X11PrimarySelectionReader()
{
    m_worker.waitForDone();
}

QFuture<SelectionReadResult> X11PrimarySelectionReader::readSelectedText(qsizetype maxBytes, int timeoutMs,
                                                                         const std::optional<SelectionSource>& source)
{
    // One worker thread: the reads, and so the kept session, are never used at once.
    return QtConcurrent::run(&m_worker, [display = m_displayName, slot = m_session, maxBytes, timeoutMs, source] {
        if (!slot->session || slot->session->connection->hasError())
            slot->session = Session::open(display);
        if (!slot->session)
            return SelectionReadResult{SelectionReadResult::Status::Unavailable, {}, false};
        bool clean = false;
        const SelectionReadResult result = read(*slot->session, maxBytes, timeoutMs, source, clean);
        if (!clean)
            slot->session.reset();
        return result;
    });
}

SelectionReadResult X11PrimarySelectionReader::readPrimary(const QByteArray& displayName, qsizetype maxBytes, int timeoutMs,
                                                           const std::optional<SelectionSource>& source)
{
    const std::unique_ptr<Session> session = Session::open(displayName);
    if (!session)
        return SelectionReadResult{SelectionReadResult::Status::Unavailable, {}, false};
    bool clean = false;
    return read(*session, maxBytes, timeoutMs, source, clean);
}

SelectionReadResult X11PrimarySelectionReader::read(Session& session, qsizetype maxBytes, int timeoutMs,
                                                    const std::optional<SelectionSource>& source, bool& clean)
{
    using Status = SelectionReadResult::Status;
    QElapsedTimer clock;
    clock.start();
    clean = false;
    X11Connection& connection = *session.connection;
    xcb_connection_t* c = connection.get();
    // What the last read left queued (the notices of its own property changes) is not this read's.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c))
        std::free(stale);

    auto owner = owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr));
    if (!owner)
        return SelectionReadResult{Status::Unavailable, {}, false};
    clean = true;
    if (owner->owner == XCB_WINDOW_NONE)
        return SelectionReadResult{Status::NoOwner, {}, false};
    // Text another application selected earlier is not the source application's selection.
    if (source && !ownedBySource(c, owner->owner, *source, session.tellsPids))
        return SelectionReadResult{Status::NoOwner, {}, false};

    PrimaryRead read(connection, session.window, clock, timeoutMs, maxBytes);
    clean = false;
    Transfer transfer = read.convert(session.utf8);
    bool isUtf8 = true;
    if (transfer.refused) {
        // Old owners speak only Latin-1 STRING.
        transfer = read.convert(XCB_ATOM_STRING);
        isUtf8 = false;
    }
    if (transfer.refused)
        return SelectionReadResult{Status::NotText, {}, false};
    if (!transfer.ok)
        return SelectionReadResult{Status::TimedOut, {}, false};
    // Whole: the owner answered and its last chunk was taken (a transfer cut at the byte limit
    // or by the deadline leaves its owner talking, so that session is not kept).
    clean = !transfer.truncated && !connection.hasError();
    if (isUtf8 && transfer.type != session.utf8 && transfer.type != XCB_ATOM_STRING)
        return SelectionReadResult{Status::NotText, {}, false};

    QString text;
    if (isUtf8 && transfer.type == session.utf8) {
        // A stateful decoder keeps an incomplete sequence at a cut back instead of inventing a
        // replacement character for it.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(transfer.bytes);
    } else {
        text = QString::fromLatin1(transfer.bytes);
    }
    return SelectionReadResult{Status::Text, text, transfer.truncated};
}
