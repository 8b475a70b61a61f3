/*
 * Wraps an xcb connection with blocking helpers for atoms, property reads and XInput selection. An
 * instance comes from open(), which owns its connection, or from borrowToolkitConnection(), which
 * leaves it to the toolkit; both refuse to return an object without a root window. The typed
 * readers are layers over property(), which does the round trip and the type check. Atom values
 * are cached without limit, atom names in a bounded least-recently-used cache.
 */
#include "X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

// Xlib last: its macros (None, Bool, Status) must not reach the Qt headers above.
#include <X11/Xlib.h>

namespace {
// Walks to the screen by counting, as xcb offers no direct index. Returns 0 when the server has
// fewer screens than the number asks for; callers treat that as failure.
xcb_window_t rootOfScreen(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    return screens.rem ? screens.data->root : 0;
}
} // namespace

X11Connection::X11Connection(xcb_connection_t* connection, uint32_t root, bool owned)
    : m_connection(connection)
    , m_root(root)
    , m_owned(owned)
{
}

X11Connection::~X11Connection()
{
    // A borrowed connection is still in use by the toolkit and must stay open.
    if (m_owned && m_connection)
        xcb_disconnect(m_connection);
}

std::unique_ptr<X11Connection> X11Connection::open(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (!connection)
        return nullptr;
    // xcb_connect reports failure through an error state on the object it returns, not through
    // null, so the state is checked before the setup data is read. Even a failed connection has to
    // be released with xcb_disconnect.
    const xcb_window_t root = xcb_connection_has_error(connection) ? 0 : rootOfScreen(connection, screenNumber);
    if (!root) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(connection, root, true));
}

std::unique_ptr<X11Connection> X11Connection::borrowToolkitConnection()
{
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->connection() || !native->display())
        return nullptr;
    // The screen number comes from the Xlib display, because the xcb connection does not carry the
    // default screen.
    const xcb_window_t root = rootOfScreen(native->connection(), DefaultScreen(native->display()));
    if (!root)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(native->connection(), root, false));
}

bool X11Connection::hasError() const
{
    return !m_connection || xcb_connection_has_error(m_connection);
}

int X11Connection::fileDescriptor() const
{
    return xcb_get_file_descriptor(m_connection);
}

void X11Connection::flush() const
{
    xcb_flush(m_connection);
}

uint32_t X11Connection::atom(const QByteArray& name)
{
    if (auto it = m_atoms.constFind(name); it != m_atoms.constEnd())
        return *it;
    internAtoms({name});
    // After a failed request the name is not in the cache and the caller gets NONE.
    return m_atoms.value(name, XCB_ATOM_NONE);
}

void X11Connection::internAtoms(const QList<QByteArray>& names)
{
    // All requests are sent before the first reply is awaited. Waiting inside the first loop would
    // cost a round trip per name.
    QList<QPair<QByteArray, xcb_intern_atom_cookie_t>> cookies;
    for (const QByteArray& name : names) {
        if (!m_atoms.contains(name))
            cookies.append({name, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData())});
    }
    for (const auto& [name, cookie] : std::as_const(cookies)) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        // A failed request is not cached: the next use asks again.
        if (reply && reply->atom != XCB_ATOM_NONE)
            m_atoms.insert(name, reply->atom);
        free(reply);
    }
}

QString X11Connection::atomName(uint32_t atom)
{
    if (atom == XCB_ATOM_NONE)
        return {};
    if (auto it = m_nameCache.find(atom); it != m_nameCache.end()) {
        // Splicing moves the entry to the front without invalidating iterators, so the ones stored
        // in the map stay valid.
        m_nameOrder.splice(m_nameOrder.begin(), m_nameOrder, it->second);
        return it->second->second;
    }
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr);
    if (!reply)
        return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    free(reply);
    m_nameOrder.emplace_front(atom, name);
    m_nameCache[atom] = m_nameOrder.begin();
    // The 257th name pushes out the one at the back, the least recently used. The map entry goes
    // first because its key is read from that list node.
    if (m_nameOrder.size() > size_t(atomNameCacheSize)) {
        m_nameCache.erase(m_nameOrder.back().first);
        m_nameOrder.pop_back();
    }
    return name;
}

// An existing but empty property gives an empty array, a missing one or one of another type gives
// none.
std::optional<QByteArray> X11Connection::property(uint32_t window, uint32_t property, uint32_t type, uint32_t maxBytes) const
{
    if (!m_connection || !window || property == XCB_ATOM_NONE)
        return std::nullopt;
    // The protocol counts length in 4-byte units, so the limit is rounded up and the surplus
    // trimmed below: 5 bytes request 2 units, up to 8 bytes, of which 5 are kept.
    const uint32_t longs = (maxBytes + 3) / 4;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, longs), nullptr);
    std::optional<QByteArray> bytes;
    // On a type mismatch the server answers with the actual type and no value; without this check
    // that would look like an empty property.
    if (reply && reply->type != XCB_ATOM_NONE && (type == XCB_GET_PROPERTY_TYPE_ANY || reply->type == type)) {
        const int length = std::min<int>(xcb_get_property_value_length(reply), int(maxBytes));
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    free(reply);
    return bytes;
}

QList<uint32_t> X11Connection::values32(uint32_t window, uint32_t name, uint32_t type, uint32_t maxValues) const
{
    QList<uint32_t> values;
    const std::optional<QByteArray> bytes = property(window, name, type, maxValues * 4);
    if (!bytes)
        return values;
    // Leftover bytes that do not fill a value are ignored: 10 bytes give 2 values. Copying with
    // memcpy avoids relying on the alignment of the byte array.
    for (qsizetype offset = 0; offset + 4 <= bytes->size(); offset += 4) {
        uint32_t value;
        std::memcpy(&value, bytes->constData() + offset, 4);
        values.append(value);
    }
    return values;
}

std::optional<uint32_t> X11Connection::cardinal(uint32_t window, uint32_t name) const
{
    const QList<uint32_t> values = values32(window, name, XCB_ATOM_CARDINAL, 1);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

std::optional<uint32_t> X11Connection::windowProperty(uint32_t window, uint32_t name) const
{
    const QList<uint32_t> values = values32(window, name, XCB_ATOM_WINDOW, 1);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

// Asks for UTF-8 first, then for STRING, each with its own round trip. An empty UTF-8 property
// counts as found and ends the search.
std::optional<QString> X11Connection::stringProperty(uint32_t window, uint32_t name, uint32_t maxBytes)
{
    const uint32_t utf8 = atom("UTF8_STRING");
    if (const std::optional<QByteArray> text = property(window, name, utf8, maxBytes))
        return QString::fromUtf8(*text);
    if (const std::optional<QByteArray> text = property(window, name, XCB_ATOM_STRING, maxBytes))
        return QString::fromLatin1(*text);
    return std::nullopt;
}

int X11Connection::selectRootXInputEvents(uint32_t mask) const
{
    // The request expects the mask words directly behind the header, which this layout provides;
    // mask_len counts those 4-byte words.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask = mask;
    // The checked variant makes the server's verdict available to this call, at the price of a
    // round trip; otherwise an error would turn up in the event queue.
    const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(m_connection, m_root, 1, &selection.head);
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    if (!error)
        return 0;
    // 0 means success to callers, so an error carrying code 0 is reported as -1.
    const int code = error->error_code ? error->error_code : -1;
    free(error);
    return code;
}
