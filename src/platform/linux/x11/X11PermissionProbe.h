#pragma once

#include "platform/PermissionProbe.h"

#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>

// Asks the X server what it allows, on a short-lived private connection that answers both
// questions at once, when the first is asked: listening to every key needs XInput 2.1 or later
// and a successful selection of raw key events on the root window; reading other applications'
// text needs a working connection on which the PRIMARY selection can be asked for. Authoritative: X11 has no separate consent to wait for.
// Without any X server both are missing and limitation() says why; under XWayland the answers
// are the server's, though grabs and raw events then reach us only while an X11 window has focus.
// A server's answer cannot change while it runs, so it is kept; a question that found no server
// is asked again next time.
class X11Connection;

class X11PermissionProbe final : public PermissionProbe {
public:
    explicit X11PermissionProbe(QByteArray displayName = QByteArray());
    // Asks over `connection`, one already open to the display (the start opens one to find out
    // whether there is a display at all), instead of opening one. It is closed once it has
    // answered: it listens to raw keys by then, and nobody reads them. None: as above.
    explicit X11PermissionProbe(std::unique_ptr<X11Connection> connection);
    ~X11PermissionProbe() override;

    bool inputMonitoringGranted() const override;
    bool accessibilityGranted() const override;
    const char* limitation() const override;
    bool probeKeyDownListen() override { return inputMonitoringGranted(); }

    static bool isX11();
    static bool isXWayland();

private:
    // Answers both questions on one connection, unless both are known.
    void answer() const;
    static bool canListenToRawKeys(X11Connection& connection);
    static bool canReadSelections(X11Connection& connection);

    // -1: not answered yet; 0 or 1: the server's answer.
    mutable std::atomic<int> m_inputMonitoring{-1};
    mutable std::atomic<int> m_accessibility{-1};
    QByteArray m_displayName;
    mutable std::mutex m_asking;
    mutable std::unique_ptr<X11Connection> m_connection; // the one given, until it has answered
};
