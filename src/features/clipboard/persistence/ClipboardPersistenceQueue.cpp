#include "ClipboardPersistenceQueue.h"

#include "ClipboardPersistenceMergePolicy.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <algorithm>

ClipboardPersistenceQueue::ClipboardPersistenceQueue(ClipboardHistoryPersistence& persistence, Clock& clock, Scheduler& scheduler,
    ItemsProvider currentItems, QObject* parent)
    : QObject(parent)
    , m_persistence(persistence)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_currentItems(std::move(currentItems))
{
}

ClipboardPersistenceQueue::~ClipboardPersistenceQueue() = default;

void ClipboardPersistenceQueue::enqueue(ClipboardPersistenceChange change)
{
    if (m_pending.isEmpty())
        m_burstStartedAt = m_clock.uptime();
    m_pending.append(std::move(change));
    emit pendingChangesChanged();
    scheduleFlush();
}

void ClipboardPersistenceQueue::scheduleFlush()
{
    // Trailing debounce, but never later than the maximum delay after the burst began.
    const double untilDeadline = m_burstStartedAt + maximumDelaySeconds - m_clock.uptime();
    const double delay = std::clamp(untilDeadline, 0.0, debounceSeconds);
    m_flushTask = m_scheduler.after(delay, this, [this] { flush(); });
}

void ClipboardPersistenceQueue::flush()
{
    m_flushTask.cancel();
    if (m_flushing) {
        m_flushWanted = true;
        return;
    }
    if (m_pending.isEmpty())
        return;
    const QList<ClipboardPersistenceChange> queued = std::exchange(m_pending, {});
    emit pendingChangesChanged();
    const QList<ClipboardPersistenceChange> batch = ClipboardPersistenceMergePolicy::coalesce(queued);
    m_flushing = true;
    emit flushingChanged();
    // The answer comes back on the GUI thread. The application object is the continuation's
    // context because it outlives the queue: a queue destroyed while its batch is still being
    // written simply misses the answer.
    QObject* context = QCoreApplication::instance() ? QCoreApplication::instance() : static_cast<QObject*>(this);
    submit(batch).then(context, [queue = QPointer<ClipboardPersistenceQueue>(this)] {
        if (queue)
            queue->finishFlush();
    });
}

QFuture<void> ClipboardPersistenceQueue::submit(const QList<ClipboardPersistenceChange>& batch)
{
    // Deletions start their undo window; a clip that comes back is no longer held.
    bool held = false;
    for (const ClipboardPersistenceChange& change : batch) {
        if (change.kind() == ClipboardPersistenceChange::Kind::RemoveItem) {
            m_heldRemovals.insert(change.ids().first(), m_clock.uptime() + removalRetentionSeconds);
            held = true;
        } else if (const ClipboardItem* item = change.item()) {
            m_heldRemovals.remove(item->id);
        }
    }
    if (held)
        scheduleRemovalDiscard();

    if (!m_persistence.supportsIncrementalChanges()) {
        // Without the store's list there is nothing sound to save; an empty list would wipe the
        // history.
        if (!m_currentItems)
            return QtFuture::makeReadyFuture();
        return m_persistence.save(m_currentItems());
    }
    // The backend runs its operations in call order, one at a time.
    QFuture<void> last = QtFuture::makeReadyFuture();
    for (const ClipboardPersistenceChange& change : batch)
        last = m_persistence.applyChange(change);
    return last;
}

void ClipboardPersistenceQueue::finishFlush()
{
    m_flushing = false;
    emit flushingChanged();
    emit flushFinished();
    if (std::exchange(m_flushWanted, false) && !m_pending.isEmpty())
        flush();
}

void ClipboardPersistenceQueue::scheduleRemovalDiscard()
{
    if (m_heldRemovals.isEmpty()) {
        m_discardTask.cancel();
        return;
    }
    const double earliest = *std::min_element(m_heldRemovals.cbegin(), m_heldRemovals.cend());
    m_discardTask = m_scheduler.after(std::max(0.0, earliest - m_clock.uptime()), this, [this] { discardDueRemovals(false); });
}

void ClipboardPersistenceQueue::discardDueRemovals(bool all)
{
    // A clip that a queued edit brings back (undo) keeps its content.
    QSet<QUuid> returning;
    for (const ClipboardPersistenceChange& change : m_pending) {
        if (const ClipboardItem* item = change.item())
            returning.insert(item->id);
    }
    const double now = m_clock.uptime();
    QList<QUuid> due;
    for (auto it = m_heldRemovals.begin(); it != m_heldRemovals.end();) {
        if (returning.contains(it.key())) {
            it = m_heldRemovals.erase(it);
        } else if (all || it.value() <= now) {
            due.append(it.key());
            it = m_heldRemovals.erase(it);
        } else {
            ++it;
        }
    }
    if (!due.isEmpty())
        m_persistence.discardRemovedItems(due);
    scheduleRemovalDiscard();
}

bool ClipboardPersistenceQueue::flushAndWait(int msecs)
{
    m_flushTask.cancel();
    if (!m_pending.isEmpty()) {
        const QList<ClipboardPersistenceChange> queued = std::exchange(m_pending, {});
        emit pendingChangesChanged();
        submit(ClipboardPersistenceMergePolicy::coalesce(queued));
    }
    m_flushWanted = false;
    discardDueRemovals(true);
    return m_persistence.waitForIdle(msecs);
}
