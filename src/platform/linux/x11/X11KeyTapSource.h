#pragma once

#include "platform/KeyTapSource.h"

#include <QByteArray>
#include <memory>

class QSocketNotifier;
class X11Connection;
struct _XCBKeySymbols;

// Every key and pointer button of the desktop from XInput 2 raw events selected on the root
// window of a private connection: listen-only, nothing is grabbed and no event is taken from the
// focused application. The connection announces XInput 2.1, so raw events keep coming while
// another client (a window manager's Alt+Tab) holds an active grab. Keycodes are named through
// the server's key symbols, refreshed when the mapping changes.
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
    void drainEvents();
    Key keyFor(quint8 keycode) const;

    std::unique_ptr<X11Connection> m_x;
    struct xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint8 m_xinputOpcode = 0;
    _XCBKeySymbols* m_symbols = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    bool m_listening = false;
};
