/*
 * Keeps the clipboard history in display order, searches it, and drives the strip's selection,
 * scrolling, thumbnails and preview. Changes of the catalog arrive from m_history as signals; the
 * store then brings m_sortedEntries and the parallel m_sortedSlots in step, and rebuilds the
 * filtered snapshot lazily once the revision or the query differs. Heavy content is looked up by
 * id in m_payloads and, where it is missing, read through m_persistence. Results that arrive later
 * look their clip up again, since it may have moved or gone. A running scroll holds card work
 * back, and its end starts delayed timers that catch up.
 */
#include "ClipboardStore.h"
#include "core/BackgroundWork.h"

#include "core/FreedMemory.h"

#include "ClipboardCardBadgePolicy.h"
#include "ClipboardCardImageRenderer.h"
#include "ClipboardCardPreviewCache.h"
#include "ClipboardHistoryPolicy.h"
#include "ClipboardListModel.h"
#include "ClipboardPresentationCache.h"
#include "ClipboardScrollInteractionGate.h"
#include "ClipboardScrollPresentationPolicy.h"
#include "ClipboardSelectionScrollPolicy.h"
#include "platform/Environment.h"
#include "utilities/Logger.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>
#include <numeric>

KALVOR_DECLARE_LOGGER(storeLog, "ClipboardStore")

namespace {
// Points each display-order record at its entry again where the catalog moved entries other than
// by the insertions and removals it announces (a trim puts the pinned clips first). A pass that
// finds every record in place costs one id comparison per clip.
template<typename SortedEntries>
void realignWithCatalog(SortedEntries& sorted, const QList<ClipboardCatalogEntry>& catalog)
{
    // The range is tested before the id: an index left from a longer catalog, or -1, would read
    // outside the list.
    const bool aligned = std::all_of(sorted.cbegin(), sorted.cend(), [&](const auto& record) {
        return record.catalogIndex >= 0 && record.catalogIndex < catalog.size() && catalog.at(record.catalogIndex).id == record.id;
    });
    if (aligned)
        return;
    QHash<QUuid, qint32> positions;
    positions.reserve(catalog.size());
    for (qsizetype i = 0; i < catalog.size(); ++i)
        positions.insert(catalog.at(i).id, qint32(i));
    // An id the catalog no longer holds gets -1. Such a record must not reach sortedEntry, which
    // uses the number to index the catalog.
    for (auto& record : sorted)
        record.catalogIndex = positions.value(record.id, -1);
}
} // namespace

ClipboardStore::ClipboardStore(Dependencies dependencies, bool automaticallyLoad, QObject* parent)
    : QObject(parent)
    , m_persistence(dependencies.persistence)
    , m_clock(dependencies.clock)
    , m_scheduler(dependencies.scheduler)
    , m_environment(dependencies.environment)
    , m_bookmarkData(std::move(dependencies.bookmarkData))
    , m_prewarmHighlights(std::move(dependencies.prewarmHighlights))
    , m_history(
          dependencies.persistence, dependencies.clock, dependencies.scheduler, [this] { return items(); }, this)
    , m_payloads(!dependencies.persistence.defersHeavyPayloads())
    , m_preview(dependencies.scheduler)
    , m_strip(dependencies.scheduler)
{
    // A cache or renderer passed in stays the caller's and has to outlive the store, whose
    // destructor still calls the caches; one left null is created and owned here. The order
    // matters: the renderer is built on the preview cache, and the presentation cache on both.
    m_previewCache = dependencies.previewCache;
    if (!m_previewCache) {
        m_ownedPreviewCache = std::make_unique<ClipboardCardPreviewCache>();
        m_previewCache = m_ownedPreviewCache.get();
    }
    m_previewRenderer = dependencies.previewRenderer;
    if (!m_previewRenderer) {
        m_ownedPreviewRenderer = std::make_unique<ClipboardCardImageRenderer>(*m_previewCache);
        m_previewRenderer = m_ownedPreviewRenderer.get();
    }
    m_presentationCache = dependencies.presentationCache;
    if (!m_presentationCache) {
        m_ownedPresentationCache = std::make_unique<ClipboardPresentationCache>(*m_previewRenderer, *m_previewCache, m_clock);
        m_presentationCache = m_ownedPresentationCache.get();
    }
    // A presentation that changed by itself (a code card's colours arrived) is announced like a
    // new thumbnail, so only that card reads it again.
    m_presentationCache->setPresentationChangeHandler([this](const QUuid& id) { noteCardThumbnailUpdated(id); });
    // A thumbnail too large to decode on the GUI thread lands later; its card then asks again.
    m_previewCache->setDecodedHandler(this, [this](const QUuid& id) { noteCardThumbnailUpdated(id); });
    m_cardWork = std::make_unique<ClipboardCardWork>(m_clock, *m_presentationCache);
    connect(&m_history.queue(), &ClipboardPersistenceQueue::pendingChangesChanged, this, &ClipboardStore::pendingPersistenceChangesChanged);
    // First, so that whoever the revision reaches reads the display order in step with the catalog.
    connect(&m_history, &ClipboardHistory::revisionChanged, this, [this] { realignWithCatalog(m_sortedEntries, m_history.catalog()); });
    connect(&m_history, &ClipboardHistory::revisionChanged, this, &ClipboardStore::itemsRevisionChanged);
    connect(&m_history, &ClipboardHistory::revisionChanged, this, &ClipboardStore::catalogChanged);
    connect(&m_history, &ClipboardHistory::isLoadingChanged, this, &ClipboardStore::isLoadingChanged);
    connect(&m_history, &ClipboardHistory::lastDeletedItemChanged, this, &ClipboardStore::lastDeletedItemChanged);
    connect(&m_history, &ClipboardHistory::entryInserted, this, &ClipboardStore::historyEntryInserted);
    connect(&m_history, &ClipboardHistory::entryChanged, this, &ClipboardStore::updateSortedEntry);
    connect(&m_history, &ClipboardHistory::entriesRemoved, this, &ClipboardStore::historyEntriesRemoved);
    connect(&m_history, &ClipboardHistory::restoredContentArrived, this, &ClipboardStore::restoredContentArrived);
    connect(&m_history, &ClipboardHistory::clipAdded, this, &ClipboardStore::clipAdded);
    connect(&m_history, &ClipboardHistory::clipRemoved, this, &ClipboardStore::clipRemoved);
    // A restored clip goes straight to the strip's clipAdded, without the store's own clipAdded
    // signal. An added clip does pass through that signal, which is connected to the strip further
    // down.
    connect(&m_history, &ClipboardHistory::clipRestored, &m_strip, &ClipboardStripState::clipAdded);
    connect(&m_history, &ClipboardHistory::clipCopied, &m_strip, &ClipboardStripState::showCopiedBadge);
    connect(&m_strip, &ClipboardStripState::selectedItemIDChanged, this, &ClipboardStore::selectedItemIDChanged);
    connect(&m_strip, &ClipboardStripState::lingeringSelectionItemIDChanged, this, &ClipboardStore::lingeringSelectionItemIDChanged);
    connect(&m_strip, &ClipboardStripState::copiedItemIDChanged, this, &ClipboardStore::copiedItemIDChanged);
    connect(&m_strip, &ClipboardStripState::deletingItemIDChanged, this, &ClipboardStore::deletingItemIDChanged);
    connect(&m_strip, &ClipboardStripState::isSearchFocusedChanged, this, &ClipboardStore::isSearchFocusedChanged);
    connect(&m_strip, &ClipboardStripState::searchFocusRequestIDChanged, this, &ClipboardStore::searchFocusRequestIDChanged);
    connect(&m_strip, &ClipboardStripState::searchBlurRequestIDChanged, this, &ClipboardStore::searchBlurRequestIDChanged);
    connect(&m_strip, &ClipboardStripState::shouldScrollToSelectionChanged, this, &ClipboardStore::shouldScrollToSelectionChanged);
    connect(&m_strip, &ClipboardStripState::shouldAnimateSelectionScrollChanged, this, &ClipboardStore::shouldAnimateSelectionScrollChanged);
    connect(&m_strip, &ClipboardStripState::selectionScrollRequestIDChanged, this, &ClipboardStore::selectionScrollRequestIDChanged);
    connect(&m_strip, &ClipboardStripState::selectionScrollDeltaChanged, this, &ClipboardStore::selectionScrollDeltaChanged);
    connect(&m_strip, &ClipboardStripState::selectionRevisionChanged, this, &ClipboardStore::selectionRevisionChanged);
    connect(&m_strip, &ClipboardStripState::isProgrammaticSelectionScrollChanged, this, &ClipboardStore::isProgrammaticSelectionScrollChanged);
    connect(&m_strip, &ClipboardStripState::isRevealingOffscreenSelectionChanged, this, &ClipboardStore::isRevealingOffscreenSelectionChanged);
    connect(&m_strip, &ClipboardStripState::programmaticSelectionScrollGenerationChanged, this, &ClipboardStore::programmaticSelectionScrollGenerationChanged);
    connect(&m_strip, &ClipboardStripState::regressionPointerHoverItemIDChanged, this, &ClipboardStore::regressionPointerHoverItemIDChanged);
    connect(this, &ClipboardStore::clipAdded, &m_strip, &ClipboardStripState::clipAdded);
    connect(this, &ClipboardStore::clipRemoved, &m_strip, &ClipboardStripState::clipRemoved);
    connect(m_cardWork.get(), &ClipboardCardWork::isClipboardScrollingChanged, this, &ClipboardStore::isClipboardScrollingChanged);
    connect(m_cardWork.get(), &ClipboardCardWork::scrollViewportItemIDsChanged, this, &ClipboardStore::scrollViewportItemIDsChanged);
    connect(m_cardWork.get(), &ClipboardCardWork::deferredThumbnailUpdateIDsChanged, this, &ClipboardStore::deferredThumbnailUpdateIDsChanged);
    connect(m_cardWork.get(), &ClipboardCardWork::cardThumbnailDidUpdate, this, &ClipboardStore::cardThumbnailDidUpdate);
    connect(&m_preview, &ClipboardPreviewState::presentationDidChange, this, &ClipboardStore::previewPresentationDidChange);
    connect(this, &ClipboardStore::clipRemoved, &m_preview, &ClipboardPreviewState::forget);
    // The model holds on to the store, so it is made once the caches, the card work and the
    // connections stand, and before a load can change the list.
    m_listModel = std::make_unique<ClipboardListModel>(*this);
    if (automaticallyLoad)
        load();
}

ClipboardStore::~ClipboardStore()
{
    // A cache passed in may outlive the store.
    m_presentationCache->setPresentationChangeHandler({});
    m_previewCache->setDecodedHandler(nullptr, {});
}

bool ClipboardStore::isRegressionEnabled() const
{
    // Asked of the environment on each call, and true for the value 1 alone. load, moveSelection
    // and the viewport report take another path when it is set.
    return m_environment.equals(QString::fromLatin1(regressionVariable), QStringLiteral("1"));
}

// MARK: - Catalog upkeep

std::optional<ClipboardItemPayload> ClipboardStore::payloadFor(const QUuid& id, PayloadUse use)
{
    return m_payloads.payload(id, use);
}

void ClipboardStore::storePayload(const ClipboardItem& item) { m_payloads.store(item); }

void ClipboardStore::storePayload(const QUuid& id, const ClipboardItemPayload& payload) { m_payloads.store(id, payload); }

