#include "X11PrimarySelectionReader.h"

#include "X11Connection.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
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
        connection.internAtoms({"KALVOR_SELECTION", "INCR", "UTF8_STRING"});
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

X11PrimarySelectionReader::X11PrimarySelectionReader(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(5000);
}

X11PrimarySelectionReader::~X11PrimarySelectionReader()
{
    m_worker.waitForDone();
}

QFuture<SelectionReadResult> X11PrimarySelectionReader::readSelectedText(qsizetype maxBytes, int timeoutMs)
{
    return QtConcurrent::run(&m_worker, [display = m_displayName, maxBytes, timeoutMs] { return readPrimary(display, maxBytes, timeoutMs); });
}

SelectionReadResult X11PrimarySelectionReader::readPrimary(const QByteArray& displayName, qsizetype maxBytes, int timeoutMs)
{
    using Status = SelectionReadResult::Status;
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
    if (!connection)
        return SelectionReadResult{Status::Unavailable, {}, false};
    xcb_connection_t* c = connection->get();

    auto owner = owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr));
    if (!owner)
        return SelectionReadResult{Status::Unavailable, {}, false};
    if (owner->owner == XCB_WINDOW_NONE)
        return SelectionReadResult{Status::NoOwner, {}, false};

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);

    PrimaryRead read(*connection, window, clock, timeoutMs, maxBytes);
    const xcb_atom_t utf8 = connection->atom("UTF8_STRING");
    Transfer transfer = read.convert(utf8);
    bool isUtf8 = true;
    if (transfer.refused) {
        // Old owners speak only Latin-1 STRING.
        transfer = read.convert(XCB_ATOM_STRING);
        isUtf8 = false;
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    if (transfer.refused)
        return SelectionReadResult{Status::NotText, {}, false};
    if (!transfer.ok)
        return SelectionReadResult{Status::TimedOut, {}, false};
    if (isUtf8 && transfer.type != utf8 && transfer.type != XCB_ATOM_STRING)
        return SelectionReadResult{Status::NotText, {}, false};

    QString text;
    if (isUtf8 && transfer.type == utf8) {
        // A stateful decoder keeps an incomplete sequence at a cut back instead of inventing a
        // replacement character for it.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(transfer.bytes);
    } else {
        text = QString::fromLatin1(transfer.bytes);
    }
    return SelectionReadResult{Status::Text, text, transfer.truncated};
}
