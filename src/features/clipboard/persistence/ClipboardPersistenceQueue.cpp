#include "ClipboardPersistenceQueue.h"

#include "ClipboardPersistenceMergePolicy.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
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
    double delay = std::clamp(untilDeadline, 0.0, debounceSeconds);
    // While writes fail, new edits wait for the next try instead of hammering the disk.
    if (m_retryDelay > 0)
        delay = std::max(delay, m_retryAt - m_clock.uptime());
    m_flushTask = m_scheduler.after(delay, this, [this] { flush(); });
}

void ClipboardPersistenceQueue::retryNow()
{
    if (m_retryDelay <= 0 || m_pending.isEmpty() || m_flushing)
        return;
    // A failing write may itself stir the folder (a temporary file made and removed): at most one
    // early try a second.
    m_retryAt = std::max(m_clock.uptime(), m_failedAt + quickestRetrySeconds);
    m_burstStartedAt = m_clock.uptime();
    scheduleFlush();
}

void ClipboardPersistenceQueue::watchFolderWhileFailing(bool failing)
{
    if (!failing) {
        delete std::exchange(m_folderWatcher, nullptr);
        return;
    }
    if (m_folderWatcher)
        return;
    const QStringList folders = m_persistence.storageFolders();
    if (folders.isEmpty())
        return;
    m_folderWatcher = new QFileSystemWatcher(this);
    m_folderWatcher->addPaths(folders);
    connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Several events come together: one try after the current ones.
        m_scheduler.post(this, [this] { retryNow(); });
    });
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
    submit(batch).then(context, [queue = QPointer<ClipboardPersistenceQueue>(this), batch](bool written) {
        if (queue)
            queue->finishFlush(written, batch);
    });
}

QFuture<bool> ClipboardPersistenceQueue::submit(const QList<ClipboardPersistenceChange>& batch)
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
            return QtFuture::makeReadyFuture(true);
        return m_persistence.save(m_currentItems()).then([] { return true; });
    }
    return m_persistence.applyBatch(batch);
}

void ClipboardPersistenceQueue::finishFlush(bool written, QList<ClipboardPersistenceChange> batch)
{
    m_flushing = false;
    const bool flushWanted = std::exchange(m_flushWanted, false);
    if (written) {
        m_retryDelay = 0;
        watchFolderWhileFailing(false);
    } else {
        // Nothing of the batch is stored: it goes back ahead of the edits made since, and is
        // tried again later (the backend has logged the failure).
        if (m_pending.isEmpty())
            m_burstStartedAt = m_clock.uptime();
        batch.append(m_pending);
        m_pending = std::move(batch);
        m_retryDelay = m_retryDelay > 0 ? std::min(m_retryDelay * 2, longestRetrySeconds) : firstRetrySeconds;
        m_failedAt = m_clock.uptime();
        m_retryAt = m_failedAt + m_retryDelay;
        watchFolderWhileFailing(true);
        emit pendingChangesChanged();
    }
    emit flushingChanged();
    emit flushFinished();
    if (!written)
        scheduleFlush();
    else if (flushWanted && !m_pending.isEmpty())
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
    // The manifest alone then holds the whole history (what an older build reads).
    static_cast<void>(m_persistence.compact());
    return m_persistence.waitForIdle(msecs);
}