void ClipboardStore::forgetPayload(const QUuid& id) { m_payloads.forget(id); }

ClipboardItem ClipboardStore::resolvedItem(const ClipboardCatalogEntry& entry, PayloadUse use)
{
    // Without a cached payload the item is built from the catalog entry alone. Callers that need
    // the whole content must therefore go through loadFullItem, which says whether the item is
    // complete.
    return entry.materializedItem(payloadFor(entry.id, use));
}

std::optional<ClipboardItem> ClipboardStore::resolvedItem(const QUuid& id)
{
    const qsizetype index = catalogIndex(id);
    if (index < 0)
        return std::nullopt;
    return resolvedItem(m_history.at(index));
}

qsizetype ClipboardStore::catalogIndex(const QUuid& id) const { return m_history.indexOf(id); }

QList<ClipboardItem> ClipboardStore::items()
{
    // In catalog order, not display order. A clip whose payload is not cached comes out as its
    // light record; nothing is read from storage for it here.
    QList<ClipboardItem> result;
    result.reserve(m_history.size());
    for (const ClipboardCatalogEntry& entry : m_history.catalog())
        result.append(resolvedItem(entry, PayloadUse::Peek));
    return result;
}

int ClipboardStore::presentationCacheCount() const { return m_presentationCache->cacheCount(); }

bool ClipboardStore::flushPendingChanges(int msecs) { return m_history.queue().flushAndWait(msecs); }

ClipboardItem ClipboardStore::itemWithFileBookmarkIfNeeded(const ClipboardItem& item) const
{
    // The item comes back unchanged if it has a bookmark already, names no file, or no bookmark
    // source was supplied. A source that yields nothing has the same effect, so the result may
    // still lack a bookmark.
    if (item.fileBookmarkData || !item.fileURL || !m_bookmarkData)
        return item;
    const std::optional<QByteArray> bookmark = m_bookmarkData(*item.fileURL);
    if (!bookmark)
        return item;
    ClipboardItem copy = item;
    copy.fileBookmarkData = bookmark;
    return copy;
}

void ClipboardStore::bumpItemsRevision() { m_history.bumpRevision(); }

void ClipboardStore::enqueuePersistence(ClipboardPersistenceChange change) { m_history.enqueue(std::move(change)); }

// Call this once per new entry, after the catalog has taken it in: the position is read back from
// the catalog, and an id already in the display order trips the assertion below.
void ClipboardStore::insertSortedEntry(const ClipboardCatalogEntry& entry)
{
    // The catalog took the entry in at `at`: the entries from there on moved one place down.
    const qsizetype at = catalogIndex(entry.id);
    Q_ASSERT(at >= 0);
    // With the new entry at 2, records that pointed at 0, 1, 2 and 3 now point at 0, 1, 3 and 4,
    // which leaves 2 for the new one.
    for (SortedEntry& sorted : m_sortedEntries) {
        Q_ASSERT(sorted.id != entry.id);
        if (sorted.catalogIndex >= at)
            ++sorted.catalogIndex;
    }
    // Only after the shift: finding the place compares the entry with others through sortedEntry,
    // which needs correct catalog indexes.
    placeSortedEntry(entry, qint32(at));
}

void ClipboardStore::updateSortedEntry(const ClipboardCatalogEntry& entry)
{
    // Its place in the catalog stays; only its place in the display order may change.
    qint32 at = -1;
    for (qsizetype i = 0; i < m_sortedEntries.size(); ++i) {
        if (m_sortedEntries.at(i).id == entry.id) {
            at = m_sortedEntries.at(i).catalogIndex;
            // Both lists lose the same position, as slot i belongs to record i. The record has to
            // go before the entry is placed again, or the id would stand in the order twice.
            m_sortedEntries.removeAt(i);
            m_sortedSlots.removeAt(i);
            break;
        }
    }
    // The entry had no record yet, so its position comes from the catalog.
    if (at < 0)
        at = qint32(catalogIndex(entry.id));
    placeSortedEntry(entry, at);
}

// Shared by insertion and update. The entry must not be in the display order at this point, while
// the other records must already point at their entries.
void ClipboardStore::placeSortedEntry(const ClipboardCatalogEntry& entry, qint32 catalogIndex)
{
    const qsizetype at = ClipboardHistoryPolicy::sortedInsertIndex(
        m_sortedEntries.size(), [this](qsizetype i) -> const ClipboardCatalogEntry& { return sortedEntry(i); }, entry);
    m_sortedEntries.insert(at, SortedEntry{entry.id, catalogIndex});
    // While a worker builds the index, the slot stays -1 and the id is merely noted.
    // adoptSearchIndex later enters the noted clip into the new index, and syncSortedSlots then
    // fills in the slot.
    qsizetype slot = -1;
    if (m_isIndexing)
        m_changedWhileIndexing.insert(entry.id);
    else
        slot = m_searchIndex.upsert(entry, m_history.size());
    m_sortedSlots.insert(at, slot);
}

void ClipboardStore::removeFromSortedEntries(const QSet<QUuid>& ids)
{
    // The catalog let these entries go: each remaining one moved up by the number of removed
    // entries that stood before it. The display order and its index slots stay side by side.
    QList<qint32> removedAt;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < m_sortedEntries.size(); ++i) {
        if (ids.contains(m_sortedEntries.at(i).id)) {
            removedAt.append(m_sortedEntries.at(i).catalogIndex);
            continue;
        }
        // Compacts both lists in place. Up to the first removed record kept equals i and nothing
        // needs moving; after it, each kept record slides down over the gap.
        if (kept != i) {
            m_sortedEntries[kept] = m_sortedEntries.at(i);
            m_sortedSlots[kept] = m_sortedSlots.at(i);
        }
        ++kept;
    }
    m_sortedEntries.resize(kept);
    m_sortedSlots.resize(kept);
    if (removedAt.isEmpty())
        return;
    // lower_bound counts the removed indexes below a record. With 1 and 4 removed, a record at 3
    // moves to 2 and one at 5 moves to 3. The list is sorted first because the removals were
    // gathered in display order.
    std::sort(removedAt.begin(), removedAt.end());
    for (SortedEntry& sorted : m_sortedEntries)
        sorted.catalogIndex -= qint32(std::lower_bound(removedAt.cbegin(), removedAt.cend(), sorted.catalogIndex) - removedAt.cbegin());
    // A trim may have put the pinned clips first before it let the oldest go.
    realignWithCatalog(m_sortedEntries, m_history.catalog());
}

QList<ClipboardCatalogEntry> ClipboardStore::sortedEntries() const
{
    QList<ClipboardCatalogEntry> entries;
    entries.reserve(m_sortedEntries.size());
    for (qsizetype i = 0; i < m_sortedEntries.size(); ++i)
        entries.append(sortedEntry(i));
    return entries;
}

const ClipboardCatalogEntry& ClipboardStore::sortedEntry(qsizetype position) const
{
    // position counts in the display order, catalogIndex in the catalog. The reference points into
    // the catalog's own storage, so don't hold it across a change of the history.
    const SortedEntry& sorted = m_sortedEntries.at(position);
    const ClipboardCatalogEntry& entry = m_history.at(sorted.catalogIndex);
    Q_ASSERT(entry.id == sorted.id);
    return entry;
}

void ClipboardStore::removeFromSearchIndex(const QUuid& id)
{
    // The worker may have read this clip in its copy of the catalog. Noting the id lets
    // adoptSearchIndex see that the clip has gone and take it out of the finished index.
    if (m_isIndexing)
        m_changedWhileIndexing.insert(id);
    else
        m_searchIndex.remove(id);
}

void ClipboardStore::rebuildSortedEntries()
{
    const QList<ClipboardCatalogEntry>& catalog = m_history.catalog();
    // displayOrder yields catalog indexes in the order the cards are shown, so each one serves
    // both to fetch the id and as the record's catalogIndex.
    const QList<qint32> order = ClipboardHistoryPolicy::displayOrder(catalog);
    m_sortedEntries.clear();
    m_sortedEntries.reserve(order.size());
    for (const qint32 index : std::as_const(order))
        m_sortedEntries.append(SortedEntry{catalog.at(index).id, index});
    m_sortedEntries.squeeze();
    // m_sortedSlots still describes the former order until this call refills it, so nothing may
    // search in between.
    rebuildSearchIndex();
}

void ClipboardStore::rebuildSearchIndex()
{
    // Short rebuilds raise the number too. A worker started earlier for a longer history then
    // finds its generation outdated, and adoptSearchIndex drops its result instead of replacing a
    // newer index.
    const quint64 generation = ++m_indexGeneration;
    // Changes noted for an earlier run are already in the catalog that is about to be indexed.
    m_changedWhileIndexing.clear();
    if (m_history.size() < backgroundIndexThreshold) {
        m_searchIndex.rebuild(m_history.catalog());
        syncSortedSlots();
        setIndexing(false);
        return;
    }
    // A long history is indexed on a worker thread; until the index is in, searches go through
    // the entries themselves and give the same answers.
    // The old index of a long history is thousands of small blocks: they are freed after the
    // current event (the change's callers and whoever waits for them go first).
    m_scheduler.post(this, [retired = std::make_shared<ClipboardSearchIndex>(std::exchange(m_searchIndex, {}))] {});
    // The old slot numbers belong to the index just taken away. The -1 marks them as unknown, and
    // the reset revision keeps sortedPositionBySlot from serving its former table.
    m_sortedSlots.fill(-1, m_sortedEntries.size());
    m_sortedPositionRevision = -1;
    setIndexing(true);
    // The index is always taken over from the event loop, never inside this call.
    auto* watcher = new QFutureWatcher<ClipboardSearchIndex>(this);
    // Connected before setFuture, so that a build which ends at once is still noticed. The
    // generation is captured by value, to be compared with the current one when the result
    // arrives.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Taken out of the future, not copied: a copy would rebuild every posting and token node
        // beside the worker's, and the worker's would stay resident once freed.
        QFuture<ClipboardSearchIndex> built = watcher->future();
        if (!built.isCanceled() && built.resultCount() > 0)
            adoptSearchIndex(generation, built.takeResult());
    });
    // The worker gets its own QList. The data is implicitly shared, so the capture is cheap, and a
    // change made to the catalog meanwhile detaches and leaves the worker's copy as it was.
    watcher->setFuture(QtConcurrent::run(BackgroundWork::pool(), [catalog = m_history.catalog()] {
        ClipboardSearchIndex index;
        index.rebuild(catalog);
        return index;
    }));
}

void ClipboardStore::adoptSearchIndex(quint64 generation, ClipboardSearchIndex index)
{
    if (generation != m_indexGeneration)
        return; // a later rebuild replaced this one
    m_searchIndex = std::move(index);
    // Bring in what changed while the worker read its copy of the catalog.
    const QSet<QUuid> changed = std::exchange(m_changedWhileIndexing, {});
    // A noted id may stand for an insertion, an update or a removal, and the current catalog tells
    // which: a clip still there is entered from its present entry, one that is gone is taken out.
    // The map of positions is built once for the whole set.
    if (!changed.isEmpty()) {
        QHash<QUuid, qsizetype> catalogPositions;
        catalogPositions.reserve(m_history.size());
        for (qsizetype i = 0; i < m_history.size(); ++i)
            catalogPositions.insert(m_history.at(i).id, i);
        for (const QUuid& id : changed) {
            const auto found = catalogPositions.constFind(id);
            if (found == catalogPositions.cend())
                m_searchIndex.remove(id);
            else
                m_searchIndex.upsert(m_history.at(*found), m_history.size());
        }
    }
    // After the catching up, which may give clips new slots. Indexing is declared over last, so
    // that whoever hears of it finds index and slots in step, and later changes go straight into
    // the index.
    syncSortedSlots();
    setIndexing(false);
    // The worker's reading of the catalog is over: what it freed goes back to the system.
    FreedMemory::releaseSoon();
}

