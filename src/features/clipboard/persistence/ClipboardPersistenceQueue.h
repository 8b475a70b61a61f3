#pragma once

#include "ClipboardHistoryPersistence.h"
#include "ClipboardPersistenceChange.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

// The clipboard store's way to disk: every history edit is queued here and written in one batch
// 0.25 s after the last one, merged (ClipboardPersistenceMergePolicy) so that a burst costs one
// write per clip and one manifest.
//
// - A steady stream of edits cannot hold the batch back for more than about 2 s.
// - A batch is handed over only after the previous one has been written, so batches never
//   overtake each other; edits queued meanwhile go into the next one.
// - The heavy content of a deleted clip stays on disk while an undo can still bring the clip
//   back; the backend drops it 10 s after the deletion was written (or at quit).
// - A batch that could not be written (a full disk, a read-only folder) is kept: its changes go
//   back to the head of the queue and are tried again after 1, 2, 4 ... at most 30 s, and at
//   once (at most once a second) when something changes in the history's folder; later edits
//   join them.
// - flushAndWait() writes whatever is queued when the application quits, within a time bound.
// GUI thread only.
class ClipboardPersistenceQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChangesChanged)
    Q_PROPERTY(bool flushing READ isFlushing NOTIFY flushingChanged)

public:
    static constexpr double debounceSeconds = 0.25;
    static constexpr double maximumDelaySeconds = 2.0;
    // Longer than the store's undo window (3 s) plus a debounce, with room to spare.
    static constexpr double removalRetentionSeconds = 10.0;
    static constexpr double firstRetrySeconds = 1.0;
    static constexpr double longestRetrySeconds = 30.0;
    // Earliest try after a failure when the folder changes.
    static constexpr double quickestRetrySeconds = 1.0;

    // The full list the store would save, for backends that cannot take single changes.
    using ItemsProvider = std::function<QList<ClipboardItem>()>;

    ClipboardPersistenceQueue(ClipboardHistoryPersistence& persistence, Clock& clock, Scheduler& scheduler,
                              ItemsProvider currentItems = {}, QObject* parent = nullptr);
    ~ClipboardPersistenceQueue() override;

    void enqueue(ClipboardPersistenceChange change);

    const QList<ClipboardPersistenceChange>& pendingChanges() const { return m_pending; }
    int pendingCount() const { return int(m_pending.size()); }
    bool isFlushing() const { return m_flushing; }
    // The last batch could not be written and waits for its next try.
    bool isRetrying() const { return m_retryDelay > 0; }
    // Seconds until the next try of a failed batch (0 when nothing failed).
    double retryDelay() const { return m_retryDelay; }
    // Tries a failed batch now (the folder became writable, space came back).
    void retryNow();
    // Deleted clips whose heavy content is still kept for undo.
    QList<QUuid> heldRemovals() const { return m_heldRemovals.keys(); }

    // For quitting: hands everything queued to the backend at once, drops the kept content of
    // deleted clips, has the backend fold its journal and waits at most `msecs` for the backend.
    // False when it was still busy.
    bool flushAndWait(int msecs);

signals:
    void pendingChangesChanged();
    void flushingChanged();
    // A batch has been written (or has failed, which the backend logs).
    void flushFinished();

private:
    void scheduleFlush();
    void flush();
    void finishFlush(bool written, QList<ClipboardPersistenceChange> batch);
    void watchFolderWhileFailing(bool failing);
    // Hands one batch to the backend; the future tells whether it was written.
    QFuture<bool> submit(const QList<ClipboardPersistenceChange>& batch);
    void scheduleRemovalDiscard();
    void discardDueRemovals(bool all);

    ClipboardHistoryPersistence& m_persistence;
    Clock& m_clock;
    Scheduler& m_scheduler;
    ItemsProvider m_currentItems;

    QList<ClipboardPersistenceChange> m_pending;
    double m_burstStartedAt = 0;
    ScheduledTask m_flushTask;
    bool m_flushing = false;
    bool m_flushWanted = false;
    // Backoff of a failing batch: 0 while writes succeed.
    double m_retryDelay = 0;
    double m_retryAt = 0;
    double m_failedAt = 0;
    class QFileSystemWatcher* m_folderWatcher = nullptr;

    QHash<QUuid, double> m_heldRemovals; // id -> uptime when its content may go
    ScheduledTask m_discardTask;
};
