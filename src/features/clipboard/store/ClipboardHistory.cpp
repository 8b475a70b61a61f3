/*
 * Changes the clip catalog in memory, announces what changed through signals and queues the
 * matching writes. Entry signals go out before bumpRevision, so whoever reacts to the revision
 * finds the state that follows the entries already updated. A deletion is kept as an item, its
 * light entry and a completeness flag; undo, the expiry timer and a late payload load all work on
 * that one record, and setLastDeletedItem clears its parts together. Captures made during loading
 * wait in a list until finishLoading hands them back.
 */
#include "ClipboardHistory.h"

#include "utilities/Logger.h"

#include "ClipboardHistoryPolicy.h"
#include "core/FutureWatch.h"
#include "features/clipboard/persistence/ClipboardHistoryPersistence.h"
#include "utilities/PropertyAssign.h"

ClipboardHistory::ClipboardHistory(ClipboardHistoryPersistence& persistence, Clock& clock, Scheduler& scheduler,
                                   ClipboardPersistenceQueue::ItemsProvider currentItems, QObject* parent)
    : QObject(parent)
    , m_persistence(persistence)
    , m_scheduler(scheduler)
    , m_queue(persistence, clock, scheduler, std::move(currentItems), this)
{
}

qsizetype ClipboardHistory::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_catalog.size(); ++i) {
        if (m_catalog.at(i).id == id)
            return i;
    }
    return -1;
}

// Emits and queues nothing itself; the caller announces and saves the removal.
void ClipboardHistory::removeEntries(const QSet<QUuid>& ids)
{
    m_catalog.removeIf([&](const ClipboardCatalogEntry& entry) { return ids.contains(entry.id); });
}

// MARK: - Intake

ClipboardItem ClipboardHistory::takeIn(const ClipboardItem& captured, const PayloadPeek& peek)
{
    // The search has to run before the new entry is prepended, or the clip would find itself as
    // its own duplicate.
    const qsizetype duplicate = ClipboardHistoryPolicy::duplicateIndex(m_catalog, ClipboardHistoryPolicy::duplicateKey(captured), peek);
    std::optional<ClipboardCatalogEntry> replaced;
    if (duplicate >= 0) {
        replaced = m_catalog.takeAt(duplicate);
        emit entriesRemoved({replaced->id}, Removal::Replaced);
        enqueue(ClipboardPersistenceChange::removeItem(replaced->id));
    }
    const ClipboardItem item = ClipboardHistoryPolicy::intakeItem(captured, replaced);
    const ClipboardCatalogEntry entry = ClipboardCatalogEntry::make(item, 0);
    m_catalog.prepend(entry);
    emit entryInserted(entry, item);
    bumpRevision();
    // trim() is used here rather than trimAndQueue() because the prepend has to be queued before
    // the trim, in the order the catalog changed.
    const QList<QUuid> trimmed = trim();
    emit clipAdded(item.id);
    enqueue(ClipboardPersistenceChange::prepend(item));
    if (!trimmed.isEmpty())
        enqueue(ClipboardPersistenceChange::trimItems(trimmed));
    return item;
}

void ClipboardHistory::removeRemotePlaceholders(
    const ClipboardItem& arriving, const std::function<ClipboardItem(const ClipboardCatalogEntry&)>& resolve)
{
    const QList<QUuid> collected = ClipboardHistoryPolicy::remotePlaceholders(arriving, m_catalog, resolve);
    if (collected.isEmpty())
        return;
    removeEntries(QSet<QUuid>(collected.cbegin(), collected.cend()));
    emit entriesRemoved(collected, Removal::RemotePlaceholder);
    enqueue(ClipboardPersistenceChange::trimItems(collected));
    bumpRevision();
}

QList<QUuid> ClipboardHistory::trim()
{
    const QList<QUuid> removed = ClipboardHistoryPolicy::trim(m_catalog);
    if (!removed.isEmpty())
        emit entriesRemoved(removed, Removal::Trimmed);
    // Announced even when nothing was removed, because the policy may have moved pinned entries to
    // the front.
    bumpRevision();
    return removed;
}

void ClipboardHistory::trimAndQueue()
{
    const QList<QUuid> trimmed = trim();
    if (!trimmed.isEmpty())
        enqueue(ClipboardPersistenceChange::trimItems(trimmed));
}

// MARK: - Pin

bool ClipboardHistory::togglePinned(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return false;
    // Only the flag changes here. The entry keeps its index until the next trim gathers the pinned
    // entries at the front.
    m_catalog[index].isPinned = !m_catalog.at(index).isPinned;
    emit entryChanged(m_catalog.at(index));
    bumpRevision();
    enqueueManifest();
    return true;
}

// MARK: - Loading

void ClipboardHistory::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

void ClipboardHistory::setLoading(bool value)
{
    assignProperty(this, m_isLoading, value, &ClipboardHistory::isLoadingChanged);
}

QList<std::pair<ClipboardItem, bool>> ClipboardHistory::finishLoading()
{
    setLoading(false);
    emit loaded();
    // Taken after loaded() has been emitted, so a clip held by one of its slots is still handed
    // back. The list is left empty, and the caller has to take the returned clips in.
    return std::exchange(m_intakeWhileLoading, {});
}

