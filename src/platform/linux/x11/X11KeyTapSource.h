#pragma once

#include "platform/KeyTapSource.h"

#include <QByteArray>
#include <QSet>
#include <atomic>
#include <memory>

class X11EventConnection;
struct _XCBKeySymbols;

// Every key and pointer button of the desktop from XInput 2 raw events selected on the root
// window of the shared private connection (X11EventConnection): listen-only, nothing is grabbed and no event is taken from the
// focused application. The connection announces XInput 2.1, so raw events keep coming while
// another client (a window manager's Alt+Tab) holds an active grab. Keycodes are named through
// the server's key symbols, refreshed when the mapping changes.
//
// The events are looked at on the connection's reader thread: typing elsewhere never wakes the GUI
// thread. Alt and Super reach it always; another key's press and a button press only while Alt is
// held, the only time the Alt layer reads them; other keys' releases never. While no modifier is
// held the reader may rest briefly after each event, so fast typing is read in batches (a
// modifier going down makes it read on at once, so a chord is never held back).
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
    enum class KeyClass { Alt,
                          Super,
                          OtherModifier,
                          Other };

    bool select(bool enabled);
    // On the reader thread. `event`: an xcb_generic_event_t (an unnamed struct in its header, so
    // not declared here); null when the connection broke.
    bool handleEvent(const void* event);
    KeyClass classify(quint8 keycode) const;
    void deliverKey(Key key, bool down, quint32 time, unsigned generation);
    void deliverButton(quint32 time, unsigned generation);
    void noteConnectionLost();

    std::shared_ptr<X11EventConnection> m_x;
    int m_subscription = 0;
    quint8 m_xinputOpcode = 0;
    std::atomic<bool> m_listening{false};
    // Raised by each start and stop, so events read before a stop are not delivered after the
    // next start; the reader also forgets the modifiers it saw held.
    std::atomic<unsigned> m_generation{0};
    // Reader thread only.
    _XCBKeySymbols* m_symbols = nullptr;
    bool m_altHeld = false;
    QSet<quint8> m_heldModifiers;
    unsigned m_seenGeneration = 0;
};
