#pragma once

#include "ClipboardCardMetrics.h"
#include "features/clipboard/ClipboardItem.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPromise>
#include <QUuid>
#include <deque>
#include <functional>
#include <memory>

// Runs card renders at most `slotCount` at a time (two by default), first come first served. A
// request for a clip whose render is under way shares that render. `cancel` and `cancelAll`
// reach renders that run; a request still waiting for its slot is rendered when its turn comes.
// A cancelled render keeps its slot until it ends (the renderer stops between its steps), and
// whatever it gives is still handed to every request that waits on it.
//
// The bookkeeping lives on the GUI thread; renders run wherever the render function sends them
// and come back here through their futures, owned by this object.
class ClipboardThumbnailResolver {
public:
    using Render = std::function<QFuture<QImage>(const ClipboardItem&, const ClipboardCardMetrics&)>;

    explicit ClipboardThumbnailResolver(Render render, int slotCount = 2);
    ~ClipboardThumbnailResolver();

    // The render's image (null when it made none, or its render was cancelled).
    QFuture<QImage> resolve(const ClipboardItem& item, const ClipboardCardMetrics& metrics);
    void cancel(const QUuid& itemID);
    void cancelAll();

    int activeCount() const { return m_active; }
    int waitingCount() const { return int(m_waiters.size()); }

private:
    using Promise = std::shared_ptr<QPromise<QImage>>;
    struct Waiter {
        ClipboardItem item;
        ClipboardCardMetrics metrics;
        Promise promise;
    };
    struct Running {
        QUuid itemID;
        QFuture<QImage> render;
        QList<Promise> awaiting;
    };

    void start(Waiter waiter);
    void finish(quint64 token, const QImage& image);

    Render m_render;
    int m_slots;
    int m_active = 0;
    std::deque<Waiter> m_waiters; // oldest first
    QHash<quint64, Running> m_running;
    // The registered render of each clip; a cancelled one is no longer here.
    QHash<QUuid, quint64> m_registered;
    quint64 m_nextToken = 0;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};
