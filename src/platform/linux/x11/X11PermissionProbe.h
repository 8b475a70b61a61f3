#pragma once

#include "platform/PermissionProbe.h"

#include <QByteArray>
#include <atomic>

// Asks the X server what it allows, on a short-lived private connection, once per question:
// listening to every key needs XInput 2.1 or later and a successful selection of raw key events
// on the root window; reading other applications' text needs a working connection on which the
// PRIMARY selection can be asked for. Authoritative: X11 has no separate consent to wait for.
// Without any X server both are missing and limitation() says why; under XWayland the answers
// are the server's, though grabs and raw events then reach us only while an X11 window has focus.
// A server's answer cannot change while it runs, so it is kept; a question that found no server
// is asked again next time.
class X11Connection;

class X11PermissionProbe final : public PermissionProbe {
public:
    explicit X11PermissionProbe(QByteArray displayName = QByteArray());

    bool inputMonitoringGranted() const override;
    bool accessibilityGranted() const override;
    const char* limitation() const override;
    bool probeKeyDownListen() override { return inputMonitoringGranted(); }

    static bool isX11();
    static bool isXWayland();

private:
    static bool canListenToRawKeys(X11Connection& connection);

    // -1: not answered yet; 0 or 1: the server's answer.
    mutable std::atomic<int> m_inputMonitoring{-1};
    mutable std::atomic<int> m_accessibility{-1};
    QByteArray m_displayName;
};
