/*
 * Shortens a queue in two passes: conflictFreeRuns cuts it where regrouping would change the
 * outcome, then coalesceRun regroups each piece by kind. The cutting conditions depend on the
 * order in which coalesceRun emits its groups, so a change to one must be matched in the other. No
 * state is kept between calls.
 */
#include "ClipboardPersistenceMergePolicy.h"

#include <QSet>
#include <algorithm>
#include <optional>

QList<ClipboardPersistenceChange> ClipboardPersistenceMergePolicy::coalesce(const QList<ClipboardPersistenceChange>& queue)
{
    QList<ClipboardPersistenceChange> batch;
    for (const QList<ClipboardPersistenceChange>& run : conflictFreeRuns(queue))
        batch.append(coalesceRun(run));
    return batch;
}

// Walks the queue once, remembering what the current run has removed, upserted and listed. For
// example, upsert A, remove A, prepend A gives two runs: the first two changes, then the prepend
// alone, because merging would otherwise put the prepend ahead of the removal.
QList<QList<ClipboardPersistenceChange>> ClipboardPersistenceMergePolicy::conflictFreeRuns(const QList<ClipboardPersistenceChange>& queue)
{
    using Change = ClipboardPersistenceChange;
    QList<QList<Change>> runs;
    QList<Change> current;
    QSet<QUuid> removedInRun;
    QSet<QUuid> upsertedInRun;
    QSet<QUuid> listedBySnapshot;
    bool snapshotInRun = false;

    auto startNewRun = [&] {
        // A conflict never occurs in an empty run, but the final call can meet one when the queue
        // itself is empty.
        if (!current.isEmpty())
            runs.append(current);
        current.clear();
        removedInRun.clear();
        upsertedInRun.clear();
        listedBySnapshot.clear();
        snapshotInRun = false;
    };
    auto snapshotListsAny = [&](const QList<QUuid>& ids) {
        return std::any_of(ids.begin(), ids.end(), [&](const QUuid& id) { return listedBySnapshot.contains(id); });
    };

    for (const Change& change : queue) {
        bool conflicts = false;
        switch (change.kind()) {
        case Change::Kind::Prepend: {
            const QUuid id = change.item()->id;
            conflicts = snapshotInRun || removedInRun.contains(id) || upsertedInRun.contains(id);
            break;
        }
        case Change::Kind::UpsertItem:
            // An earlier snapshot does not matter here, since an upsert rewrites the clip's record
            // and not the list.
            conflicts = removedInRun.contains(change.item()->id);
            break;
        case Change::Kind::RemoveItem:
        case Change::Kind::TrimItems:
            // A removal of an id the snapshot does not list may move ahead of it, because the
            // snapshot will not bring that id back.
            conflicts = snapshotInRun && snapshotListsAny(change.ids());
            break;
        case Change::Kind::ReplaceManifest:
            // A snapshot is emitted last anyway, so it overtakes nothing that came before it; only
            // later changes can conflict with it.
            break;
        }
        if (conflicts)
            startNewRun();
        // The change is added and its ids recorded only after a possible cut, so that they count
        // for the run it really belongs to.
        current.append(change);
        switch (change.kind()) {
        case Change::Kind::Prepend:
            break;
        case Change::Kind::UpsertItem:
            upsertedInRun.insert(change.item()->id);
            break;
        case Change::Kind::RemoveItem:
        case Change::Kind::TrimItems:
            for (const QUuid& id : change.ids())
                removedInRun.insert(id);
            break;
        case Change::Kind::ReplaceManifest: {
            // Only the last snapshot of a run is written, so only its ids count.
            snapshotInRun = true;
            listedBySnapshot.clear();
            for (const ClipboardCatalogEntry& entry : std::get<Change::ReplaceManifest>(change.value).entries)
                listedBySnapshot.insert(entry.id);
            break;
        }
        }
    }
    // Hands over the last run, which no conflict has closed.
    startNewRun();
    return runs;
}

QList<ClipboardPersistenceChange> ClipboardPersistenceMergePolicy::coalesceRun(const QList<ClipboardPersistenceChange>& run)
{
    using Change = ClipboardPersistenceChange;
    QList<ClipboardItem> prepended; // newest first
    QList<ClipboardItem> upserted;
    QList<QUuid> removed;
    QList<QUuid> trimmed; // each id once, first-seen order (the order carries no meaning)
    QSet<QUuid> trimmedSet;
    std::optional<QList<ClipboardCatalogEntry>> snapshot;

    auto withoutID = [](QList<ClipboardItem>& items, const QUuid& id) {
        items.removeIf([&](const ClipboardItem& item) { return item.id == id; });
    };

    for (const Change& change : run) {
        switch (change.kind()) {
        case Change::Kind::Prepend:
            // Dropping the earlier entry first keeps one per id and moves a clip captured again to
            // the front.
            withoutID(prepended, change.item()->id);
            prepended.prepend(*change.item());
            break;
        case Change::Kind::UpsertItem:
            // The later upsert carries the whole clip, so the earlier one has nothing left to add.
            withoutID(upserted, change.item()->id);
            upserted.append(*change.item());
            break;
        case Change::Kind::ReplaceManifest:
            snapshot = std::get<Change::ReplaceManifest>(change.value).entries;
            break;
        case Change::Kind::RemoveItem:
            removed.append(std::get<Change::RemoveItem>(change.value).id);
            break;
        case Change::Kind::TrimItems:
            for (const QUuid& id : std::get<Change::TrimItems>(change.value).ids) {
                if (!trimmedSet.contains(id)) {
                    trimmedSet.insert(id);
                    trimmed.append(id);
                }
            }
            break;
        }
    }

    QList<Change> batch;
    // Each applied prepend goes to the head, so the newest must come last. Prepends of A, B, A are
    // held as A, B and emitted as B, A, which leaves A on top.
    for (auto it = prepended.crbegin(); it != prepended.crend(); ++it)
        batch.append(Change::prepend(*it));
    for (const ClipboardItem& item : upserted)
        batch.append(Change::upsertItem(item));
    for (const QUuid& id : removed)
        batch.append(Change::removeItem(id));
    if (!trimmed.isEmpty())
        batch.append(Change::trimItems(trimmed));
    // An optional tells a snapshot with no entries, which is still written and empties the list,
    // from no snapshot at all.
    if (snapshot)
        batch.append(Change::replaceManifest(*snapshot));
    return batch;
}
