#include "X11SelectionReader.h"

#include "X11Connection.h"

#include "platform/PasteboardTypes.h"
#include "utilities/Logger.h"

#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QStringList>

#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace {
const Logger& log()
{
    static const Logger logger("X11Pasteboard");
    return logger;
}

enum class Outcome { Read,
                     Refused,
                     TimedOut,
                     Oversized,
                     Cancelled };

struct Transfer {
    Outcome outcome = Outcome::Refused;
    QByteArray data;
};

// The owner for the log: its window and, where the window says, its process and class.
QString describeOwner(X11Connection& x, xcb_window_t owner)
{
    QString text = QStringLiteral("window 0x%1").arg(owner, 0, 16);
    if (const std::optional<uint32_t> pid = x.cardinal(owner, x.atom("_NET_WM_PID")))
        text += QStringLiteral(", pid %1").arg(*pid);
    if (const std::optional<QByteArray> wmClass = x.property(owner, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256)) {
        const QList<QByteArray> parts = wmClass->split('\0');
        if (!parts.isEmpty() && !parts.first().isEmpty())
            text += QStringLiteral(", ") + QString::fromLatin1(parts.first());
    }
    return text;
}

// Protocol targets and legacy text aliases are never stored as types.
bool isLegacyText(const QString& name)
{
    return name == QLatin1String("UTF8_STRING") || name == QLatin1String("STRING") || name == QLatin1String("TEXT")
           || name == QLatin1String("COMPOUND_TEXT");
}
}

struct X11SelectionReader::Connection {
    std::unique_ptr<X11Connection> x;
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0, targets = 0, incr = 0;
    QList<xcb_atom_t> properties; // one fresh property per request of a read

    xcb_atom_t atom(const QByteArray& name) { return x->atom(name); }
    // Target names come from whichever application owns the clipboard: only recent ones are kept.
    QString name(xcb_atom_t atom) { return x->atomName(atom); }

    xcb_atom_t property(int index)
    {
        while (properties.size() <= index)
            properties.append(atom("_KALVOR_SELECTION_" + QByteArray::number(properties.size())));
        return properties.at(index);
    }