void ClipboardStore::syncSortedSlots()
{
    m_sortedSlots.clear();
    m_sortedSlots.reserve(m_sortedEntries.size());
    // Reads each record's slot back from the index in display order, which makes the two lists
    // parallel again. The table from slot to position is then out of date and is marked for
    // rebuilding.
    for (const SortedEntry& sorted : std::as_const(m_sortedEntries))
        m_sortedSlots.append(m_searchIndex.slotOf(sorted.id));
    m_sortedPositionRevision = -1;
}

void ClipboardStore::setIndexing(bool value) { assign(m_isIndexing, value, &ClipboardStore::isIndexingChanged); }

void ClipboardStore::historyEntryInserted(const ClipboardCatalogEntry& entry, const std::optional<ClipboardItem>& content)
{
    // The display order comes first; the payload is kept by id and does not depend on it. Without
    // content the clip is shown from its light record.
    insertSortedEntry(entry);
    if (content)
        storePayload(*content);
}

void ClipboardStore::historyEntriesRemoved(const QList<QUuid>& removed, ClipboardHistory::Removal why)
{
    const QSet<QUuid> gone(removed.cbegin(), removed.cend());
    // More clips leaving than staying (a history stored beyond the limit): indexing the rest
    // afresh is cheaper than taking each one out.
    const bool reindex = why == ClipboardHistory::Removal::Trimmed && removed.size() > m_history.size();
    // If a trim removes 700 clips and 500 stay, the index is built anew; if it removes 300 and 500
    // stay, each one is taken out singly. Presentation and payload are dropped in both cases.
    for (const QUuid& id : removed) {
        m_presentationCache->remove(id);
        forgetPayload(id);
        if (!reindex)
            removeFromSearchIndex(id);
    }
    // One pass over the display order, however many clips went.
    removeFromSortedEntries(gone);
    // Only once the display order has shrunk, because rebuildSearchIndex sizes and fills
    // m_sortedSlots from m_sortedEntries.
    if (reindex)
        rebuildSearchIndex();
    // A removed placeholder that was selected leaves no selection behind. For a clip the user
    // deletes, deleteItem chooses the neighbour afterwards.
    if (why == ClipboardHistory::Removal::RemotePlaceholder && m_strip.selectedItemID() && gone.contains(*m_strip.selectedItemID()))
        setSelectedItemID(std::nullopt);
}

// Content for a clip that has gone again is dropped, and a payload already cached is not replaced.
void ClipboardStore::restoredContentArrived(const QUuid& id, const ClipboardItemPayload& payload)
{
    // Undone before the content arrived: the restored clip gets its payload now.
    if (catalogIndex(id) >= 0 && !m_payloads.isCached(id))
        storePayload(id, payload);
}

void ClipboardStore::replaceCatalog(const QList<ClipboardItem>& items, bool retainsPayloads)
{
    QList<ClipboardCatalogEntry> entries;
    entries.reserve(items.size());
    // Clips are dealt into storage chunks by position: with n clips to a chunk, positions 0 to n -
    // 1 get chunk 0 and position n starts chunk 1.
    for (qsizetype i = 0; i < items.size(); ++i)
        entries.append(ClipboardCatalogEntry::make(items.at(i), i / ClipboardHistoryPolicy::chunkSize));
    m_history.replace(std::move(entries));
    m_payloads.replaceAll(items, retainsPayloads);
    rebuildSortedEntries();
    // Last, since the new revision makes listeners read the display order and the search slots,
    // which have to belong to the new catalog by then.
    bumpItemsRevision();
}

// MARK: - Intake

void ClipboardStore::add(const ClipboardItem& item)
{
    if (m_history.isLoading()) {
        // The loaded history will replace the catalog; keep the clip and add it afterwards.
        m_history.holdIntake(item, false);
        return;
    }
    takeIn(item);
}

void ClipboardStore::takeIn(const ClipboardItem& captured)
{
    // Clips captured here, clips from other devices and those held back during a load all pass
    // through this call. The history is handed a look-up for payloads because these live in
    // m_payloads and not in its entries.
    m_history.takeIn(itemWithFileBookmarkIfNeeded(captured), [this](const QUuid& id) { return payloadFor(id, PayloadUse::Peek); });
}

void ClipboardStore::addRemoteClipboardItem(const ClipboardItem& item)
{
    if (m_history.isLoading()) {
        // The flag marks the clip as remote, so that finishLoad clears the matching placeholders
        // before it takes the clip in, as is done below.
        m_history.holdIntake(item, true);
        return;
    }
    removeRecentRemotePlaceholderItems(item);
    takeIn(item);
}

void ClipboardStore::removeRecentRemotePlaceholderItems(const ClipboardItem& keeping)
{
    m_history.removeRemotePlaceholders(
        keeping, [this](const ClipboardCatalogEntry& entry) { return resolvedItem(entry, PayloadUse::Peek); });
}

// MARK: - Loading

void ClipboardStore::load()
{
    // With the regression channel on, the loading state is never entered, so clips are taken in at
    // once rather than held for a load that does not come.
    if (isRegressionEnabled())
        return;
    m_history.setLoading(true);
    if (m_persistence.defersHeavyPayloads()) {
        // The loaded entries are classified again off the GUI thread, on the background pool
        // (10 000 texts take a processor about 170 ms); a catalog that is there at once (a
        // backend that answers on the spot) is classified here.
        QFuture<QList<ClipboardCatalogEntry>> catalog = m_persistence.loadCatalog({});
        const auto reclassify = [](QList<ClipboardCatalogEntry> entries) {
            // Whether a class changed travels with the entries, so that finishCatalogLoad knows if
            // the manifest has to be written again.
            const bool changed = ClipboardHistoryPolicy::reclassifyAll(entries, BackgroundWork::pool());
            return ReclassifiedCatalog{std::move(entries), changed};
        };
        QFuture<ReclassifiedCatalog> reclassified = catalog.isFinished() ? catalog.then(QtFuture::Launch::Sync, reclassify)
                                                                         : catalog.then(BackgroundWork::pool(), reclassify);
        // A failed read ends as a load of nothing. finishCatalogLoad still runs, so the loading
        // state ends and the clips held meanwhile are taken in.
        whenFinished(
            reclassified, [this](ReclassifiedCatalog loaded) { finishCatalogLoad(std::move(loaded)); },
            [this] { finishCatalogLoad({}); });
    } else {
        whenFinished(
            m_persistence.load({}), [this](QList<ClipboardItem> loaded) { finishItemsLoad(std::move(loaded)); },
            [this] { finishItemsLoad({}); });
    }
}

void ClipboardStore::finishCatalogLoad(ReclassifiedCatalog loaded)
{
    m_history.replace(std::move(loaded.entries));
    // Payloads and presentations kept so far belong to the entries just replaced. They go before
    // the revision is announced, so that no card reads a stale one.
    m_payloads.clear();
    m_presentationCache->clear();
    rebuildSortedEntries();
    bumpItemsRevision();
    if (loaded.changed)
        m_history.enqueueManifest();
    finishLoad();
}

void ClipboardStore::finishItemsLoad(QList<ClipboardItem> loaded)
{
    // This path has whole items in hand, classifies them in place and keeps their payloads, so
    // nothing has to be read again later.
    const bool changed = ClipboardHistoryPolicy::reclassifyAll(loaded);
    replaceCatalog(loaded, true);
    // Presentations made for the former classes no longer fit. The manifest is queued so that the
    // next load finds the new classes.
    if (changed) {
        m_presentationCache->clear();
        m_history.enqueueManifest();
    }
    finishLoad();
}

void ClipboardStore::finishLoad()
{
    // The trim comes before the selection, so that the selected clip is not one the limit removes.
    m_history.trimAndQueue();
    setSelectedItemID(m_history.isEmpty() ? std::nullopt : std::optional(m_history.at(0).id));
    const QList<std::pair<ClipboardItem, bool>> waiting = m_history.finishLoading();
    // The clips held during the load go through the steps they would have taken on arrival. By now
    // finishLoading has been called, so takeIn works on the loaded catalog and is not overwritten
    // by it.
    for (const auto& [item, remote] : waiting) {
        if (remote)
            removeRecentRemotePlaceholderItems(item);
        takeIn(item);
    }
    // After the held clips are in, as they can change which cards come first.
    preloadVisiblePayloads();
    prewarmLeadingCardPresentations();
    storeLog().info(QStringLiteral("Clipboard history loaded: %1 clips").arg(m_history.size()));
    // Reading the history's files freed far more than the catalog keeps.
    FreedMemory::releaseSoon();
}

void ClipboardStore::prewarmLeadingCardPresentations()
{
    QList<ClipboardItem> leading;
    // Takes the leading cards of the filtered list, at most prewarmedCardCount. The bound also
    // guarantees that filteredItemAt has a value to dereference.
    for (qsizetype i = 0; i < std::min(filteredCount(), prewarmedCardCount); ++i)
        leading.append(*filteredItemAt(i));
    if (leading.isEmpty())
        return;
    // Prepares one card per event-loop turn, each step posting the next. The function holds just a
    // weak pointer to itself, since a strong one would keep it alive for good; the posted closure
    // carries the strong one, and the function is freed once the last step has run.
    const auto step = std::make_shared<std::function<void(qsizetype)>>();
    *step = [this, leading, weakStep = std::weak_ptr(step)](qsizetype position) {
        const auto self = weakStep.lock();
        if (!self)
            return;
        if (position >= leading.size()) {
            // Once the last card has been prepared, the highlighter gets the whole list in one
            // call.
            if (m_prewarmHighlights)
                m_prewarmHighlights(leading);
            return;
        }
        const ClipboardItem& item = leading.at(position);
        // Several turns may have passed since the list was gathered, so the clip is looked up
        // again; if it has gone, the copy taken then is used.
        m_presentationCache->prewarmedPresentation(resolvedItem(item.id).value_or(item), quickCopyLabel(item.id),
                                                   m_cardWork->relativeTimeReference());
        m_scheduler.post(this, [self, position] { (*self)(position + 1); });
    };
    (*step)(0);
}

// MARK: - Search

void ClipboardStore::setSearchQuery(const QString& query)
{
    // Done before the query changes, so that a listener which reads the list on searchQueryChanged
    // gets a fresh one.
    invalidateFilteredItemsCache();
    assign(m_searchQuery, query, &ClipboardStore::searchQueryChanged);
}

void ClipboardStore::invalidateFilteredItemsCache()
{
    if (m_filteredItemsCacheRevision != -1)
        m_filteredItemsCacheRevision = -1;
}

