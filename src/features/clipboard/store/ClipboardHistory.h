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

// The clip history's own records: the catalog of light entries in history order, its revision,
// whether the stored history is still loading (and the clips captured meanwhile), the queue that
// saves every change, and the record that undo brings back for three seconds after a deletion.
//
// It owns that state and says what changed; the store decides when each change happens, since a
// change also touches the display order, the search index and the card work. GUI thread only.
class ClipboardHistory final : public QObject {
    Q_OBJECT

public:
    static constexpr double undoWindowSeconds = 3.0;

    ClipboardHistory(ClipboardHistoryPersistence& persistence, Clock& clock, Scheduler& scheduler,
                     ClipboardPersistenceQueue::ItemsProvider currentItems, QObject* parent = nullptr);

    // MARK: Catalog
    const QList<ClipboardCatalogEntry>& catalog() const { return m_catalog; }
    qsizetype size() const { return m_catalog.size(); }
    bool isEmpty() const { return m_catalog.isEmpty(); }
    const ClipboardCatalogEntry& at(qsizetype index) const { return m_catalog.at(index); }
    // The entry's position in the catalog, or -1.
    qsizetype indexOf(const QUuid& id) const;
    void prepend(const ClipboardCatalogEntry& entry) { m_catalog.prepend(entry); }
    void insert(qsizetype position, const ClipboardCatalogEntry& entry) { m_catalog.insert(position, entry); }
    void removeAt(qsizetype index) { m_catalog.removeAt(index); }
    void remove(const QSet<QUuid>& ids);
    void replace(QList<ClipboardCatalogEntry> entries) { m_catalog = std::move(entries); }
    // Changes light fields of the entry at `index` in place.
    void update(qsizetype index, const std::function<void(ClipboardCatalogEntry&)>& change) { change(m_catalog[index]); }
    // Drops the oldest unpinned clips beyond the limit; their ids.
    QList<QUuid> trim();
    int revision() const { return m_revision; }
    // Announces a change of the catalog.
    void bumpRevision();

    // MARK: Loading
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool value);
    // A clip captured while the stored history loads, kept to be taken in afterwards.
    void holdIntake(const ClipboardItem& item, bool remote) { m_intakeWhileLoading.append({item, remote}); }
    QList<std::pair<ClipboardItem, bool>> takeHeldIntake() { return std::exchange(m_intakeWhileLoading, {}); }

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
    // Keeps the deleted clip for undo and starts the undo window.
    void recordDeletion(const ClipboardCatalogEntry& entry, const ClipboardItem& item, qsizetype index, bool complete);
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

private:
    void setLastDeletedItem(const std::optional<DeletedClipboardItem>& value);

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
