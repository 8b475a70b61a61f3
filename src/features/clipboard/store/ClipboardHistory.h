#pragma once

#include "DeletedClipboardItem.h"
#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardItemPayload.h"
#include "features/clipboard/persistence/ClipboardPersistenceQueue.h"
#include "platform/Scheduler.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

class Clock;
class ClipboardHistoryPersistence;

// The clip history's own records and the decisions that change them: the catalog of light
// entries in history order and its revision; intake (a capture replaces its duplicate, keeps its
// pin, leads the history and the oldest unpinned clips beyond the limit leave); pin; delete and
// the record undo brings back for three seconds; copy-back; whether the stored history is still
// loading (and the clips captured meanwhile); and the queue that saves every change.
//
// It owns that state and says what changed through signals: the entries inserted, changed and
// removed (the store keeps its display order, search index, payloads and card work in step, in
// the same call, before the revision is announced), and the clips added, restored, removed and
// copied. The rules themselves are ClipboardHistoryPolicy's. GUI thread only.
class ClipboardHistory final : public QObject {
    Q_OBJECT

public:
    static constexpr double undoWindowSeconds = 3.0;

    ClipboardHistory(ClipboardHistoryPersistence& persistence, Clock& clock, Scheduler& scheduler,
                     ClipboardPersistenceQueue::ItemsProvider currentItems, QObject* parent = nullptr);

    // Why entries left the catalog.
    enum class Removal { Replaced,
                         Trimmed,
                         Deleted,
                         RemotePlaceholder };
    // The payload held in memory for a clip, if any.
    using PayloadPeek = std::function<std::optional<ClipboardItemPayload>(const QUuid&)>;

    // MARK: Catalog
    const QList<ClipboardCatalogEntry>& catalog() const { return m_catalog; }
    qsizetype size() const { return m_catalog.size(); }
    bool isEmpty() const { return m_catalog.isEmpty(); }
    const ClipboardCatalogEntry& at(qsizetype index) const { return m_catalog.at(index); }
    // The entry's position in the catalog, or -1.
    qsizetype indexOf(const QUuid& id) const;
    // A whole new catalog (loaded, or replaced in memory); the caller rebuilds what follows it.
    void replace(QList<ClipboardCatalogEntry> entries) { m_catalog = std::move(entries); }
    // Changes light fields of the entry at `index` in place (neither its pin nor its time).
    void update(qsizetype index, const std::function<void(ClipboardCatalogEntry&)>& change) { change(m_catalog[index]); }
    int revision() const { return m_revision; }
    // Announces a change of the catalog.
    void bumpRevision();

    // MARK: Intake
    // Takes a captured clip in: replaces an older clip with the same content (keeping its pin),
    // puts the new one first, trims and queues the changes. The clip as it was taken in.
    ClipboardItem takeIn(const ClipboardItem& captured, const PayloadPeek& peek);
    // A remote clip with real content arrived: the remote placeholders captured while it was on
    // its way leave. `resolve` gives the clip an entry stands for, with its payload in memory.
    void removeRemotePlaceholders(
        const ClipboardItem& arriving, const std::function<ClipboardItem(const ClipboardCatalogEntry&)>& resolve);
    // Drops the oldest unpinned clips beyond the limit and announces the revision; their ids.
    QList<QUuid> trim();
    // Trims and queues the trimmed clips' removal.
    void trimAndQueue();

    // MARK: Pin and copy
    // False for an id that is not in the history.
    bool togglePinned(const QUuid& id);
    // The clip was written back to the pasteboard.
    void noteCopied(const QUuid& id) { emit clipCopied(id); }

