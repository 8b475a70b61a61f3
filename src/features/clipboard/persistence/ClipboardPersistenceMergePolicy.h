#pragma once

#include "ClipboardPersistenceChange.h"

#include <QList>

// Turns the queued history changes into a shorter batch that leaves the files in the state that
// applying the queue in arrival order would.
//
// Within a run of changes the merge gathers them into a fixed order: prepends (each id once, its
// last state, newest capture last), upserts (each id once), removals (in arrival order), one trim
// of every trimmed id, and the last manifest snapshot. That order is only faithful while no
// change depends on one it would overtake, so the queue is first cut into runs where it is:
// a run ends before
//  - a prepend or upsert of an id that the run removed or trimmed (undo right after a delete),
//  - a prepend of an id that the run upserted (the prepend would be overwritten by the upsert),
//  - a prepend after a manifest snapshot (the snapshot, written last, would not hold it),
//  - a removal or trim of an id that a manifest snapshot of the run still lists.
// Runs are merged one by one and their batches applied in order.
struct ClipboardPersistenceMergePolicy {
    static QList<ClipboardPersistenceChange> coalesce(const QList<ClipboardPersistenceChange>& queue);

    static QList<QList<ClipboardPersistenceChange>> conflictFreeRuns(const QList<ClipboardPersistenceChange>& queue);
    // The fixed-order merge of one run.
    static QList<ClipboardPersistenceChange> coalesceRun(const QList<ClipboardPersistenceChange>& run);
};
