#pragma once

#include "platform/PasteboardContents.h"
#include "platform/PasteboardReadLimits.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

// Reads the X11 CLIPBOARD selection with a connection of its own, on whatever thread calls it
// (the pasteboard's worker): first the owner's TARGETS, then every content target, each
// conversion bounded by an answer timeout, the whole read by a deadline, and every transfer
// (INCR included) by byte caps; a transfer over its cap is ended so the owner is free at once. A
// concealed offer (the password-manager hint "secret", or one of the marker targets) is reported
// by its types only; its content is never requested. A hint that is offered but cannot be read
// (refused, not answered, empty, over its cap) makes the offer concealed as well, with the reason.
// Target names are looked up through X11Connection's bounded cache.
class X11SelectionReader {
public:
    // `displayName` empty: $DISPLAY.
    explicit X11SelectionReader(QString displayName = QString());
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // `cancelled` is asked between requests: a newer read makes the running one stop early.
    PasteboardContents read(const PasteboardReadLimits& limits, const std::function<bool()>& cancelled = {});

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    QString m_displayName;
};
