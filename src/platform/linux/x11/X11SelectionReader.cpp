#include "X11SelectionReader.h"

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

enum class Outcome { Read, Refused, TimedOut, Oversized, Cancelled };

struct Transfer {
    Outcome outcome = Outcome::Refused;
    QByteArray data;
};

// Protocol targets and legacy text aliases are never stored as types.
bool isLegacyText(const QString& name)
{
    return name == QLatin1String("UTF8_STRING") || name == QLatin1String("STRING") || name == QLatin1String("TEXT")
        || name == QLatin1String("COMPOUND_TEXT");
}
}

struct X11SelectionReader::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0, targets = 0, incr = 0;
    QList<xcb_atom_t> properties; // one fresh property per request of a read
    QHash<xcb_atom_t, QString> names;

    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }

    xcb_atom_t atom(const QByteArray& name)
    {
        auto cookie = xcb_intern_atom(xcb, 0, uint16_t(name.size()), name.constData());
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    QString name(xcb_atom_t atom)
    {
        if (auto it = names.constFind(atom); it != names.constEnd())
            return *it;
        auto cookie = xcb_get_atom_name(xcb, atom);
        xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(xcb, cookie, nullptr);
        QString result;
        if (reply)
            result = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        free(reply);
        names.insert(atom, result);
        return result;
    }

    xcb_atom_t property(int index)
    {
        while (properties.size() <= index)
            properties.append(atom("_KALVOR_SELECTION_" + QByteArray::number(properties.size())));
        return properties.at(index);
    }

    // Waits for an event matching `accept` until `deadline`; other events are dropped (this
    // connection only ever selects events on its own window).
    template <typename Accept>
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

        if (type != incr) {
            if (size > cap)
                return {Outcome::Oversized, {}};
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

        // Incremental transfer: the owner writes chunks as we delete them. Its announced size is a
        // lower bound, so a cap can refuse it before a single chunk moves.
        if (qint64(incrLowerBound) > cap)
            return {Outcome::Oversized, {}};
        Transfer transfer{Outcome::Read, {}};
        xcb_delete_property(xcb, window, property);
        xcb_flush(xcb);
        while (true) {
            xcb_generic_event_t* chunkEvent = waitFor(answerDeadline(), [&](xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return notify->window == window && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!chunkEvent)
                return {Outcome::TimedOut, {}};
            free(chunkEvent);
            auto reply = xcb_get_property_reply(
                xcb, xcb_get_property(xcb, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((cap + 3) / 4 + 1)), nullptr);
            if (!reply)
                return {Outcome::Refused, {}};
            const int length = xcb_get_property_value_length(reply);
            const bool more = reply->bytes_after > 0;
            if (length > 0)
                transfer.data.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
            free(reply);
            xcb_flush(xcb);
            if (more || transfer.data.size() > cap)
                return {Outcome::Oversized, {}};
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
    if (!m_connection || xcb_connection_has_error(m_connection->xcb)) {
        m_connection.reset();
        auto connection = std::make_unique<Connection>();
        const QByteArray display = m_displayName.toLocal8Bit();
        int screenNumber = 0;
        connection->xcb = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        if (xcb_connection_has_error(connection->xcb)) {
            log().warning(QStringLiteral("Cannot connect to the X display to read the clipboard"));
            return contents;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->xcb));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        connection->root = screens.data->root;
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

    if (passwordHint != XCB_ATOM_NONE) {
        const Transfer hint = x.convert(passwordHint, x.property(propertyIndex++), 64, limits.answerTimeoutMs, deadline);
        if (hint.outcome == Outcome::Read && hint.data.trimmed() == "secret") {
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
