#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

struct xcb_connection_t;

// What every X11 backend needs from its connection to the X server: open it (or borrow the
// toolkit's), the root window of its screen, atoms interned once and kept, atom names (a small
// cache of recently used names, bounded however many names owners invent) and the usual property
// reads (CARDINAL, WINDOW and string values). One instance belongs to one thread; a backend that
// runs on a worker thread opens its own.
class X11Connection {
public:
    // Connects to `displayName` (empty: $DISPLAY). None when the display cannot be reached.
    static std::unique_ptr<X11Connection> open(const QByteArray& displayName = QByteArray());
    // The toolkit's own connection (Qt's xcb platform), not closed by this object. None off X11.
    static std::unique_ptr<X11Connection> borrowToolkitConnection();

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    uint32_t root() const { return m_root; }
    // Selects XInput 2 events (`mask`, an XCB_INPUT_XI_EVENT_MASK_* set; 0 stops them) of every
    // master device on the root window. 0 when the server took it, else the X error code.
    int selectRootXInputEvents(uint32_t mask) const;
    bool hasError() const;
    int fileDescriptor() const;
    void flush() const;

    // The atom of `name`, interned on first use and then taken from the cache. NONE on failure.
    uint32_t atom(const QByteArray& name);
    // Interns several names with one round trip.
    void internAtoms(const QList<QByteArray>& names);
    // The name of `atom` (empty when unknown). Up to atomNameCacheSize recent names are kept.
    QString atomName(uint32_t atom);
    static constexpr int atomNameCacheSize = 256;
    int cachedAtomNameCount() const { return int(m_nameCache.size()); }

    // The raw bytes of a property of format 8/16/32 and `type` (XCB_GET_PROPERTY_TYPE_ANY: any), at
    // most `maxBytes`. None when the window has no such property (or the window is gone).
    std::optional<QByteArray> property(uint32_t window, uint32_t property, uint32_t type, uint32_t maxBytes = 65536) const;
    // 32-bit values of a CARDINAL, WINDOW or ATOM property.
    QList<uint32_t> values32(uint32_t window, uint32_t property, uint32_t type, uint32_t maxValues = 1024) const;
    std::optional<uint32_t> cardinal(uint32_t window, uint32_t property) const;
    std::optional<uint32_t> windowProperty(uint32_t window, uint32_t property) const;
    // A STRING or UTF8_STRING property as text (Latin-1 for STRING).
    std::optional<QString> stringProperty(uint32_t window, uint32_t property, uint32_t maxBytes = 65536);

private:
    X11Connection(xcb_connection_t* connection, uint32_t root, bool owned);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    bool m_owned = true;
    QHash<QByteArray, uint32_t> m_atoms;
    // Most recently used first; the map points into the list.
    std::list<std::pair<uint32_t, QString>> m_nameOrder;
    std::unordered_map<uint32_t, std::list<std::pair<uint32_t, QString>>::iterator> m_nameCache;
};