void ClipboardStore::refreshFilteredSnapshotIfNeeded()
{
    // The snapshot is good for one pair of revision and query. A revision of -1 marks it as void
    // and forces the next reader to rebuild it.
    if (m_filteredItemsCacheRevision == m_history.revision() && m_filteredItemsCacheQuery == m_searchQuery)
        return;
    // The previous snapshot must still be in place while the new one is computed, because a longer
    // query may be answered from the former matches.
    m_filteredSnapshot = computeFilteredSnapshot();
    // The map and the count of linear look-ups describe the list just replaced.
    m_filteredIndexByID.reset();
    m_linearVisibleLookups = 0;
    ++m_snapshotBuildCount;
    m_filteredItemsCacheRevision = m_history.revision();
    m_filteredItemsCacheQuery = m_searchQuery;
    // Emitted after revision and query are recorded. A listener that reads the list at once then
    // finds it current and does not start another rebuild.
    emit filteredSnapshotChanged();
}

const QList<qsizetype>& ClipboardStore::sortedPositionBySlot()
{
    if (m_sortedPositionRevision != m_history.revision()) {
        // Turns m_sortedSlots round: slots 5, 2 and -1 at positions 0, 1 and 2 give 0 at slot 5
        // and 1 at slot 2, and the clip without a slot is left out. Slots no clip uses keep -1.
        m_sortedPositionBySlot.fill(-1, m_searchIndex.slotCount());
        for (qsizetype i = 0; i < m_sortedSlots.size(); ++i) {
            if (m_sortedSlots.at(i) >= 0)
                m_sortedPositionBySlot[m_sortedSlots.at(i)] = i;
        }
        m_sortedPositionRevision = m_history.revision();
    }
    return m_sortedPositionBySlot;
}

std::optional<qsizetype> ClipboardStore::sortedPositionOf(const QUuid& id)
{
    // No record has a usable slot while the index is being built, so the ids are compared one by
    // one. Otherwise the way goes from id to slot to position, without a walk over the list.
    if (m_isIndexing) {
        for (qsizetype i = 0; i < m_sortedEntries.size(); ++i) {
            if (m_sortedEntries.at(i).id == id)
                return i;
        }
        return std::nullopt;
    }
    const qsizetype slot = m_searchIndex.slotOf(id);
    if (slot < 0)
        return std::nullopt;
    const qsizetype position = sortedPositionBySlot().value(slot, -1);
    return position < 0 ? std::nullopt : std::optional(position);
}

FilteredClipboardSnapshot ClipboardStore::computeFilteredSnapshot()
{
    FilteredClipboardSnapshot snapshot;
    snapshot.revision = m_history.revision();
    QList<qsizetype>& positions = snapshot.sortedPositions;
    const qsizetype count = m_sortedEntries.size();
    // Without a query the list is the display order itself: 0, 1, 2 and so on.
    if (m_searchQuery.isEmpty()) {
        positions.resize(count);
        std::iota(positions.begin(), positions.end(), qsizetype(0));
        return snapshot;
    }
    if (m_isIndexing) {
        // The positions come from the entries themselves here, as m_sortedSlots holds nothing but
        // -1 until the index is adopted.
        positions = ClipboardSearchIndex::scanEntries(
            count, [this](qsizetype position) -> const ClipboardCatalogEntry& { return sortedEntry(position); }, m_searchQuery,
            m_history.size());
        return snapshot;
    }
    const QString query = m_searchQuery.toLower();
    // An answer is final even when it is an empty set. Without one, the index cannot settle the
    // query and the clips are scanned below.
    if (const std::optional<QSet<qsizetype>> answer = m_searchIndex.matchingSlots(query, m_history.size())) {
        // Place the answer's entries in the display order.
        const QList<qsizetype>& sorted = sortedPositionBySlot();
        positions.reserve(answer->size());
        for (const qsizetype slot : *answer) {
            const qsizetype position = sorted.value(slot, -1);
            if (position >= 0)
                positions.append(position);
        }
        // The set has no order of its own; sorting the positions restores the display order.
        std::sort(positions.begin(), positions.end());
        return snapshot;
    }
    // Substring scan. While the user types, each query contains the one before, so only the
    // clips that matched it can match the new one.
    const ClipboardSearchIndex::ScanQuery scan = ClipboardSearchIndex::prepareScan(query);
    // Typing ab and then abc tests just the matches of ab again, while going back from abc to ab
    // scans the whole list. The revision must be the same, because the stored positions count in
    // the display order of that revision.
    const bool narrowing = m_filteredSnapshot.revision == m_history.revision() && m_filteredSnapshot.scannedQuery
                           && scan.text.contains(*m_filteredSnapshot.scannedQuery);
    if (narrowing) {
        // The former matches are in ascending order, so the narrowed list needs no sorting.
        for (const qsizetype position : std::as_const(m_filteredSnapshot.sortedPositions)) {
            if (m_searchIndex.matchesSlot(m_sortedSlots.at(position), scan))
                positions.append(position);
        }
    } else {
        positions.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            if (m_searchIndex.matchesSlot(m_sortedSlots.at(i), scan))
                positions.append(i);
        }
    }
    // Set for scanned queries alone. An empty query or an answer from the index leaves it unset,
    // so the next scan does not narrow from such a list.
    snapshot.scannedQuery = scan.text;
    return snapshot;
}

qsizetype ClipboardStore::filteredCount()
{
    refreshFilteredSnapshotIfNeeded();
    return m_filteredSnapshot.sortedPositions.size();
}

const ClipboardCatalogEntry& ClipboardStore::visibleEntry(qsizetype position) const
{
    // Does not refresh the snapshot. Callers do so first, usually through filteredCount, and stay
    // below that count; a position from an older list may name another clip or none.
    return sortedEntry(m_filteredSnapshot.sortedPositions.at(position));
}

QList<QUuid> ClipboardStore::visibleIDs()
{
    refreshFilteredSnapshotIfNeeded();
    QList<QUuid> ids;
    ids.reserve(m_filteredSnapshot.sortedPositions.size());
    for (const qsizetype position : std::as_const(m_filteredSnapshot.sortedPositions))
        ids.append(m_sortedEntries.at(position).id);
    return ids;
}

const QHash<QUuid, qsizetype>& ClipboardStore::visibleIndexByID()
{
    refreshFilteredSnapshotIfNeeded();
    // Built on first demand and dropped with the snapshot. The returned reference is good until
    // the next refresh.
    if (!m_filteredIndexByID) {
        QHash<QUuid, qsizetype> index;
        index.reserve(m_filteredSnapshot.sortedPositions.size());
        for (qsizetype i = 0; i < m_filteredSnapshot.sortedPositions.size(); ++i)
            index.insert(visibleEntry(i).id, i);
        m_filteredIndexByID = std::move(index);
    }
    return *m_filteredIndexByID;
}

ClipboardScrollPresentationPolicy::VisibleList ClipboardStore::visibleList()
{
    const qsizetype count = filteredCount();
    // The two functions read the store when they are called, while count is fixed now. Use the
    // result at once and do not keep it over a change of the history or the query.
    return {count, [this](qsizetype position) { return visibleEntry(position).id; },
            [this](const QUuid& id) { return visibleIndex(id); }};
}

void ClipboardStore::updateEntryInPlace(const QUuid& id, const std::function<void(ClipboardCatalogEntry&)>& change)
{
    const qsizetype index = catalogIndex(id);
    if (index >= 0)
        m_history.update(index, change);
}

std::optional<ClipboardItem> ClipboardStore::filteredItemAt(qsizetype position)
{
    // filteredCount also refreshes the snapshot, which visibleEntry relies on.
    if (position < 0 || position >= filteredCount())
        return std::nullopt;
    return resolvedItem(visibleEntry(position));
}

const ClipboardCatalogEntry* ClipboardStore::filteredEntryAt(qsizetype position)
{
    // The pointer leads into the catalog, so it is good until the next change of the history.
    if (position < 0 || position >= filteredCount())
        return nullptr;
    return &visibleEntry(position);
}

const ClipboardCatalogEntry* ClipboardStore::historyEntry(const QUuid& id)
{
    // Looks in the whole display order, so a clip the search hides is found too; filteredEntryAt
    // sees the filtered list alone.
    const std::optional<qsizetype> position = sortedPositionOf(id);
    return position ? &sortedEntry(*position) : nullptr;
}

QList<ClipboardCatalogEntry> ClipboardStore::filteredEntries()
{
    refreshFilteredSnapshotIfNeeded();
    QList<ClipboardCatalogEntry> entries;
    entries.reserve(m_filteredSnapshot.sortedPositions.size());
    for (const qsizetype position : std::as_const(m_filteredSnapshot.sortedPositions))
        entries.append(sortedEntry(position));
    return entries;
}

QList<ClipboardItem> ClipboardStore::filteredItems()
{
    refreshFilteredSnapshotIfNeeded();
    QList<ClipboardItem> items;
    items.reserve(m_filteredSnapshot.sortedPositions.size());
    // The index loop reads each entry through the snapshot; clips without a cached payload appear
    // as light records.
    for (qsizetype i = 0; i < m_filteredSnapshot.sortedPositions.size(); ++i)
        items.append(resolvedItem(visibleEntry(i), PayloadUse::Peek));
    return items;
}

std::optional<qsizetype> ClipboardStore::visibleIndex(const QUuid& id)
{
    refreshFilteredSnapshotIfNeeded();
    if (m_filteredIndexByID) {
        const auto found = m_filteredIndexByID->constFind(id);
        return found == m_filteredIndexByID->cend() ? std::nullopt : std::optional(*found);
    }
    // A few look-ups do not pay for a map of the whole list: compare ids in list order. Many do
    // (cards asking for their labels one by one): then the map is built once for this list.
    if (++m_linearVisibleLookups > linearLookupsBeforeMap) {
        const QHash<QUuid, qsizetype>& index = visibleIndexByID();
        const auto found = index.constFind(id);
        return found == index.cend() ? std::nullopt : std::optional(*found);
    }
    const QList<qsizetype>& positions = m_filteredSnapshot.sortedPositions;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (m_sortedEntries.at(positions.at(i)).id == id)
            return i;
    }
    return std::nullopt;
}

// MARK: - Pin, delete, undo, copy

void ClipboardStore::togglePinned(const ClipboardItem& item) { m_history.togglePinned(item.id); }

void ClipboardStore::deleteItem(const ClipboardItem& item)
{
    // Noted before the clip goes, as its place in the list is lost afterwards. A clip the search
    // hides counts as position 0.
    const qsizetype preferredIndex = visibleIndex(item.id).value_or(0);
    // The payload goes along because the store drops its own copy when the removal is announced.
    if (!m_history.deleteClip(item.id, payloadFor(item.id))) {
        // Trimmed or removed during its pause: the pending delete still ends, or no later delete
        // could start.
        if (m_strip.deletingItemID() == item.id)
            setDeletingItemID(std::nullopt);
        return;
    }
    selectNearestVisibleItem(preferredIndex);
}

bool ClipboardStore::requestDelete(const QUuid& id)
{
    // One deletion at a time: while a card is in its pause, a further request is refused, as is
    // one for a clip that is not in the history.
    if (m_strip.deletingItemID() || catalogIndex(id) < 0)
        return false;
    setDeletingItemID(id);
    // The card keeps its deleting look during the pause. Afterwards the clip is resolved again; if
    // it has gone, an item with just the id is passed on, so that deleteItem still reaches the
    // branch that clears the deleting state.
    m_deleteTask = m_scheduler.after(deletePauseSeconds, this, [this, id] {
        ClipboardItem gone;
        gone.id = id;
        deleteItem(resolvedItem(id).value_or(gone));
    });
    return true;
}

