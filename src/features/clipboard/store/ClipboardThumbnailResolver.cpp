/*
 * Limits how many thumbnail renders run at once and queues further requests in arrival order. A
 * request joins the registered render of its clip if there is one; otherwise it takes a slot or
 * waits. Running entries are keyed by token and live until finish, while the registry only says
 * which render can still be joined. Every registered token therefore has a running entry.
 */
#include "ClipboardThumbnailResolver.h"

#include "core/FutureWatch.h"

#include <algorithm>

namespace {
QFuture<QImage> delivered(const std::shared_ptr<QPromise<QImage>>& promise)
{
    QFuture<QImage> future = promise->future();
    promise->start();
    return future;
}
} // namespace

ClipboardThumbnailResolver::ClipboardThumbnailResolver(Render render, int slotCount)
    : m_render(std::move(render))
    , m_slots(std::max(1, slotCount))
{
}

ClipboardThumbnailResolver::~ClipboardThumbnailResolver()
{
    // Renders still running land nowhere (their watchers go with the context); requests end
    // with nothing.
    m_context.reset();
    // These futures finish without a result, whereas a failed render delivers a null image, so
    // receivers must cope with both.
    for (Waiter& waiter : m_waiters)
        waiter.promise->finish();
    for (Running& running : m_running) {
        for (const Promise& promise : std::as_const(running.awaiting))
            promise->finish();
    }
}

QFuture<QImage> ClipboardThumbnailResolver::resolve(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = delivered(promise);
    if (const auto registered = m_registered.constFind(item.id); registered != m_registered.cend()) {
        m_running[*registered].awaiting.append(promise);
        return future;
    }
    Waiter waiter{item, metrics, promise};
    if (m_active < m_slots) {
        ++m_active;
        start(std::move(waiter));
    } else {
        m_waiters.push_back(std::move(waiter));
    }
    return future;
}

void ClipboardThumbnailResolver::start(Waiter waiter)
{
    // Tokens start at 1, so the 0 that finish reads for an unregistered clip matches no early
    // token.
    const quint64 token = ++m_nextToken;
    const QUuid id = waiter.item.id;
    QFuture<QImage> render = m_render(waiter.item, waiter.metrics);
    m_running.insert(token, Running{id, render, {waiter.promise}});
    m_registered.insert(id, token);
    FutureWatch::whenFinished(
        m_context.get(), render, [this, token](const QImage& image) { finish(token, image); },
        [this, token] { finish(token, QImage()); });
}

void ClipboardThumbnailResolver::finish(quint64 token, const QImage& image)
{
    const Running running = m_running.take(token);
    // Only this render's own registration goes: a later render of the same clip stays reachable.
    if (m_registered.value(running.itemID) == token)
        m_registered.remove(running.itemID);
    // The slot passes straight to the oldest waiter, so no newcomer can slip in between.
    if (!m_waiters.empty()) {
        Waiter next = std::move(m_waiters.front());
        m_waiters.pop_front();
        start(std::move(next));
    } else {
        m_active = std::max(m_active - 1, 0);
    }
    // Delivery comes last, when slot and registry are already settled, so a receiver that calls
    // resolve again sees consistent state.
    for (const Promise& promise : running.awaiting) {
        promise->addResult(image);
        promise->finish();
    }
}

void ClipboardThumbnailResolver::cancel(const QUuid& itemID)
{
    const auto registered = m_registered.constFind(itemID);
    if (registered == m_registered.cend())
        return;
    const quint64 token = *registered;
    // Unregistering makes the next request for this clip start afresh. The running entry stays,
    // and its slot remains taken until finish runs for the token.
    m_registered.erase(registered);
    m_running[token].render.cancel();
}

void ClipboardThumbnailResolver::cancelAll()
{
    // The registry is emptied first and a local copy walked, so a finish set off by a cancel
    // cannot disturb the loop. Queued requests stay queued.
    const QHash<QUuid, quint64> registered = std::exchange(m_registered, {});
    for (const quint64 token : registered)
        m_running[token].render.cancel();
}
