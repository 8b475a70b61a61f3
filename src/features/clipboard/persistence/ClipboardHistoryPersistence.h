#pragma once

#include "ClipboardCatalogEntry.h"
#include "ClipboardItemPayload.h"
#include "ClipboardPersistenceChange.h"
#include "features/clipboard/ClipboardItem.h"

#include <QFuture>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <optional>

// Where the clipboard store keeps its history. Operations run one at a time, in the order they
// were called, off the GUI thread; results come back as futures (continue on the GUI thread with
// FutureWatch::whenFinished). A backend logs its own failures; loads give the caller's default and
// writes leave the previous files in place. Only applyBatch() tells whether it was written, so
// that the queue can keep a batch that failed and try it again.
class ClipboardHistoryPersistence {
public:
    virtual ~ClipboardHistoryPersistence() = default;

    // Launch returns light records only; heavy content is asked for with loadPayload().
    virtual bool defersHeavyPayloads() const = 0;
    // Single changes may be sent; otherwise each flush saves the whole list.
    virtual bool supportsIncrementalChanges() const = 0;

    virtual QFuture<QList<ClipboardItem>> load(QList<ClipboardItem> defaultValue) = 0;
    virtual QFuture<QList<ClipboardCatalogEntry>> loadCatalog(QList<ClipboardCatalogEntry> defaultValue) = 0;
    virtual QFuture<void> save(QList<ClipboardItem> items) = 0;
    virtual QFuture<void> applyChange(ClipboardPersistenceChange change) = 0;
    // The changes in order, as one step where the backend can: true once they are stored, false
    // when nothing of them was (the same batch may then be sent again). By default each change
    // goes through applyChange() and the batch counts as stored.
    virtual QFuture<bool> applyBatch(QList<ClipboardPersistenceChange> batch)
    {
        QFuture<void> last = QtFuture::makeReadyFuture();
        for (ClipboardPersistenceChange& change : batch)
            last = applyChange(std::move(change));
        return last.then([] { return true; });
    }
    virtual QFuture<std::optional<ClipboardItemPayload>> loadPayload(QUuid itemID) = 0;

    // A removed clip's heavy content stays on disk while an undo can still bring it back; this
    // drops it for the given ids that are no longer listed.
    virtual QFuture<void> discardRemovedItems(QList<QUuid> ids) = 0;

    // Before quitting: a backend that keeps recent changes in a journal folds them into its main
    // file, so that the main file alone holds the whole history. Nothing to do by default.
    virtual QFuture<void> compact() { return QtFuture::makeReadyFuture(); }

    // Folders whose changes may mean that a failed write can now succeed (watched while writes
    // fail); none by default.
    virtual QStringList storageFolders() const { return {}; }

    // Blocks until every operation asked for so far has finished, at most `msecs`; false when work
    // was still running. Only for quitting.
    virtual bool waitForIdle(int msecs) = 0;
};
