#pragma once

#include "platform/KeyTapSource.h"

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class X11Connection;
struct _XCBKeySymbols;

// Every key and pointer button of the desktop from XInput 2 raw events selected on the root
// window of a private connection: listen-only, nothing is grabbed and no event is taken from the
// focused application. The connection announces XInput 2.1, so raw events keep coming while
// another client (a window manager's Alt+Tab) holds an active grab. Keycodes are named through
// the server's key symbols, refreshed when the mapping changes.
//
// The events are read on a thread of this source that sleeps in the X connection: typing elsewhere
// never wakes the GUI thread. Alt and Super reach it always; another key's press and a button
// press only while Alt is held, the only time the Alt layer reads them; other keys' releases never.
// While Alt is up the reader rests briefly after each event, so fast typing is read in batches.
class X11KeyTapSource final : public KeyTapSource {
    Q_OBJECT
public:
    explicit X11KeyTapSource(QByteArray displayName = QByteArray(), QObject* parent = nullptr);
    ~X11KeyTapSource() override;

    bool start() override;
    void stop() override;
    bool isListening() const override { return m_listening; }

    // The X server offers XInput 2.1 or later on this connection.
    bool hasRawEvents() const { return m_xinputOpcode != 0; }

private:
    bool select(bool enabled);
    // The reader thread: waits for events until the source goes away or the connection breaks.
    void readEvents();
    // `event`: an xcb_generic_event_t (an unnamed struct in its header, so not declared here).
    void handleEvent(const void* event);
    Key keyFor(quint8 keycode) const;
    void deliverKey(Key key, bool down, quint32 time, unsigned generation);
    void deliverButton(quint32 time, unsigned generation);
    void noteConnectionLost();

    std::unique_ptr<X11Connection> m_x;
    struct xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint8 m_xinputOpcode = 0;
    // An input-only window of this connection: an event sent to it wakes the reader.
    quint32 m_wakeWindow = 0;
    std::thread m_reader;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_listening{false};
    // Raised by each start, so events read before a stop are not delivered after the next start.
    std::atomic<unsigned> m_generation{0};
    // How long the reader rests after an event while Alt is up, so that events coming fast are
    // read together.
    static constexpr std::chrono::milliseconds batchPause{8};
    // Reader thread only.
    _XCBKeySymbols* m_symbols = nullptr;
    bool m_altHeld = false;
};
