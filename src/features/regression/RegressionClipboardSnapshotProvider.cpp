/*
 * Copies the clipboard store's current state into the snapshot. The store is held through a
 * QPointer, so once it has been destroyed the fill leaves the snapshot as it was.
 */
#include "RegressionClipboardSnapshotProvider.h"

#include "features/clipboard/store/ClipboardStore.h"

RegressionClipboardSnapshotProvider::RegressionClipboardSnapshotProvider(ClipboardStore& store)
    : m_store(&store)
{
}

void RegressionClipboardSnapshotProvider::fill(RegressionSnapshot& snapshot, const RegressionPublishContext&) const
{
    if (!m_store)
        return;
    ClipboardStore& store = *m_store;
    // Counting the listed clips brings the filtered list up to date first.
    snapshot.clipboardFilteredCount = int(store.filteredCount());
    // Without a selected listed clip the field is not written, so it keeps whatever the snapshot
    // already held.
    if (const std::optional<qsizetype> index = store.selectedVisibleIndex())
        snapshot.clipboardSelectedIndex = int(*index);
    snapshot.clipboardSelectionRevision = store.selectionRevision();
    snapshot.clipboardSearchQuery = store.searchQuery();
    snapshot.clipboardPresentationCacheCount = store.presentationCacheCount();
    snapshot.clipboardPayloadCacheCount = store.payloadCacheCount();
    snapshot.clipboardCatalogCount = store.catalogCount();
    // QUuid writes lower-case hex digits, hence the conversion to upper case.
    if (const std::optional<QUuid> previewed = store.previewedItemID())
        snapshot.clipboardPreviewedItemID = previewed->toString(QUuid::WithoutBraces).toUpper();
}