void ClipboardStore::selectNearestVisibleItem(qsizetype preferredIndex)
{
    const qsizetype count = filteredCount();
    if (count == 0) {
        setSelectedItemID(std::nullopt);
        return;
    }
    // The position now holds the card after the deleted one. Of five cards, deleting position 2
    // selects the former position 3; deleting position 4 gives min(4, 3), the new last card.
    setSelectedItemID(visibleEntry(std::min(preferredIndex, count - 1)).id);
}

bool ClipboardStore::undoLastDelete() { return m_history.undoDeletion(); }

void ClipboardStore::markCopied(const ClipboardItem& item) { m_history.noteCopied(item.id); }

// Calls done with the item and whether its content is complete. No item means the clip is unknown
// or the read failed; an item with false is the light record. done may run before this method
// returns, when the payload is cached or there is nothing to defer.
void ClipboardStore::loadFullItem(const QUuid& id, std::function<void(std::optional<ClipboardItem>, bool)> done)
{
    const qsizetype index = catalogIndex(id);
    if (index < 0) {
        done(std::nullopt, false);
        return;
    }
    // A copy, since done may change the catalog while the entry is still needed.
    const ClipboardCatalogEntry entry = m_history.at(index);
    if (const std::optional<ClipboardItemPayload> payload = payloadFor(id)) {
        done(entry.materializedItem(payload), true);
        return;
    }
    // Such a backend has no separate payload to fetch, so the light record is the best there is.
    if (!m_persistence.defersHeavyPayloads()) {
        done(entry.materializedItem(std::nullopt), false);
        return;
    }
    // Both the success and the failure callback need done, so they share one copy of it.
    const auto finish = std::make_shared<std::function<void(std::optional<ClipboardItem>, bool)>>(std::move(done));
    whenFinished(
        m_persistence.loadPayload(id),
        [this, id, finish](std::optional<ClipboardItemPayload> payload) {
            // During the read the clip may have been removed, or may have moved in the catalog, so
            // neither the index nor the entry from before is used.
            const qsizetype current = catalogIndex(id);
            if (current < 0) {
                (*finish)(std::nullopt, false);
                return;
            }
            const ClipboardCatalogEntry latest = m_history.at(current);
            // A payload that reached the cache during the read is preferred to the one from
            // storage, which may be older.
            if (const std::optional<ClipboardItemPayload> cached = m_payloads.payload(id)) {
                (*finish)(latest.materializedItem(cached), true);
            } else if (payload) {
                storePayload(id, *payload);
                (*finish)(latest.materializedItem(payload), true);
            } else {
                (*finish)(latest.materializedItem(std::nullopt), false);
            }
        },
        [finish] { (*finish)(std::nullopt, false); });
}

void ClipboardStore::copy(const ClipboardItem& item, std::function<void(bool)> done)
{
    const QUuid id = item.id;
    loadFullItem(id, [this, id, done = std::move(done)](std::optional<ClipboardItem> full, bool complete) {
        bool written = false;
        // Looked up after the load and not before it, because the clip may have left the history
        // meanwhile. copyBack gets a null entry in that case.
        const qsizetype index = catalogIndex(id);
        using CopyBack = ClipboardHistoryPolicy::CopyBack;
        switch (ClipboardHistoryPolicy::copyBack(index < 0 ? nullptr : &m_history.at(index), full.has_value(), complete,
                                                 bool(m_pasteboardWriter))) {
        case CopyBack::Missing:
            storeLog().warning(
                QStringLiteral("Copy skipped: clip %1 is no longer in the history").arg(id.toString(QUuid::WithoutBraces)));
            break;
        case CopyBack::ContentUnavailable:
            storeLog().error(QStringLiteral("Copy skipped: the content of clip %1 could not be loaded")
                                 .arg(id.toString(QUuid::WithoutBraces)));
            break;
        case CopyBack::NoWriter:
            storeLog().warning(QStringLiteral("Copy skipped: no pasteboard writer"));
            break;
        case CopyBack::Write:
            // full is dereferenced here without a test, so copyBack must answer Write for nothing
            // but a loaded item and a writer that is set.
            written = m_pasteboardWriter(*full);
            // The history hears of the copy once the writer reports success, so a failed write is
            // not recorded as a copy.
            if (written)
                markCopied(*full);
            break;
        }
        // The callback is optional. It runs after each of the outcomes above, with false for those
        // that wrote nothing.
        if (done)
            done(written);
    });
}

// MARK: - Viewport and card work

std::optional<QString> ClipboardStore::quickCopyLabel(const QUuid& id)
{
    // The label follows the position in the filtered list, so the same clip can get another label,
    // or none, as the query changes.
    const std::optional<qsizetype> index = visibleIndex(id);
    return index ? ClipboardCardBadgePolicy::quickCopyLabel(*index) : std::nullopt;
}

ClipboardCardPresentation ClipboardStore::presentation(const ClipboardItem& item)
{
    // The caller's item may be older or lighter than the stored record, so the record is
    // preferred. The item itself serves for a clip that is not in the history.
    const ClipboardItem resolved = resolvedItem(item.id).value_or(item);
    return m_presentationCache->presentation(resolved, quickCopyLabel(item.id), m_cardWork->relativeTimeReference());
}

void ClipboardStore::replaceClipboardScrollViewport(const QSet<QUuid>& reported)
{
    QSet<QUuid> ids = reported;
    // An empty report is believed if no clips are listed or if the viewport was empty already.
    if (ids.isEmpty() && !m_cardWork->scrollViewportItemIDs().isEmpty()) {
        if (filteredCount() > 0)
            return; // a transient empty report while the strip lays out
    }
    // The regression channel counts the selected card as on screen, whatever the strip reports.
    if (isRegressionEnabled() && m_strip.selectedItemID())
        ids.insert(*m_strip.selectedItemID());
    if (ids == m_cardWork->scrollViewportItemIDs())
        return;
    setScrollViewportItemIDs(ids);
    // With the selected card in view, the card left behind no longer has to stay lit.
    if (m_strip.selectedItemID() && ids.contains(*m_strip.selectedItemID()))
        clearLingeringSelection();
    // The start of the scroll has already suspended this work.
    if (m_cardWork->isClipboardScrolling())
        return;
    // Upgrades for cards out of view are cancelled, except for the selected, the previewed and the
    // lingering card, which may lie outside the viewport and still be needed.
    QSet<QUuid> keep = ids;
    for (const std::optional<QUuid>& id : {m_strip.selectedItemID(), m_preview.previewedItemID(), m_strip.lingeringSelectionItemID()}) {
        if (id)
            keep.insert(*id);
    }
    m_presentationCache->cancelUpgrades(keep);
}

void ClipboardStore::beginClipboardScrolling()
{
    if (m_cardWork->isClipboardScrolling())
        return;
    // The flag is set before the work is suspended, so that a step which runs in between already
    // sees the scroll and stops.
    setClipboardScrolling(true);
    suspendBackgroundPresentationWork();
}

void ClipboardStore::cancelPendingThumbnailWork() { suspendBackgroundPresentationWork(); }

void ClipboardStore::endClipboardScrolling()
{
    if (!m_cardWork->isClipboardScrolling())
        return;
    setClipboardScrolling(false);
    // Each of these timers tests its token and the scrolling flag again when it fires. A scroll
    // that starts anew during the delay therefore turns them into no-ops, and the next end
    // schedules them afresh.
    schedulePresentationPruneDebounced();
    schedulePreloadVisiblePayloadsAfterScrollSettle();
    scheduleVisibleThumbnailUpgradesDebounced();
    scheduleVideoPosterBackfillDebounced();
    scheduleDeferredThumbnailFlush();
}

void ClipboardStore::schedulePresentationPruneDebounced()
{
    const ClipboardTaskSlot::Token token = m_cardWork->presentationPruneTask().begin();
    m_cardWork->presentationPruneTask().setTimer(m_scheduler.after(presentationPruneDelaySeconds, this, [this, token] {
        if (!token.isCancelled() && !m_cardWork->isClipboardScrolling())
            prunePresentationCache();
    }));
}

void ClipboardStore::schedulePreloadVisiblePayloadsAfterScrollSettle()
{
    // Without deferred payloads there is nothing to read ahead.
    if (!m_persistence.defersHeavyPayloads())
        return;
    const ClipboardTaskSlot::Token token = m_cardWork->preloadDebounceTask().begin();
    m_cardWork->preloadDebounceTask().setTimer(m_scheduler.after(scrollSettlePreloadDelaySeconds, this, [this, token] {
        if (!token.isCancelled() && !m_cardWork->isClipboardScrolling())
            preloadVisiblePayloads();
    }));
}

void ClipboardStore::schedulePreloadVisiblePayloads()
{
    // Used after a selection move that needs no scroll. It shares the debounce slot with the timer
    // above, and leaves out the scrolling test because runPreload makes it before each read.
    const ClipboardTaskSlot::Token token = m_cardWork->preloadDebounceTask().begin();
    m_cardWork->preloadDebounceTask().setTimer(m_scheduler.after(selectionPreloadDelaySeconds, this, [this, token] {
        if (!token.isCancelled())
            preloadVisiblePayloads();
    }));
}

void ClipboardStore::scheduleVisibleThumbnailUpgradesDebounced()
{
    const ClipboardTaskSlot::Token token = m_cardWork->thumbnailUpgradeTask().begin();
    m_cardWork->thumbnailUpgradeTask().setTimer(m_scheduler.after(thumbnailUpgradeDelaySeconds, this, [this, token] {
        if (!token.isCancelled() && !m_cardWork->isClipboardScrolling())
            upgradeVisibleThumbnails();
    }));
}

void ClipboardStore::scheduleVideoPosterBackfillDebounced()
{
    const ClipboardTaskSlot::Token token = m_cardWork->videoPosterTask().begin();
    m_cardWork->videoPosterTask().setTimer(m_scheduler.after(videoPosterDelaySeconds, this, [this, token] {
        // The token goes along: the posters are made one after another long after the timer has
        // fired, and the chain has to notice a cancellation between two of them.
        if (!token.isCancelled() && !m_cardWork->isClipboardScrolling())
            precomputeVideoPostersForViewport(token);
    }));
}

void ClipboardStore::scheduleDeferredThumbnailFlush()
{
    const ClipboardTaskSlot::Token token = m_cardWork->deferredThumbnailFlushTask().begin();
    m_cardWork->deferredThumbnailFlushTask().setTimer(m_scheduler.after(deferredThumbnailFlushDelaySeconds, this, [this, token] {
        if (!token.isCancelled() && !m_cardWork->isClipboardScrolling())
            flushDeferredThumbnailUpdates();
    }));
}

void ClipboardStore::prunePresentationCache()
{
    // A search without matches does not empty the cache; the presentations are still there when
    // the query is cleared.
    if (filteredCount() == 0)
        return;
    const QList<QUuid> ids = visibleIDs();
    // The window to keep is centred on the selected card, or on the first one if there is no
    // selection or the search hides it.
    const qsizetype center = m_strip.selectedItemID() ? visibleIndex(*m_strip.selectedItemID()).value_or(0) : 0;
    const std::optional<QUuid> retained = m_preview.retentionItemID();
    // These cards stay cached wherever they lie, since one that is on screen or being previewed
    // may be far from the centre.
    const QSet<QUuid> keep = ClipboardScrollPresentationPolicy::presentationPruneAlwaysKeep(
        m_strip.selectedItemID(), m_preview.previewedItemID(), retained, m_strip.lingeringSelectionItemID(), m_cardWork->scrollViewportItemIDs());
    m_presentationCache->pruneToVisibleWindow(ids, center, presentationPruneBuffer, keep);
}

