#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class X11Connection;
struct xcb_connection_t;

// The one private X connection that the input backends share (global chords, raw keys, raw
// buttons, raw motion, the window list): one connection to set up at start-up instead of one per
// backend, and one thread that sleeps in it and reads every event the server sends.
//
// Each backend subscribes a handler; the reader thread hands every event to every handler (a
// handler picks what it owns and posts it to its own thread). Requests may be sent from any
// thread (xcb is thread-safe; a reply waited for on the GUI thread is read for it by the reader),
// but the atom cache of x() belongs to the thread that made this object. Event selections on the
// root window are per connection, so the XInput 2 mask asked by each subscriber is kept here and
// the server is always given their union.
//
// The connection announces XInput 2.2: raw events then keep coming while another client holds a
// grab (a window manager's Alt+Tab, an open menu).
class X11EventConnection {
public:
    // What a handler asks of the reader after an event: `Relaxed` when it may rest a little
    // before reading on (keys typed elsewhere, read in batches), `Prompt` when somebody waits.
    enum class Pace { Relaxed,
                      Prompt };
    // `event`: an xcb_generic_event_t (an unnamed struct in its header, so not named here); null
    // once when the connection broke, after which the handler is not called again.
    using Handler = std::function<Pace(const void* event)>;

    // The shared connection to `displayName` (empty: $DISPLAY), opened on first use and closed when
    // the last user lets go. None when the display cannot be reached. Call on the GUI thread.
    static std::shared_ptr<X11EventConnection> forDisplay(const QByteArray& displayName = QByteArray());
    // How many shared connections are open now (each display one).
    static int openCount();

    ~X11EventConnection();
    X11EventConnection(const X11EventConnection&) = delete;
    X11EventConnection& operator=(const X11EventConnection&) = delete;

    X11Connection& x() const { return *m_x; }
    xcb_connection_t* get() const;
    uint32_t root() const;
    bool hasError() const;

    // The XInput major opcode when the server offers 2.0 or later (0 without it), and the minor
    // version it agreed to.
    uint8_t xinputOpcode() const { return m_xinputOpcode; }
    int xinputMinorVersion() const { return m_xinputMinor; }
    bool hasXInput21() const { return m_xinputOpcode && m_xinputMinor >= 1; }

    // Adds a handler, called on the reader thread for every event from now on. Returns its id.
    int subscribe(Handler handler);
    // After this returns the handler is not running and never runs again. Its root selections
    // are withdrawn.
    void unsubscribe(int id);
    // The XInput 2 events (XCB_INPUT_XI_EVENT_MASK_* bits; 0: none) subscriber `id` wants from
    // every master device on the root window. 0 when the server took the union, else the X error.
    int selectRootXInputEvents(int id, uint32_t mask);

private:
    explicit X11EventConnection(std::unique_ptr<X11Connection> connection);
    void readEvents();
    Pace dispatch(const void* event);
    int applyRootSelection();

    std::unique_ptr<X11Connection> m_x;
    uint8_t m_xinputOpcode = 0;
    int m_xinputMinor = 0;
    // An input-only window of this connection: an event sent to it wakes the reader.
    uint32_t m_wakeWindow = 0;

    std::mutex m_handlersMutex; // held while a handler runs
    std::map<int, Handler> m_handlers;
    int m_nextId = 1;
    std::mutex m_selectionMutex;
    std::map<int, uint32_t> m_rootXInputMasks;
    uint32_t m_appliedRootMask = 0;

    std::thread m_reader;
    std::atomic<bool> m_quit{false};
    // How long the reader rests after a batch that every handler called relaxed, so that keys
    // typed fast elsewhere are read together, a few wake-ups per frame instead of two per key.
    static constexpr std::chrono::milliseconds relaxedPause{8};
};
