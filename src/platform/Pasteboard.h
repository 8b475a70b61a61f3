#pragma once

#include "PasteboardContents.h"
#include "PasteboardReadLimits.h"

#include <QObject>
#include <functional>

// The desktop's clipboard as the clipboard history sees it: a change count that moves whenever
// the content changes (our own writes included), an announcement of changes made by others where
// the system has one, a read of everything it offers, and a write of items with their types and
// bytes.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Grows with every change of the content, ours included. Cheap; never waits.
    virtual qint64 changeCount() const = 0;
    // True when `changed` (see setChangeListener) is called for every change made by another
    // application, so nobody needs to ask changeCount() over and over.
    virtual bool announcesChanges() const { return false; }
    // `changed` is called on the thread of `context` after the change count moved for a change
    // made by another application (not for our own writes). Bursts may be announced once or many
    // times; listeners coalesce. One listener; a new call replaces it.
    virtual void setChangeListener(QObject* context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
    // Reads every offered type within `limits` without blocking the calling thread, and calls
    // `done` on the thread of `context` (which must live on the calling thread) with the result.
    // When `context` is destroyed first, `done` is not called. A read started while an older one
    // still runs may end the older one early (it then reports what it had).
    virtual void read(const PasteboardReadLimits& limits, QObject* context, std::function<void(PasteboardContents)> done) = 0;
    // Replaces the content with `items` (types and bytes in order). Returns whether the
    // pasteboard took it; an empty list is refused and leaves the content alone.
    virtual bool write(const QList<PasteboardContents::Item>& items) = 0;
};