void ClipboardStore::refreshVisibleRelativeTimes()
{
    // The old reference goes first, so that the labels refreshed here count from the new time.
    m_cardWork->resetRelativeTimeReference();
    m_presentationCache->refreshRelativeTimes(visibleIndexByID(), m_cardWork->relativeTimeReference());
}

// MARK: - Thumbnails and posters

QImage ClipboardStore::currentCardImage(const ClipboardItem& item)
{
    // The cached picture is tried first; asking for the presentation may mean building one.
    QImage current = m_presentationCache->cachedThumbnail(item.id);
    if (current.isNull())
        current = presentation(item).thumbnail;
    return current;
}

void ClipboardStore::requestCardThumbnail(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
{
    // Nothing is lost by returning here: the end of the scroll schedules upgradeVisibleThumbnails,
    // which asks again for the cards then in view.
    if (m_cardWork->isClipboardScrolling())
        return;
    const ClipboardItem resolved = resolvedItem(item.id).value_or(item);
    if (m_presentationCache->cachedThumbnail(resolved.id).isNull() && presentation(resolved).thumbnail.isNull()) {
        // The sources are tried in turn: the thumbnail decoded before, the one stored with the
        // clip, then a best-effort rendering. The first picture found is cached, and the card is
        // told if that changed it.
        QImage image = m_previewCache->decodedThumbnail(resolved.id);
        if (image.isNull())
            image = m_previewCache->thumbnailImage(resolved);
        if (image.isNull())
            image = m_previewRenderer->bestEffortImage(resolved, metrics);
        if (!image.isNull()) {
            if (m_presentationCache->updateThumbnail(resolved.id, image))
                noteCardThumbnailUpdated(resolved.id);
        } else if (expectsDeferredThumbnail(resolved)) {
            // The picture is still in the payload on storage. The task started here schedules the
            // upgrade itself once that has been read, hence the return.
            startDeferredThumbnailTask(resolved.id, metrics);
            return;
        }
    }
    // Reached with a picture in hand, or with a clip of which none is expected.
    scheduleThumbnailUpgrade(resolved, metrics, {});
}

void ClipboardStore::startDeferredThumbnailTask(const QUuid& id, const ClipboardCardMetrics& metrics)
{
    ensurePayloadLoaded(id, false, [this, id, metrics](bool loaded) {
        // Comes before the scrolling test, so that the arrival of the payload is noted even if the
        // rest is put off.
        if (loaded)
            noteCardThumbnailUpdated(id);
        if (m_cardWork->isClipboardScrolling())
            return;
        const std::optional<ClipboardItem> resolved = resolvedItem(id);
        if (!resolved)
            return;
        // Carries on even if loaded is false, because that also covers a payload which was cached
        // already. The item is resolved again, as its thumbnail may have become available just
        // now.
        QImage current = currentCardImage(*resolved);
        if (current.isNull()) {
            QImage image = m_previewCache->thumbnailImage(*resolved);
            if (image.isNull())
                image = m_previewRenderer->bestEffortImage(*resolved, metrics);
            if (!image.isNull()) {
                if (m_presentationCache->updateThumbnail(id, image))
                    noteCardThumbnailUpdated(id);
                current = image;
            }
        }
        // The renderer compares the picture in hand with what the clip could show, and an upgrade
        // is scheduled if it asks for one.
        if (m_previewRenderer->shouldUpgrade(*resolved, current))
            scheduleThumbnailUpgrade(*resolved, metrics, {});
    });
}

bool ClipboardStore::expectsDeferredThumbnail(const ClipboardItem& item) const
{
    if (item.thumbnailData)
        return true;
    // A light record lacks thumbnailData, so the flag in the catalog has to say whether storage
    // holds a thumbnail.
    const qsizetype index = catalogIndex(item.id);
    if (index >= 0 && m_history.at(index).hasThumbnail)
        return true;
    if (item.kind == ClipboardItem::Kind::Image)
        return true;
    return item.kind == ClipboardItem::Kind::File && item.fileURL.has_value();
}

void ClipboardStore::scheduleThumbnailUpgrade(
    const ClipboardItem& item, const ClipboardCardMetrics& metrics, std::function<void(const QUuid&)> onUpdate)
{
    if (isSuppressingThumbnailUpgrades())
        return;
    const ClipboardItem resolved = resolvedItem(item.id).value_or(item);
    // The callback is handed to the presentation cache, which may outlive the store if it was
    // passed in. The guarded pointer is null by then.
    QPointer<ClipboardStore> self(this);
    m_presentationCache->scheduleThumbnailUpgradeIfNeeded(
        resolved, metrics, m_cardWork->isClipboardScrolling(), [self, onUpdate = std::move(onUpdate)](const QUuid& id, const QImage&) {
            // Suppression may have begun while the picture was being made, for example by closing
            // a preview, so it is tested again on arrival.
            if (!self || self->isSuppressingThumbnailUpgrades())
                return;
            self->noteCardThumbnailUpdated(id);
            if (onUpdate)
                onUpdate(id);
        });
}

void ClipboardStore::upgradeVisibleThumbnails()
{
    const ClipboardCardMetrics metrics = ClipboardCardMetrics::standard();
    const QList<QUuid> targets = ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(visibleList(), m_cardWork->scrollViewportItemIDs(), m_strip.selectedItemID(), 0);
    for (const QUuid& id : targets) {
        if (const std::optional<ClipboardItem> item = resolvedItem(id))
            requestCardThumbnail(*item, metrics);
    }
}

void ClipboardStore::precomputeVideoPostersForViewport(ClipboardTaskSlot::Token token)
{
    // The selected card is a target even if it is out of view. A target the search hides has no
    // position and falls out below.
    QSet<QUuid> targets = m_cardWork->scrollViewportItemIDs();
    if (m_strip.selectedItemID())
        targets.insert(*m_strip.selectedItemID());
    // The listed targets, in list order.
    QList<std::pair<qsizetype, QUuid>> listed;
    for (const QUuid& id : std::as_const(targets)) {
        if (const std::optional<qsizetype> position = visibleIndex(id))
            listed.append({*position, id});
    }
    std::sort(listed.begin(), listed.end());
    auto candidates = std::make_shared<QList<ClipboardItem>>();
    for (const auto& [position, id] : std::as_const(listed)) {
        // A clip whose poster is settled is not looked at again until forgetVideoPosters.
        if (m_cardWork->completedVideoPosterItemIDs().contains(id))
            continue;
        const ClipboardItem item = resolvedItem(visibleEntry(position), PayloadUse::Peek);
        // The file URL is required here because continueVideoPosters dereferences it without a
        // test.
        if (m_previewRenderer->prefersInteractivePreview(item) && item.fileURL)
            candidates->append(item);
    }
    if (candidates->isEmpty())
        return;
    continueVideoPosters(candidates, 0, std::make_shared<QList<QUuid>>(), token);
}

void ClipboardStore::continueVideoPosters(std::shared_ptr<QList<ClipboardItem>> candidates, qsizetype position,
                                          std::shared_ptr<QList<QUuid>> updated, ClipboardTaskSlot::Token token)
{
    // The cards are told together when the chain stops, for whatever reason, so the posters
    // finished before a cancellation still reach them.
    const auto finish = [this, updated] {
        for (const QUuid& id : std::as_const(*updated))
            noteCardThumbnailUpdated(id);
    };
    if (position >= candidates->size() || token.isCancelled() || m_cardWork->isClipboardScrolling()) {
        finish();
        return;
    }
    const ClipboardItem item = candidates->at(position);
    const QImage current = currentCardImage(item);
    // The card already shows a proper frame. It is marked as done without making another, and the
    // chain moves on.
    if (!current.isNull() && m_previewRenderer->looksLikeMediaContentFrame(current, item)) {
        m_cardWork->markVideoPosterDone(item.id);
        continueVideoPosters(candidates, position + 1, updated, token);
        return;
    }
    whenFinished(
        m_previewRenderer->videoFrameImage(
            item, *item.fileURL, ClipboardCardMetrics::standard(), ClipboardCardPreviewRenderer::RenderPurpose::Card),
        [this, candidates, position, updated, token, item, finish](QImage frame) {
            // A missing or unsuitable frame does not mark the clip as done, so a later pass tries
            // it again.
            if (frame.isNull() || !m_previewRenderer->looksLikeMediaContentFrame(frame, item)) {
                continueVideoPosters(candidates, position + 1, updated, token);
                return;
            }
            // The frame took a while to arrive. If a scroll has begun since, it is dropped
            // unmarked, and this clip too is left for a later pass.
            if (token.isCancelled() || m_cardWork->isClipboardScrolling()) {
                finish();
                return;
            }
            if (m_presentationCache->updateThumbnail(item.id, frame))
                updated->append(item.id);
            m_cardWork->markVideoPosterDone(item.id);
            persistPoster(item.id, frame);
            // Posting the next step lets the event loop run between two posters and keeps the
            // calls from nesting.
            m_scheduler.post(this,
                             [this, candidates, position, updated, token] { continueVideoPosters(candidates, position + 1, updated, token); });
        },
        [this, candidates, position, updated, token] { continueVideoPosters(candidates, position + 1, updated, token); });
}

void ClipboardStore::persistPoster(const QUuid& id, const QImage& frame)
{
    if (m_cardWork->isClipboardScrolling())
        return;
    whenFinished(
        ClipboardCardPreviewCache::encodeThumbnailPNG(frame, posterMaxPixelSize), [this, id](std::optional<QByteArray> data) {
            // The encoding ran in the background, so scroll state and clip are tested again.
            // Without data there is nothing to store.
            if (m_cardWork->isClipboardScrolling() || !data || catalogIndex(id) < 0)
                return;
            // The poster joins the clip's full record: load it first so that nothing stored is lost.
            loadFullItem(id, [this, id, data](std::optional<ClipboardItem> full, bool complete) {
                // The load may have taken time as well. The index is used below, so it has to come
                // from the catalog as it is now.
                const qsizetype index = catalogIndex(id);
                if (!full || index < 0)
                    return;
                ClipboardItem item = *full;
                item.thumbnailData = *data;
                item.thumbnailUTI = QStringLiteral("public.png");
                if (complete) {
                    // The whole record is in hand, so the cached payload can take over the poster.
                    // A light record must not be cached as if it were complete.
                    storePayload(item);
                } else {
                    // Only the light record: the stored content stays as it is (the preview is left
                    // out so that the shortened one cannot replace it).
                    item.preview.reset();
                }
                if (!m_history.at(index).hasThumbnail) {
                    // Later look-ups go by this flag: expectsDeferredThumbnail and the preload
                    // targets would otherwise take the clip for one without a picture.
                    updateEntryInPlace(id, [](ClipboardCatalogEntry& entry) { entry.hasThumbnail = true; });
                    emit catalogChanged();
                }
                enqueuePersistence(ClipboardPersistenceChange::upsertItem(item));
            });
        });
}

// MARK: - Payloads

void ClipboardStore::ensurePayloadLoaded(
    const QUuid& id, bool refreshSnapshot, std::function<void(bool)> done, ClipboardTaskSlot::Token token)
{
    // done(true) means that a payload was read just now. false covers a failure, a cancellation
    // and an unknown clip, but also a payload that was cached already; a caller to whom that
    // matters asks isCached, as openPreview does.
    const auto finish = [done](bool result) {
        if (done)
            done(result);
    };
    if (!m_persistence.defersHeavyPayloads() || m_payloads.payload(id)) {
        finish(false);
        return;
    }
    const qsizetype index = catalogIndex(id);
    if (index < 0) {
        finish(false);
        return;
    }
    const ClipboardCatalogEntry& entry = m_history.at(index);
    // Entries with none of these three marks are treated as having nothing worth reading.
    if (!entry.hasThumbnail && !entry.hasSourceIcon && !entry.searchPreview) {
        finish(false);
        return;
    }
    whenFinished(
        m_persistence.loadPayload(id),
        [this, id, refreshSnapshot, finish, token](std::optional<ClipboardItemPayload> payload) {
            if (!payload || token.isCancelled()) {
                finish(false);
                return;
            }
            // The clip may have gone while its file was read; nothing is kept for a dead id.
            if (catalogIndex(id) < 0) {
                finish(false);
                return;
            }
            storePayload(id, *payload);
            QImage image = m_previewCache->decodedThumbnail(id);
            // Decodes the stored thumbnail if neither cache has a picture for the card. Otherwise
            // the payload was all that was missing.
            if (image.isNull() && m_presentationCache->cachedThumbnail(id).isNull() && payload->thumbnailData
                && !payload->thumbnailData->isEmpty()) {
                whenFinished(ClipboardCardPreviewCache::decodeThumbnailImage(*payload->thumbnailData),
                             [this, id, refreshSnapshot, finish, token](QImage decoded) {
                                 // Kept even if the request has been cancelled, since the decoding
                                 // is already paid for and the picture belongs to the clip either
                                 // way.
                                 if (!decoded.isNull())
                                     m_previewCache->storeDecodedThumbnail(decoded, id);
                                 if (token.isCancelled()) {
                                     finish(false);
                                     return;
                                 }
                                 finishPayloadLoad(id, decoded, refreshSnapshot, finish);
                             });
                return;
            }
            finishPayloadLoad(id, image, refreshSnapshot, finish);
        },
        [finish] { finish(false); });
}

void ClipboardStore::finishPayloadLoad(
    const QUuid& id, const QImage& image, bool refreshSnapshot, const std::function<void(bool)>& done)
{
    bool changed = false;
    // The presentation is rebuilt from the complete item. The card is told if that changed
    // something, so a payload without effect on it causes no redraw.
    if (const std::optional<ClipboardItem> resolved = resolvedItem(id))
        changed = m_presentationCache->updateItemPreservingThumbnail(*resolved, quickCopyLabel(id), m_cardWork->relativeTimeReference(), image);
    // Neither revision nor query has changed, so the snapshot has to be voided by hand to be built
    // again.
    if (refreshSnapshot)
        m_filteredItemsCacheRevision = -1;
    if (changed)
        noteCardThumbnailUpdated(id);
    done(true);
}

QList<QUuid> ClipboardStore::visiblePayloadTargetIDs()
{
    const ClipboardScrollPresentationPolicy::VisibleList visible = visibleList();
    // The last argument tells which clips gain from a preload: image and file clips with a stored
    // thumbnail. Text clips are left to be read on demand.
    return ClipboardScrollPresentationPolicy::payloadPreloadTargets(
        visible, m_strip.selectedItemID(), m_cardWork->scrollViewportItemIDs(), m_preview.previewedItemID(), [&](const QUuid& id) {
            const std::optional<qsizetype> position = sortedPositionOf(id);
            if (!position)
                return false;
            const ClipboardCatalogEntry& entry = sortedEntry(*position);
            return entry.hasThumbnail && (entry.kind == ClipboardItem::Kind::Image || entry.kind == ClipboardItem::Kind::File);
        });
}

// A preload's payloads must all fit what the payload cache keeps under its byte budget, or each
// run would push out what the one before it read.
static_assert(ClipboardPayloadCache::minimumKept >= ClipboardScrollPresentationPolicy::preloadCap);

void ClipboardStore::preloadVisiblePayloads()
{
    if (!m_persistence.defersHeavyPayloads())
        return;
    QList<QUuid> targets = visiblePayloadTargetIDs();
    if (targets.isEmpty())
        return;
    // A new token for this run. Each step of the chain carries it, so that a cancelled run ends
    // before its next read.
    const ClipboardTaskSlot::Token token = m_cardWork->preloadPayloadTask().begin();
    runPreload(std::move(targets), 0, token);
}

void ClipboardStore::runPreload(QList<QUuid> targets, qsizetype position, ClipboardTaskSlot::Token token)
{
    // Tested before each target: a scroll that begins midway ends the run, and the timer set at
    // the end of that scroll starts another.
    if (position >= targets.size() || token.isCancelled() || m_cardWork->isClipboardScrolling())
        return;
    const QUuid id = targets.at(position);
    ensurePayloadLoaded(
        id, false,
        [this, targets, position, token](bool) {
            // A target that needs no read calls back at once, so the calls would nest as deep as
            // the list is long. Posting after each even position prevents that: position 0 runs
            // alone, then 1 and 2 in one turn, then 3 and 4.
            if (position % 2 == 0)
                m_scheduler.post(this, [this, targets, position, token] { runPreload(targets, position + 1, token); });
            else
                runPreload(targets, position + 1, token);
        },
        token);
}

// MARK: - Selection and keys

void ClipboardStore::moveSelection(int delta, bool animated)
{
    // While a preview is open the selection stays on the previewed clip.
    if (m_preview.isPreviewing())
        return;
    // Set before the next call, which turns the animation off again if it has to select the first
    // card itself.
    setShouldAnimateSelectionScroll(animated);
    ensureSelectionIsVisible();
    const qsizetype count = filteredCount();
    if (count == 0) {
        setShouldScrollToSelection(false);
        setShouldAnimateSelectionScroll(false);
        clearProgrammaticSelectionScroll();
        return;
    }
    const qsizetype current = m_strip.selectedItemID() ? visibleIndex(*m_strip.selectedItemID()).value_or(0) : 0;
    const std::optional<QUuid> currentID = m_strip.selectedItemID() ? m_strip.selectedItemID() : std::optional(visibleEntry(current).id);
    const bool regression = isRegressionEnabled();

    // A selected card off screen uses this key press to come back, and the selection does not
    // move. During an ordinary selection scroll this is skipped, because the reported viewport may
    // lag behind the selection; during a reveal it applies again until the card is in view.
    if (!regression && ClipboardSelectionScrollPolicy::shouldRevealSelectionBeforeMove(currentID, m_cardWork->scrollViewportItemIDs())
        && (m_strip.isRevealingOffscreenSelection() || !m_strip.isProgrammaticSelectionScroll())) {
        setShouldScrollToSelection(true);
        // A delta of 0 goes with a scroll that brings a card back without a move.
        m_strip.setSelectionScrollDelta(0);
        clearLingeringSelection();
        setRevealingOffscreenSelection(true);
        beginProgrammaticSelectionScroll();
        requestSelectionScroll();
        return;
    }

    // The ends hold: of five cards, +1 from position 4 stays at 4, and -3 from position 1 stops at
    // 0. A move that changes nothing clears the scroll requests below.
    const qsizetype target = std::clamp<qsizetype>(current + delta, 0, count - 1);
    if (target == current) {
        setShouldScrollToSelection(false);
        setShouldAnimateSelectionScroll(false);
        clearProgrammaticSelectionScroll();
        return;
    }
    const QUuid newID = visibleEntry(target).id;
    // The regression channel moves the selection directly, without a scroll or a lingering card.
    if (regression) {
        setShouldScrollToSelection(false);
        setShouldAnimateSelectionScroll(false);
        clearLingeringSelection();
        setSelectedItemID(newID);
        bumpSelectionRevision();
        return;
    }

    // Judged against the card being left, so it has to come before the selection changes.
    const bool scroll = ClipboardSelectionScrollPolicy::shouldScrollToItem(newID, m_cardWork->scrollViewportItemIDs(), currentID);
    setShouldScrollToSelection(scroll);
    m_strip.setSelectionScrollDelta(delta);
    if (scroll) {
        // The card left stays lit during the scroll if it was in view, as the new one has yet to
        // appear. Off screen there would be nothing to see.
        if (currentID && m_cardWork->scrollViewportItemIDs().contains(*currentID))
            setLingeringSelectionItemID(currentID);
        beginProgrammaticSelectionScroll();
    } else {
        clearLingeringSelection();
        setShouldAnimateSelectionScroll(false);
        // An earlier scroll may still be running although this move needs none. Passing the
        // current generation makes sure that the finish is accepted.
        if (m_strip.isProgrammaticSelectionScroll())
            finishProgrammaticSelectionScroll(m_strip.programmaticSelectionScrollGeneration());
    }
    // The selection changes after the scroll flags, the delta and the lingering card are set, so
    // listeners of the change find them ready.
    setSelectedItemID(newID);
    bumpSelectionRevision();
    // With a scroll, pruning and preloading wait for endClipboardScrolling, which schedules both.
    if (!scroll) {
        prunePresentationCache();
        schedulePreloadVisiblePayloads();
    }
}

void ClipboardStore::ensureSelectionIsVisible()
{
    if (filteredCount() == 0) {
        setSelectedItemID(std::nullopt);
        return;
    }
    // A selection the search still shows is kept. One it hides is replaced by the first card,
    // which is brought into view without animation.
    if (m_strip.selectedItemID() && visibleIndex(*m_strip.selectedItemID()))
        return;
    setSelectedItemID(visibleEntry(0).id);
    setShouldScrollToSelection(true);
    setShouldAnimateSelectionScroll(false);
}

std::optional<ClipboardItem> ClipboardStore::selectedItem()
{
    // Reading the selected item may therefore change the selection: with cards in the list but
    // none of them selected, the first becomes the selected one.
    ensureSelectionIsVisible();
    if (filteredCount() == 0)
        return std::nullopt;
    if (m_strip.selectedItemID()) {
        if (const std::optional<qsizetype> position = visibleIndex(*m_strip.selectedItemID()))
            return filteredItemAt(*position);
    }
    return filteredItemAt(0);
}

std::optional<qsizetype> ClipboardStore::selectedVisibleIndex()
{
    if (!m_strip.selectedItemID())
        return std::nullopt;
    return visibleIndex(*m_strip.selectedItemID());
}

std::optional<ClipboardItem> ClipboardStore::itemAtVisibleShortcutIndex(int index)
{
    // Shortcuts count from 1, so 1 names position 0 and 9 names position 8. 0 and numbers past the
    // end of the list give nothing.
    if (index < 1 || index > 9)
        return std::nullopt;
    if (index > filteredCount())
        return std::nullopt;
    return filteredItemAt(index - 1);
}

void ClipboardStore::resetSelectionToHome()
{
    // A scroll still under way is ended first; otherwise its finish would act on the new
    // selection.
    clearLingeringSelection();
    clearProgrammaticSelectionScroll();
    setShouldAnimateSelectionScroll(false);
    if (filteredCount() == 0) {
        setSelectedItemID(std::nullopt);
        setShouldScrollToSelection(false);
        return;
    }
    const bool changed = setSelectedItemID(visibleEntry(0).id);
    setShouldScrollToSelection(ClipboardSelectionScrollPolicy::shouldScrollAfterResettingToHome());
    // The revision moves just when another card became selected, so going home twice is not
    // announced twice.
    if (changed)
        bumpSelectionRevision();
}

void ClipboardStore::activateClipboardListNavigation()
{
    setIsSearchFocused(false);
    resetSelectionToHome();
}

void ClipboardStore::select(const ClipboardItem& item)
{
    // The lingering card would otherwise keep the spotlight, as it takes precedence over the
    // selection.
    clearLingeringSelection();
    setSelectedItemID(item.id);
}

void ClipboardStore::beginProgrammaticSelectionScroll()
{
    // The new generation comes first: a finish still on its way from an earlier scroll no longer
    // matches and cannot end this one.
    bumpProgrammaticSelectionScrollGeneration();
    setProgrammaticSelectionScroll(true);
    beginClipboardScrolling();
}

void ClipboardStore::finishProgrammaticSelectionScroll(quint64 generation)
{
    if (generation != m_strip.programmaticSelectionScrollGeneration())
        return;
    setProgrammaticSelectionScroll(false);
    setRevealingOffscreenSelection(false);
    if (m_strip.selectedItemID()) {
        // The scroll has just gone to the selected card, but the strip may not have reported it
        // yet. Counting it as on screen keeps the next key press from being spent on a reveal.
        if (!m_cardWork->scrollViewportItemIDs().contains(*m_strip.selectedItemID())) {
            QSet<QUuid> ids = m_cardWork->scrollViewportItemIDs();
            ids.insert(*m_strip.selectedItemID());
            setScrollViewportItemIDs(ids);
        }
        clearLingeringSelection();
    }
    // Ends the scrolling state too and thereby starts the timers for the work held back.
    endClipboardScrolling();
}

void ClipboardStore::clearProgrammaticSelectionScroll()
{
    // Raised although no scroll begins, so that a finish still under way is ignored.
    bumpProgrammaticSelectionScrollGeneration();
    setProgrammaticSelectionScroll(false);
    setRevealingOffscreenSelection(false);
    if (m_cardWork->isClipboardScrolling())
        endClipboardScrolling();
}

void ClipboardStore::abandonProgrammaticSelectionScrollForPreview()
{
    // Like clearProgrammaticSelectionScroll, except that scrolling stops without
    // endClipboardScrolling: no timers for catching up are started, and background card work is
    // suspended while the preview takes over.
    bumpProgrammaticSelectionScrollGeneration();
    setProgrammaticSelectionScroll(false);
    setRevealingOffscreenSelection(false);
    if (m_cardWork->isClipboardScrolling()) {
        setClipboardScrolling(false);
        suspendBackgroundPresentationWork();
    }
}

void ClipboardStore::clearSearchAndFocus()
{
    setSearchQuery(QString());
    m_strip.requestSearchBlur();
}

// MARK: - Preview

void ClipboardStore::previewSelectedItem()
{
    const std::optional<ClipboardItem> item = selectedItem();
    if (!item)
        return;
    // The same key opens and closes: asked for the clip already on show, it closes the preview.
    // For another clip the preview changes over to that one.
    if (m_preview.isPreviewing(item->id))
        closePreview();
    else
        openPreview(item->id);
}

QImage ClipboardStore::cachedThumbnailForPreview(const ClipboardItem& item)
{
    // The picture the card shows now is preferred, so that the preview starts from the same one.
    const QImage cached = m_presentationCache->cachedThumbnail(item.id);
    if (!cached.isNull())
        return cached;
    return m_previewCache->thumbnailImage(item);
}

QImage ClipboardStore::storedThumbnailImage(const ClipboardItem& item) { return m_previewCache->thumbnailImage(item); }

void ClipboardStore::openPreview(const QUuid& id)
{
    if (m_preview.isPreviewing(id))
        return;
    const std::optional<ClipboardItem> resolved = resolvedItem(id);
    if (!resolved)
        return;
    // The strip is brought to rest before the preview opens: no card stays lit, no selection
    // scroll runs on, and the search field gives up the focus.
    clearLingeringSelection();
    abandonProgrammaticSelectionScrollForPreview();
    blurSearchIfFocused();

    const ClipboardItem item = itemWithFileBookmarkIfNeeded(*resolved);
    const qsizetype index = catalogIndex(id);
    if (item.fileBookmarkData && index >= 0 && !m_history.at(index).fileBookmarkData) {
        const QByteArray bookmark = *item.fileBookmarkData;
        // The preview has its bookmark at once; the catalog gets it in a later turn. By then the
        // clip may have gone or have a bookmark already, so both are tested again.
        m_scheduler.post(this, [this, id, bookmark] {
            const qsizetype current = catalogIndex(id);
            if (current >= 0 && !m_history.at(current).fileBookmarkData)
                updateEntryInPlace(id, [&](ClipboardCatalogEntry& entry) { entry.fileBookmarkData = bookmark; });
        });
    }

    QImage poster = cachedThumbnailForPreview(item);
    if (poster.isNull())
        poster = m_presentationCache->cachedThumbnail(id);
    // The last resort is a thumbnail that was decoded but has not reached the card yet. The poster
    // may still be null when the preview opens.
    if (poster.isNull())
        poster = m_previewCache->decodedThumbnail(id);
    m_preview.open(item, poster);

    // The selection follows one turn later, and not at all if the preview has been closed or has
    // moved to another clip by then.
    m_scheduler.post(this, [this, id] {
        if (!m_preview.isPreviewing(id))
            return;
        clearLingeringSelection();
        setSelectedItemID(id);
    });

    if (m_persistence.defersHeavyPayloads() && !m_payloads.isCached(id)) {
        // The overlay shows the whole clip: replace the light record once its content is in.
        ensurePayloadLoaded(id, false, [this, id](bool) {
            // The flag passed in is ignored, as it is false for a payload that was cached
            // meanwhile. What counts is that the content is there and the preview still shows this
            // clip.
            if (!m_preview.isPreviewing(id) || !m_payloads.isCached(id))
                return;
            std::optional<ClipboardItem> full = resolvedItem(id);
            if (!full)
                return;
            ClipboardItem updated = itemWithFileBookmarkIfNeeded(*full);
            const std::optional<ClipboardItem>& shown = m_preview.overlayItem();
            // The overlay's bookmark may not have reached the catalog yet, so it is carried over
            // to a record that has none.
            if (shown && shown->fileBookmarkData && !updated.fileBookmarkData)
                updated.fileBookmarkData = shown->fileBookmarkData;
            // An equal item is not set again, which spares the overlay a needless update.
            if (shown == updated)
                return;
            // A poster is looked up just when the overlay has none.
            m_preview.replaceOverlayItem(
                updated, m_preview.posterImage().isNull() ? cachedThumbnailForPreview(updated) : QImage());
        });
    }
}

void ClipboardStore::closePreview()
{
    // Nothing is open, so all that may be left is the clip retained from the last preview.
    if (!m_preview.isPreviewing() && !m_preview.overlayItem()) {
        m_preview.dropRetention();
        return;
    }
    // Item and poster are gathered before m_preview.close, while the preview state still holds
    // them.
    const std::optional<ClipboardItem> closed = m_preview.overlayItem() ? m_preview.overlayItem() : previewedItem();
    QImage poster = m_preview.posterImage();
    if (poster.isNull() && closed)
        poster = cachedThumbnailForPreview(*closed);
    // The last source decodes the stored thumbnail on the spot, and is reached only if neither the
    // preview nor the caches had a picture.
    if (poster.isNull() && closed && closed->thumbnailData)
        poster = ClipboardCardPreviewCache::decodeNow(*closed->thumbnailData);
    m_preview.close(closed);
    clearLingeringSelection();
    abandonProgrammaticSelectionScrollForPreview();
    blurSearchIfFocused();
    m_preview.announce();
    // Upgrades under way are cancelled and new ones are refused for a short time, so that no
    // thumbnail changes while the preview closes.
    m_presentationCache->cancelPendingUpgrades();
    m_cardWork->suppressThumbnailUpgrades(upgradeSuppressionAfterPreviewSeconds);
    if (closed) {
        const QUuid id = closed->id;
        // A card without a picture of its own takes over the poster. The card is told one turn
        // later, unless another preview has opened by then.
        if (m_presentationCache->cachedThumbnail(id).isNull() && !poster.isNull()
            && m_presentationCache->updateThumbnail(id, poster)) {
            m_scheduler.post(this, [this, id] {
                if (!m_preview.isPreviewing())
                    noteCardThumbnailUpdated(id);
            });
        }
        // The strip ends up on the clip that was just viewed, even if the selection had not
        // followed yet.
        if (m_strip.selectedItemID() != id)
            setSelectedItemID(id);
    }
}

std::optional<ClipboardItem> ClipboardStore::previewedItem()
{
    const std::optional<QUuid> previewed = m_preview.previewedItemID();
    // The overlay's item counts if it is the clip being previewed; it may be a retained one.
    // Otherwise the clip is resolved from the history and kept as the overlay's item for the next
    // call.
    if (m_preview.overlayItem() && m_preview.overlayItem()->id == previewed)
        return m_preview.overlayItem();
    if (previewed) {
        if (std::optional<ClipboardItem> item = resolvedItem(*previewed)) {
            m_preview.cacheOverlayItem(*item);
            return item;
        }
    }
    return std::nullopt;
}

// MARK: - What the regression channel's hooks use

void ClipboardStore::replaceHistoryInMemory(const QList<ClipboardItem>& items)
{
    m_history.enterFixtureMode();
    m_presentationCache->clear();
    m_payloads.clear();
    // The timers and posters under way refer to clips that are about to be replaced.
    m_cardWork->thumbnailUpgradeTask().cancel();
    m_cardWork->videoPosterTask().cancel();
    m_cardWork->forgetVideoPosters();
    replaceCatalog(items, true);

    setSearchQuery(QString());
    setIsSearchFocused(false);
    // Sets the flag directly and not through endClipboardScrolling, which would start the timers.
    // clearProgrammaticSelectionScroll below then finds no scroll to end.
    setClipboardScrolling(false);
    setScrollViewportItemIDs({});
    clearLingeringSelection();
    clearProgrammaticSelectionScroll();
    m_cardWork->dropDeferredThumbnailUpdates();
    setRegressionPointerHoverItemID(std::nullopt);
    m_preview.reset();
    m_strip.resetScrollRequests();
    m_cardWork->resetRelativeTimeReference();
    invalidateFilteredItemsCache();
    // Computed aside and not through the refresh: the first card is needed here, while the cached
    // snapshot stays void until the next reader rebuilds it and announces the change.
    const FilteredClipboardSnapshot fresh = computeFilteredSnapshot();
    setSelectedItemID(
        fresh.sortedPositions.isEmpty() ? std::nullopt : std::optional(m_sortedEntries.at(fresh.sortedPositions.first()).id));
}

bool ClipboardStore::replaceCardThumbnail(const QUuid& id, const QImage& image)
{
    // Changes the cached picture alone. The card is not told here; the result says whether the
    // picture was taken over.
    return m_presentationCache->updateThumbnail(id, image);
}

void ClipboardStore::countSelectionAsOnScreen()
{
    if (m_strip.selectedItemID() && !m_cardWork->scrollViewportItemIDs().contains(*m_strip.selectedItemID())) {
        // The viewport set is copied, extended and set again as a whole, so that the change goes
        // through the setter. The next report from the strip replaces it.
        QSet<QUuid> ids = m_cardWork->scrollViewportItemIDs();
        ids.insert(*m_strip.selectedItemID());
        setScrollViewportItemIDs(ids);
    }
}