    // Waits for an event matching `accept` until `deadline`; other events are dropped (this
    // connection only ever selects events on its own window).
    template<typename Accept>
    xcb_generic_event_t* waitFor(const QDeadlineTimer& deadline, Accept accept)
    {
        while (true) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
                if (accept(event))
                    return event;
                free(event);
            }
            if (xcb_connection_has_error(xcb))
                return nullptr;
            const qint64 remaining = deadline.remainingTime();
            if (remaining == 0)
                return nullptr;
            pollfd descriptor{xcb_get_file_descriptor(xcb), POLLIN, 0};
            ::poll(&descriptor, 1, int(std::min<qint64>(remaining < 0 ? 1000 : remaining, 1000)));
        }
    }

    // One conversion of the CLIPBOARD selection into `target`.
    Transfer convert(xcb_atom_t target, xcb_atom_t property, qint64 cap, int answerTimeoutMs, const QDeadlineTimer& readDeadline)
    {
        const auto answerDeadline = [&] {
            QDeadlineTimer answer(answerTimeoutMs);
            return answer.deadline() < readDeadline.deadline() ? answer : readDeadline;
        };
        xcb_delete_property(xcb, window, property);
        xcb_convert_selection(xcb, window, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(xcb);
        xcb_generic_event_t* event = waitFor(answerDeadline(), [&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            return notify->requestor == window && notify->selection == clipboard && notify->target == target;
        });
        if (!event)
            return {Outcome::TimedOut, {}};
        // An owner that answers after all must find nothing of ours waiting on it.
        const xcb_atom_t answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
        free(event);
        if (answered == XCB_ATOM_NONE)
            return {Outcome::Refused, {}};

        // Size first, without taking the data.
        auto header = xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
        if (!header)
            return {Outcome::Refused, {}};
        const xcb_atom_t type = header->type;
        const qint64 size = qint64(xcb_get_property_value_length(header)) + qint64(header->bytes_after);
        quint32 incrLowerBound = 0;
        if (type == incr && xcb_get_property_value_length(header) >= 4)
            memcpy(&incrLowerBound, xcb_get_property_value(header), 4);
        free(header);

        // The ICCCM way to end a transfer early: delete the property and read no further. An
        // owner in the middle of an incremental transfer is then free to serve the next reader.
        const auto abandon = [&](Outcome outcome) {
            xcb_delete_property(xcb, window, property);
            xcb_flush(xcb);
            return Transfer{outcome, {}};
        };

        if (type != incr) {
            if (size > cap)
                return abandon(Outcome::Oversized);
            auto reply = xcb_get_property_reply(
                xcb, xcb_get_property(xcb, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((size + 3) / 4)), nullptr);
            Transfer transfer{Outcome::Read, {}};
            if (reply)
                transfer.data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
            else
                transfer.outcome = Outcome::Refused;
            free(reply);
            return transfer;
        }

        // Waits for the owner's next chunk of an incremental transfer (null: no answer in time).
        const auto waitForNewChunk = [&] {
            return waitFor(answerDeadline(), [&](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return notify->window == window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
        };

        // An incremental transfer we do not want is ended so that the owner is free at once: each
        // chunk's property is deleted unread, as a reader that took it would, until the owner
        // writes its closing empty chunk (or stops answering, or the read's time is up). Owners
        // such as xclip serve nobody else until their transfer has ended.
        // `chunkWaiting`: the property still holds a chunk (or the INCR announcement) not yet let go.
        const auto endIncremental = [&](Outcome outcome, bool chunkWaiting) {
            if (chunkWaiting)
                xcb_delete_property(xcb, window, property);
            xcb_flush(xcb);
            while (true) {
                xcb_generic_event_t* chunkEvent = waitForNewChunk();
                if (!chunkEvent)
                    break;
                free(chunkEvent);
                // Asking for no bytes deletes the property only when it is the empty closing chunk.
                auto reply = xcb_get_property_reply(xcb, xcb_get_property(xcb, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                                    nullptr);
                const bool closing = !reply || reply->bytes_after == 0;
                free(reply);
                if (closing)
                    break;
                xcb_delete_property(xcb, window, property);
                xcb_flush(xcb);
            }
            xcb_flush(xcb);
            return Transfer{outcome, {}};
        };

        // Incremental transfer: the owner writes chunks as we delete them. Its announced size is a
        // lower bound, so a cap can refuse it before a single chunk is kept.
        if (qint64(incrLowerBound) > cap)
            return endIncremental(Outcome::Oversized, true);
        Transfer transfer{Outcome::Read, {}};
        xcb_delete_property(xcb, window, property);
        xcb_flush(xcb);
        while (true) {
            xcb_generic_event_t* chunkEvent = waitForNewChunk();
            if (!chunkEvent)
                return abandon(Outcome::TimedOut);
            free(chunkEvent);
            auto reply = xcb_get_property_reply(
                xcb, xcb_get_property(xcb, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((cap + 3) / 4 + 1)), nullptr);
            if (!reply)
                return abandon(Outcome::Refused);
            const int length = xcb_get_property_value_length(reply);
            const bool more = reply->bytes_after > 0;
            if (length > 0)
                transfer.data.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
            free(reply);
            xcb_flush(xcb);
            if (more) {
                // The rest of this chunk is still there: let go of it and of what follows.
                transfer.data.clear();
                return endIncremental(Outcome::Oversized, true);
            }
            if (transfer.data.size() > cap) {
                // This chunk went with the read; the owner is writing the next one.
                transfer.data.clear();
                return endIncremental(Outcome::Oversized, false);
            }
            if (length == 0)
                return transfer;
        }
    }
};

X11SelectionReader::X11SelectionReader(QString displayName)
    : m_displayName(std::move(displayName))
{
}

X11SelectionReader::~X11SelectionReader() = default;

PasteboardContents X11SelectionReader::read(const PasteboardReadLimits& limits, const std::function<bool()>& cancelled)
{
    PasteboardContents contents;
    if (!m_connection || m_connection->x->hasError()) {
        m_connection.reset();
        auto connection = std::make_unique<Connection>();
        connection->x = X11Connection::open(m_displayName.toLocal8Bit());
        if (!connection->x) {
            log().warning(QStringLiteral("Cannot connect to the X display to read the clipboard"));
            return contents;
        }
        connection->xcb = connection->x->get();
        connection->root = connection->x->root();
        connection->x->internAtoms({"CLIPBOARD", "TARGETS", "INCR"});
        connection->clipboard = connection->atom("CLIPBOARD");
        connection->targets = connection->atom("TARGETS");
        connection->incr = connection->atom("INCR");
        m_connection = std::move(connection);
    }
    Connection& x = *m_connection;

    auto ownerReply = xcb_get_selection_owner_reply(x.xcb, xcb_get_selection_owner(x.xcb, x.clipboard), nullptr);
    const xcb_window_t owner = ownerReply ? ownerReply->owner : xcb_window_t(XCB_WINDOW_NONE);
    free(ownerReply);
    if (owner == XCB_WINDOW_NONE)
        return contents;
    contents.owner = describeOwner(*x.x, owner);

    // A fresh window per read: a transfer abandoned by an earlier read can never write into this one.
    x.window = xcb_generate_id(x.xcb);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.xcb, XCB_COPY_FROM_PARENT, x.window, x.root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const QDeadlineTimer deadline(limits.readDeadlineMs);
    int propertyIndex = 0;

    const Transfer targetList = x.convert(x.targets, x.property(propertyIndex++), 64 * 1024, limits.answerTimeoutMs, deadline);
    if (targetList.outcome != Outcome::Read) {
        contents.ownerDidNotAnswer = targetList.outcome == Outcome::TimedOut;
        xcb_destroy_window(x.xcb, x.window);
        xcb_flush(x.xcb);
        return contents;
    }
    QList<xcb_atom_t> offered;
    for (int offset = 0; offset + 4 <= targetList.data.size(); offset += 4) {
        xcb_atom_t atom;
        memcpy(&atom, targetList.data.constData() + offset, 4);
        if (!offered.contains(atom))
            offered.append(atom);
    }

    // Which targets to read, under which identifier.
    struct Wanted {
        xcb_atom_t atom;
        QString identifier;
        bool latin1 = false;
    };
    QList<Wanted> wanted;
    QStringList types;
    bool hasMimeText = false, concealed = false;
    xcb_atom_t utf8Target = XCB_ATOM_NONE, stringTarget = XCB_ATOM_NONE, passwordHint = XCB_ATOM_NONE;
    for (xcb_atom_t atom : std::as_const(offered)) {
        const QString name = x.name(atom);
        if (name == QLatin1String("UTF8_STRING"))
            utf8Target = atom;
        else if (name == QLatin1String("STRING"))
            stringTarget = atom;
        if (isLegacyText(name) || !PasteboardTypes::isContentTarget(name))
            continue;
        const QString identifier = PasteboardTypes::identifierForMime(name);
        if (identifier == QLatin1String(PasteboardTypes::passwordManagerHintMime)) {
            passwordHint = atom;
            continue;
        }
        if (identifier == QLatin1String(PasteboardTypes::concealedMarker) || identifier == QLatin1String(PasteboardTypes::transientMarker)
            || identifier == QLatin1String(PasteboardTypes::autoGeneratedMarker))
            concealed = true;
        if (types.contains(identifier))
            continue;
        hasMimeText = hasMimeText || identifier == QLatin1String(PasteboardTypes::utf8PlainText)
                      || identifier == QLatin1String(PasteboardTypes::plainText);
        types.append(identifier);
        wanted.append({atom, identifier});
    }
    if (!hasMimeText && (utf8Target != XCB_ATOM_NONE || stringTarget != XCB_ATOM_NONE)) {
        // Text offered only under the legacy X11 names (xclip, older toolkits).
        const QString identifier = QString::fromLatin1(PasteboardTypes::utf8PlainText);
        types.prepend(identifier);
        wanted.prepend({utf8Target != XCB_ATOM_NONE ? utf8Target : stringTarget, identifier, utf8Target == XCB_ATOM_NONE});
    }

    if (passwordHint != XCB_ATOM_NONE && !concealed) {
        const Transfer hint = x.convert(passwordHint, x.property(propertyIndex++), 64, limits.answerTimeoutMs, deadline);
        if (hint.outcome != Outcome::Read || hint.data.trimmed().isEmpty()) {
            // A secret's hint that cannot be read may well say "secret": nothing of the offer is read.
            concealed = true;
            types.prepend(QString::fromLatin1(PasteboardTypes::concealedMarker));
            switch (hint.outcome) {
            case Outcome::Read:
                contents.concealedReason = QStringLiteral("its password-manager hint came back empty");
                break;
            case Outcome::TimedOut:
                contents.concealedReason = QStringLiteral("its password-manager hint was not answered in time");
                break;
            case Outcome::Oversized:
                contents.concealedReason = QStringLiteral("its password-manager hint was over its size limit");
                break;
            case Outcome::Refused:
            case Outcome::Cancelled:
                contents.concealedReason = QStringLiteral("its password-manager hint was refused");
                break;
            }
        } else if (hint.data.trimmed() == "secret") {
            concealed = true;
            types.prepend(QString::fromLatin1(PasteboardTypes::concealedMarker));
        } else {
            types.append(QString::fromLatin1(PasteboardTypes::passwordManagerHintMime));
            if (hint.outcome == Outcome::Read)
                wanted.append({passwordHint, QString::fromLatin1(PasteboardTypes::passwordManagerHintMime)});
        }
    }

    PasteboardContents::Item item;
    item.types = types;
    if (!concealed) {
        qint64 total = 0;
        int count = 0;
        for (const Wanted& target : std::as_const(wanted)) {
            if (cancelled && cancelled())
                break;
            if (++count > limits.maxTypes || deadline.hasExpired()) {
                contents.unreadableTypes.append(target.identifier);
                continue;
            }
            const qint64 cap = std::min(limits.maxBytesPerType, limits.maxBytesPerRead - total);
            const Transfer transfer = x.convert(target.atom, x.property(propertyIndex++), cap, limits.answerTimeoutMs, deadline);
            switch (transfer.outcome) {
            case Outcome::Read: {
                QByteArray data = transfer.data;
                if (target.latin1)
                    data = QString::fromLatin1(data).toUtf8();
                total += data.size();
                item.data.insert(target.identifier, data);
                break;
            }
            case Outcome::Oversized:
                if (cap < limits.maxBytesPerType)
                    contents.stoppedAtTotalLimit = true;
                else
                    contents.oversizedTypes.append(target.identifier);
                break;
            case Outcome::TimedOut:
                contents.ownerDidNotAnswer = true;
                contents.unreadableTypes.append(target.identifier);
                break;
            case Outcome::Refused:
            case Outcome::Cancelled:
                contents.unreadableTypes.append(target.identifier);
                break;
            }
            if (contents.stoppedAtTotalLimit || contents.ownerDidNotAnswer)
                break;
        }
    }
    if (!item.types.isEmpty())
        contents.items.append(item);
    xcb_destroy_window(x.xcb, x.window);
    xcb_flush(x.xcb);
    return contents;
}
