/*
 * Runs the blocking operations of one ClipboardPagedHistory on a private thread pool and hands
 * their results back as futures. Each request captures its arguments and a shared pointer to the
 * history in a lambda, which waits in the pool's queue until the single worker thread takes it.
 * That queue is the only thing that serializes access to the history, which has no locking of its
 * own, so disk work must go through it. The path getters are called directly on the caller's
 * thread.
 */
#include "ClipboardPagedHistoryPersistence.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

ClipboardPagedHistoryPersistence::ClipboardPagedHistoryPersistence(const QString& base, bool backupBeforeSave,
                                                                   std::shared_ptr<ClipboardHistoryFileSystem> files)
    : ClipboardPagedHistoryPersistence(base, backupBeforeSave, std::move(files), ClipboardPagedHistory::Limits())
{
}

ClipboardPagedHistoryPersistence::ClipboardPagedHistoryPersistence(const QString& base, bool backupBeforeSave,
                                                                   std::shared_ptr<ClipboardHistoryFileSystem> files, ClipboardPagedHistory::Limits limits)
    : m_history(std::make_shared<ClipboardPagedHistory>(base, backupBeforeSave, std::move(files), limits))
{
    // One thread: operations never overlap and run in the order they were asked for.
    m_worker.setMaxThreadCount(1);
    // The idle thread ends after 5000 ms, and the pool starts another for the next request, so
    // nothing may depend on thread identity or thread-local state.
    m_worker.setExpiryTimeout(5000);
}

ClipboardPagedHistoryPersistence::~ClipboardPagedHistoryPersistence()
{
    // Blocks without a time limit until the queue is empty, so changes queued just before
    // destruction still get their turn.
    m_worker.waitForDone();
}

QFuture<QList<ClipboardCatalogEntry>> ClipboardPagedHistoryPersistence::loadCatalog(QList<ClipboardCatalogEntry> defaultValue)
{
    auto history = m_history;
    QFuture<QList<ClipboardCatalogEntry>> catalog = QtConcurrent::run(&m_worker,
                                                                      [history, defaultValue = std::move(defaultValue)] { return history->loadCatalog(defaultValue); });
    // Queued second, so the catalog future finishes without waiting for the cleanup, while
    // requests made after this call run behind it. Dropping the returned future does not cancel
    // the task.
    static_cast<void>(QtConcurrent::run(&m_worker, [history] { history->removeOrphans(); }));
    return catalog;
}

QFuture<QList<ClipboardItem>> ClipboardPagedHistoryPersistence::load(QList<ClipboardItem> defaultValue)
{
    auto history = m_history;
    return QtConcurrent::run(&m_worker, [history, defaultValue = std::move(defaultValue)] { return history->load(defaultValue); });
}

QFuture<void> ClipboardPagedHistoryPersistence::save(QList<ClipboardItem> items)
{
    auto history = m_history;
    // The bool from save() is dropped here, so the finished future says only that the attempt
    // ended; applyBatch() is the call that passes success on.
    return QtConcurrent::run(&m_worker, [history, items = std::move(items)] { history->save(items); });
}

QFuture<void> ClipboardPagedHistoryPersistence::applyChange(ClipboardPersistenceChange change)
{
    auto history = m_history;
    return QtConcurrent::run(&m_worker, [history, change = std::move(change)] { history->applyChange(change); });
}

QFuture<bool> ClipboardPagedHistoryPersistence::applyBatch(QList<ClipboardPersistenceChange> batch)
{
    auto history = m_history;
    return QtConcurrent::run(&m_worker, [history, batch = std::move(batch)] { return history->applyBatch(batch); });
}

QFuture<std::optional<ClipboardItemPayload>> ClipboardPagedHistoryPersistence::loadPayload(QUuid itemID)
{
    auto history = m_history;
    return QtConcurrent::run(&m_worker, [history, itemID] { return history->loadPayload(itemID); });
}

QFuture<void> ClipboardPagedHistoryPersistence::discardRemovedItems(QList<QUuid> ids)
{
    auto history = m_history;
    return QtConcurrent::run(&m_worker, [history, ids = std::move(ids)] { history->discardRemovedItems(ids); });
}

QFuture<void> ClipboardPagedHistoryPersistence::compact()
{
    auto history = m_history;
    return QtConcurrent::run(&m_worker, [history] { history->compact(); });
}

bool ClipboardPagedHistoryPersistence::waitForIdle(int msecs)
{
    // False means the time ran out with work still queued or running; that work is not cancelled.
    return m_worker.waitForDone(msecs);
}

QStringList ClipboardPagedHistoryPersistence::storageFolders() const
{
    QStringList folders;
    for (const QString& folder : {m_history->historyDirectory(), m_history->rootDirectory()}) {
        // A folder not yet created is left out, so the list may be empty; otherwise the inner
        // folder comes first.
        if (QFileInfo(folder).isDir())
            folders.append(folder);
    }
    return folders;
}