// MARK: - Delete and undo

bool ClipboardHistory::deleteClip(const QUuid& id, const std::optional<ClipboardItemPayload>& payload)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return false;
    const ClipboardCatalogEntry entry = m_catalog.takeAt(index);
    // The index is the position before removal, which is where undo aims to put the clip back.
    recordDeletion(entry, entry.materializedItem(payload), index, payload.has_value());
    emit entriesRemoved({id}, Removal::Deleted);
    bumpRevision();
    emit clipRemoved(id);
    enqueue(ClipboardPersistenceChange::removeItem(id));

    if (!payload && m_persistence.defersHeavyPayloads()) {
        // Undo must bring back the whole clip, not its light record: fetch the content now, while
        // the history still keeps it on disk.
        FutureWatch::whenFinished(this, m_persistence.loadPayload(id), [this, id](std::optional<ClipboardItemPayload> loaded) {
            // A refusal can also mean that the undo window ran out or another clip was deleted
            // since, so this signal alone does not prove that the clip is back in the catalog.
            if (loaded && !completeDeletion(id, *loaded))
                emit restoredContentArrived(id, *loaded);
        });
    }
    return true;
}

bool ClipboardHistory::undoDeletion()
{
    const std::optional<Deletion> pending = pendingDeletion();
    if (!pending)
        return false;
    const DeletedClipboardItem deleted = pending->deleted;
    const bool complete = pending->isComplete;
    const qsizetype position = ClipboardHistoryPolicy::restorePosition(m_catalog.size(), deleted.index);
    // The kept entry is preferred because it carries the flags the clip had when it was deleted;
    // only its chunk is worked out again from the new position.
    ClipboardCatalogEntry entry = pending->entry ? *pending->entry : ClipboardCatalogEntry::make(deleted.item, 0);
    entry.chunkIndex = position / ClipboardHistoryPolicy::chunkSize;
    m_catalog.insert(position, entry);
    emit entryInserted(entry, complete ? std::optional(deleted.item) : std::nullopt);
    bumpRevision();
    emit clipRestored(deleted.item.id);
    // Clears the member record, while the writes below go on using the local copies taken above.
    endDeletion();

    ClipboardItem restored = deleted.item;
    if (!complete) {
        // Only the light record is in memory: leave the preview out so that the stored full
        // content is kept rather than overwritten by the shortened one.
        restored.preview.reset();
    }
    enqueue(ClipboardPersistenceChange::upsertItem(restored));
    enqueueManifest();
    return true;
}

void ClipboardHistory::recordDeletion(
    const ClipboardCatalogEntry& entry, const ClipboardItem& item, qsizetype index, bool complete)
{
    // The entry and the flag are set before the item, so a listener that calls pendingDeletion()
    // on lastDeletedItemChanged reads parts that belong together. A second deletion overwrites the
    // first: only the latest can be undone.
    m_lastDeletedEntry = entry;
    m_lastDeletedIsComplete = complete;
    setLastDeletedItem(DeletedClipboardItem{item, index});
    m_undoClearTask = m_scheduler.after(undoWindowSeconds, this, [this] { setLastDeletedItem(std::nullopt); });
}

bool ClipboardHistory::completeDeletion(const QUuid& id, const ClipboardItemPayload& payload)
{
    // Accepts a payload just once and only for the clip now waiting. The index is kept and the
    // undo timer is not restarted.
    if (!m_lastDeletedItem || m_lastDeletedItem->item.id != id || !m_lastDeletedEntry || m_lastDeletedIsComplete)
        return false;
    DeletedClipboardItem updated = *m_lastDeletedItem;
    updated.item = m_lastDeletedEntry->materializedItem(payload);
    m_lastDeletedIsComplete = true;
    setLastDeletedItem(updated);
    return true;
}

std::optional<ClipboardHistory::Deletion> ClipboardHistory::pendingDeletion() const
{
    if (!m_lastDeletedItem)
        return std::nullopt;
    return Deletion{*m_lastDeletedItem, m_lastDeletedEntry, m_lastDeletedIsComplete};
}

void ClipboardHistory::endDeletion()
{
    // Without this, the timer of a finished undo could clear the record of a later deletion.
    m_undoClearTask.cancel();
    setLastDeletedItem(std::nullopt);
}

void ClipboardHistory::setLastDeletedItem(const std::optional<DeletedClipboardItem>& value)
{
    if (!value) {
        m_lastDeletedEntry.reset();
        m_lastDeletedIsComplete = false;
    }
    assignProperty(this, m_lastDeletedItem, value, &ClipboardHistory::lastDeletedItemChanged);
}

void ClipboardHistory::enterFixtureMode()
{
    if (m_fixtureMode)
        return;
    // Nothing in this class turns the mode off again. It acts through enqueue(), so changes given
    // straight to queue() are not held back by it.
    m_fixtureMode = true;
    Logger("ClipboardStore").info(QStringLiteral("Sample clips loaded: the clipboard history is no longer saved in this run"));
}