    // MARK: Loading
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool value);
    // The stored history is in: loading ends (loaded) and the clips held meanwhile are handed back.
    QList<std::pair<ClipboardItem, bool>> finishLoading();
    // A clip captured while the stored history loads, kept to be taken in afterwards.
    void holdIntake(const ClipboardItem& item, bool remote) { m_intakeWhileLoading.append({item, remote}); }

    // MARK: Saving
    ClipboardPersistenceQueue& queue() { return m_queue; }
    const ClipboardPersistenceQueue& queue() const { return m_queue; }
    void enqueue(ClipboardPersistenceChange change)
    {
        if (!m_fixtureMode)
            m_queue.enqueue(std::move(change));
    }
    // Fixture mode: once sample clips replaced the history in memory, nothing more is written in
    // this run (later pins, deletes and captures change memory only), so a sample set can never
    // reach the history on disk. One log line says so.
    void enterFixtureMode();
    bool isInFixtureMode() const { return m_fixtureMode; }
    // The whole catalog's order and flags.
    void enqueueManifest() { enqueue(ClipboardPersistenceChange::replaceManifest(m_catalog)); }

    // MARK: Undo
    // What undo brings back: the clip (whole, or its light record only while `isComplete` is
    // false), its light entry with the flags it had, and its position.
    struct Deletion {
        DeletedClipboardItem deleted;
        std::optional<ClipboardCatalogEntry> entry;
        bool isComplete = false;
    };
    const std::optional<DeletedClipboardItem>& lastDeletedItem() const { return m_lastDeletedItem; }
    // Removes the clip and keeps it for undo (with `payload`, its content in memory, if any);
    // when only its light record was in memory its content is fetched from disk for undo. False
    // for an id that is not in the history.
    bool deleteClip(const QUuid& id, const std::optional<ClipboardItemPayload>& payload);
    // Puts the last deleted clip back where it was and queues it; false when there is none.
    bool undoDeletion();
    // The deleted clip's content arrived from disk; false when the kept record is not waiting for
    // it (undone already, or another deletion since).
    bool completeDeletion(const QUuid& id, const ClipboardItemPayload& payload);
    // What undo would bring back, if anything.
    std::optional<Deletion> pendingDeletion() const;
    // Ends the undo window and forgets what it kept.
    void endDeletion();

signals:
    void revisionChanged();
    void isLoadingChanged();
    void lastDeletedItemChanged();
    // Structural changes, announced before the revision: `content` is the whole clip when it is
    // at hand (nothing when only its light record is).
    void entryInserted(const ClipboardCatalogEntry& entry, const std::optional<ClipboardItem>& content);
    void entryChanged(const ClipboardCatalogEntry& entry);
    void entriesRemoved(const QList<QUuid>& ids, ClipboardHistory::Removal why);
    // A captured clip was taken in and leads the history.
    void clipAdded(const QUuid& id);
    // A deleted clip came back through undo.
    void clipRestored(const QUuid& id);
    // A clip left the history (deleted by the user).
    void clipRemoved(const QUuid& id);
    void clipCopied(const QUuid& id);
    // The stored history has loaded.
    void loaded();
    // A deleted clip's content arrived from disk after it had been restored.
    void restoredContentArrived(const QUuid& id, const ClipboardItemPayload& payload);

private:
    void setLastDeletedItem(const std::optional<DeletedClipboardItem>& value);
    // Keeps the deleted clip for undo and starts the undo window.
    void recordDeletion(const ClipboardCatalogEntry& entry, const ClipboardItem& item, qsizetype index, bool complete);
    void removeEntries(const QSet<QUuid>& ids);

    ClipboardHistoryPersistence& m_persistence;
    Scheduler& m_scheduler;
    ClipboardPersistenceQueue m_queue;
    QList<ClipboardCatalogEntry> m_catalog;
    int m_revision = 0;
    bool m_isLoading = false;
    QList<std::pair<ClipboardItem, bool>> m_intakeWhileLoading;
    std::optional<DeletedClipboardItem> m_lastDeletedItem;
    // The deleted clip's light entry (its flags survive even when its payload was not in memory)
    // and whether the kept record holds the clip's full content yet.
    std::optional<ClipboardCatalogEntry> m_lastDeletedEntry;
    bool m_lastDeletedIsComplete = false;
    ScheduledTask m_undoClearTask;
    bool m_fixtureMode = false;
};
