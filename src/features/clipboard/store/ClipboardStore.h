#pragma once

#include "core/FutureWatch.h"
#include "utilities/PropertyAssign.h"

#include "ClipboardCardMetrics.h"
#include "ClipboardCardPresentation.h"
#include "ClipboardCardWork.h"
#include "ClipboardHistory.h"
#include "ClipboardListModel.h"
#include "ClipboardPayloadResidency.h"
#include "ClipboardPreviewState.h"
#include "ClipboardScrollPresentationPolicy.h"
#include "ClipboardSearchIndex.h"
#include "ClipboardStripState.h"
#include "ClipboardTaskSlot.h"
#include "DeletedClipboardItem.h"
#include "FilteredClipboardSnapshot.h"
#include "features/clipboard/ClipboardItem.h"
#include "features/clipboard/ClipboardItemSink.h"
#include "features/clipboard/persistence/ClipboardCatalogEntry.h"
#include "features/clipboard/persistence/ClipboardHistoryPersistence.h"
#include "features/clipboard/persistence/ClipboardPayloadCache.h"
#include "features/clipboard/persistence/ClipboardPersistenceQueue.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class ClipboardCardPreviewCache;
class ClipboardCardPreviewRenderer;
class ClipboardPresentationSource;
class Environment;

// The clipboard history as the application sees it: one observable object on the GUI thread,
// created once by the AppContainer. The capture service hands it every new clip (add); the
// Clipboard panel reads its state and sends user actions back; every change of the history is
// queued and written to the history persistence 0.25 s after the last one.
//
// The history lives in two layers. Every clip has a light catalog entry in memory; its heavy
// payload (full preview, thumbnail, source icon, pasteboard snapshot) is held for at most 64
// recently used clips and otherwise loaded from disk when a card, a preview or a copy needs it.
// Whatever acts on a clip's content (copying it back, undoing its deletion, storing a video
// poster) loads the full clip first and never writes a shortened stand-in.
//
// Observable fields notify only on a real change. Background card work (payload preload,
// thumbnail upgrades, video posters, cache pruning) follows the strip's viewport, stops while the
// strip scrolls and resumes in staggered steps after it settles.
//
// The regression channel (KALVOR_REGRESSION_CONTROL=1, read at each use) gets hooks that only
// change memory; in that mode the stored history is never loaded.
class ClipboardStore final : public QObject, public ClipboardItemSink {
    Q_OBJECT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearchFocused READ isSearchFocused WRITE setIsSearchFocused NOTIFY isSearchFocusedChanged)
    Q_PROPERTY(QUuid searchFocusRequestID READ searchFocusRequestID NOTIFY searchFocusRequestIDChanged)
    Q_PROPERTY(QUuid searchBlurRequestID READ searchBlurRequestID NOTIFY searchBlurRequestIDChanged)
    Q_PROPERTY(ClipboardListModel* listModel READ listModel CONSTANT)
    Q_PROPERTY(ClipboardPayloadResidency* payloads READ payloads CONSTANT)
    Q_PROPERTY(ClipboardPreviewState* preview READ preview CONSTANT)
    Q_PROPERTY(ClipboardStripState* strip READ strip CONSTANT)
    Q_PROPERTY(ClipboardCardWork* cardWork READ cardWork CONSTANT)
    Q_PROPERTY(ClipboardHistory* history READ history CONSTANT)
    Q_PROPERTY(int itemsRevision READ itemsRevision NOTIFY itemsRevisionChanged)
    Q_PROPERTY(int catalogCount READ catalogCount NOTIFY catalogChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isIndexing READ isIndexing NOTIFY isIndexingChanged)
    Q_PROPERTY(QUuid selectedItemID READ selectedItemIDValue NOTIFY selectedItemIDChanged)
    Q_PROPERTY(QUuid lingeringSelectionItemID READ lingeringSelectionItemIDValue NOTIFY lingeringSelectionItemIDChanged)
    Q_PROPERTY(QUuid copiedItemID READ copiedItemIDValue NOTIFY copiedItemIDChanged)
    Q_PROPERTY(QUuid deletingItemID READ deletingItemIDValue WRITE setDeletingItemIDValue NOTIFY deletingItemIDChanged)
    Q_PROPERTY(
        QUuid regressionPointerHoverItemID READ regressionPointerHoverItemIDValue NOTIFY regressionPointerHoverItemIDChanged)
    Q_PROPERTY(bool canUndoDelete READ canUndoDelete NOTIFY lastDeletedItemChanged)
    Q_PROPERTY(bool isClipboardScrolling READ isClipboardScrolling NOTIFY isClipboardScrollingChanged)
    Q_PROPERTY(bool shouldScrollToSelection READ shouldScrollToSelection WRITE setShouldScrollToSelection NOTIFY
                   shouldScrollToSelectionChanged)
    Q_PROPERTY(bool shouldAnimateSelectionScroll READ shouldAnimateSelectionScroll WRITE setShouldAnimateSelectionScroll NOTIFY
                   shouldAnimateSelectionScrollChanged)
    Q_PROPERTY(quint64 selectionScrollRequestID READ selectionScrollRequestID NOTIFY selectionScrollRequestIDChanged)
    Q_PROPERTY(int selectionScrollDelta READ selectionScrollDelta NOTIFY selectionScrollDeltaChanged)
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectionRevisionChanged)
    Q_PROPERTY(bool isProgrammaticSelectionScroll READ isProgrammaticSelectionScroll NOTIFY isProgrammaticSelectionScrollChanged)
    Q_PROPERTY(bool isRevealingOffscreenSelection READ isRevealingOffscreenSelection NOTIFY isRevealingOffscreenSelectionChanged)
    Q_PROPERTY(quint64 programmaticSelectionScrollGeneration READ programmaticSelectionScrollGeneration NOTIFY
                   programmaticSelectionScrollGenerationChanged)

public:
    // Timings, in seconds.
    static constexpr double undoWindowSeconds = ClipboardHistory::undoWindowSeconds;
    static constexpr double deletePauseSeconds = 0.36;
    static constexpr double copiedBadgeSeconds = ClipboardStripState::copiedBadgeSeconds;
    static constexpr double selectionPreloadDelaySeconds = 0.12;
    static constexpr double deferredThumbnailFlushDelaySeconds = 0.28;
    static constexpr double scrollSettlePreloadDelaySeconds = 0.36;
    static constexpr double thumbnailUpgradeDelaySeconds = 0.52;
    static constexpr double videoPosterDelaySeconds = 0.64;
    static constexpr double presentationPruneDelaySeconds = 0.9;
    static constexpr double previewRetentionSeconds = ClipboardPreviewState::retentionSeconds;
    static constexpr double upgradeSuppressionAfterPreviewSeconds = 0.45;
    // Histories at least this long are indexed for search on a worker thread.
    static constexpr qsizetype backgroundIndexThreshold = 1000;
    // Cards on each side of the selection whose presentations survive a prune.
    static constexpr qsizetype presentationPruneBuffer = 18;
    // Leading cards whose presentations are built after the history loads.
    static constexpr qsizetype prewarmedCardCount = 8;
    // Longest side of a stored video poster, in pixels.
    static constexpr int posterMaxPixelSize = 380;

    struct Dependencies {
        ClipboardHistoryPersistence& persistence;
        Clock& clock;
        Scheduler& scheduler;
        // Where the regression switch is read.
        const Environment& environment;
        // Card work; null: the store makes its own (a renderer without a file helper).
        ClipboardPresentationSource* presentationCache = nullptr;
        ClipboardCardPreviewRenderer* previewRenderer = nullptr;
        ClipboardCardPreviewCache* previewCache = nullptr;
        // A bookmark for a file clip's URL; nothing when none can be made (or no provider).
        std::function<std::optional<QByteArray>(const QUrl&)> bookmarkData = nullptr;
        // Warms the highlighted code of the leading cards after a load.
        std::function<void(const QList<ClipboardItem>&)> prewarmHighlights = nullptr;
    };

    // With `automaticallyLoad`, loading the stored history starts at once (not in regression
    // mode). Clips taken in while it loads are kept and added, in order, once it has loaded.
    ClipboardStore(Dependencies dependencies, bool automaticallyLoad, QObject* parent = nullptr);
    ~ClipboardStore() override;

    static constexpr const char* regressionVariable = "KALVOR_REGRESSION_CONTROL";
    bool isRegressionEnabled() const;

    // MARK: Intake
    // Takes a captured clip into the history: replaces an older clip with the same content
    // (keeping its pin), puts the new one first, trims, selects it and queues the changes.
    void add(const ClipboardItem& item) override;
    // A clip from another device: clears the placeholders captured while it was on its way, then
    // adds it.
    void addRemoteClipboardItem(const ClipboardItem& item) override;

    // MARK: History
    // The history's own records: catalog, loading, the save queue and the undo record.
    ClipboardHistory* history() { return &m_history; }
    bool isLoading() const { return m_history.isLoading(); }
    // Every clip, materialized with the payload held in memory, in catalog order.
    QList<ClipboardItem> items();
    int catalogCount() const { return int(m_history.size()); }
    const QList<ClipboardCatalogEntry>& catalog() const { return m_history.catalog(); }
    // The catalog's entries in display order (a copy).
    QList<ClipboardCatalogEntry> sortedEntries() const;
    // Complete only while isIndexing() is false.
    const ClipboardSearchIndex& searchIndex() const { return m_searchIndex; }
    // The search index of a long history is being built on a worker thread; searches meanwhile
    // scan the entries and give the same answers.
    bool isIndexing() const { return m_isIndexing; }
    int itemsRevision() const { return m_history.revision(); }
    std::optional<ClipboardItem> resolvedItem(const QUuid& id);
    int presentationCacheCount() const;
    int payloadCacheCount() const { return m_payloads.cacheCount(); }
    const ClipboardPayloadCache& payloadCache() const { return m_payloads.cache(); }
    // Which clips' heavy content is in memory.
    ClipboardPayloadResidency* payloads() { return &m_payloads; }
    ClipboardPersistenceQueue& persistenceQueue() { return m_history.queue(); }
    const QList<ClipboardPersistenceChange>& pendingPersistenceChanges() const { return m_history.queue().pendingChanges(); }
    // Hands everything queued to the persistence and waits at most `msecs`; for quitting.
    bool flushPendingChanges(int msecs);

    // MARK: Search
    QString searchQuery() const { return m_searchQuery; }
    // Even the same text marks the filtered list stale.
    void setSearchQuery(const QString& query);
    void clearSearch() { setSearchQuery(QString()); }
    // Every listed clip, materialized (the strip asks for its cards one by one instead).
    QList<ClipboardItem> filteredItems();
    qsizetype filteredCount();
    std::optional<ClipboardItem> filteredItemAt(qsizetype position);
    // The light record of the listed clip at `position`, or null; valid until the history changes.
    const ClipboardCatalogEntry* filteredEntryAt(qsizetype position);
    // The light records of the listed clips, in list order.
    QList<ClipboardCatalogEntry> filteredEntries();
    // The light record of a clip of the history, whether the search lists it or not, or null;
    // valid until the history changes.
    const ClipboardCatalogEntry* historyEntry(const QUuid& id);
    // The listed clips as a list model, for the card strip.
    ClipboardListModel* listModel() const { return m_listModel.get(); }
    std::optional<qsizetype> visibleIndex(const QUuid& id);
    // How often the filtered list has been rebuilt (for tests and diagnostics).
    quint64 filteredSnapshotBuildCount() const { return m_snapshotBuildCount; }

    // MARK: Pin, delete, undo, copy
    void togglePinned(const ClipboardItem& item);
    // Removes the clip and keeps it for undo. It also ends a pending delete of that clip, even
    // when the clip has already left the history.
    void deleteItem(const ClipboardItem& item);
    // A delete asked for from a card or a key: the card shows `deletingItemID` for a short pause,
    // then the clip is deleted. Dropped (false) while another such delete is pausing. The pause
    // belongs to the store, so it completes even when the view that asked has gone.
    bool requestDelete(const QUuid& id);
    bool undoLastDelete();
    const std::optional<DeletedClipboardItem>& lastDeletedItem() const { return m_history.lastDeletedItem(); }
    bool canUndoDelete() const { return m_history.lastDeletedItem().has_value(); }
    void markCopied(const ClipboardItem& item);

    // Writes a clip back to the pasteboard (`setPasteboardWriter`), always with its full content:
    // the payload is loaded first when it is not in memory. Nothing is written when the content
    // cannot be loaded and the light record might be shortened; `done` says whether it was.
    void copy(const ClipboardItem& item, std::function<void(bool)> done = {});
    void setPasteboardWriter(std::function<bool(const ClipboardItem&)> writer) { m_pasteboardWriter = std::move(writer); }
    // The clip with its full content, from memory or from disk; `complete` is false when only the
    // light record was available. Nothing for an id that is not in the history.
    void loadFullItem(const QUuid& id, std::function<void(std::optional<ClipboardItem> item, bool complete)> done);

    // MARK: Viewport and card work
    // The state of the background card work; the store runs the work over its history.
    ClipboardCardWork* cardWork() const { return m_cardWork.get(); }
    ClipboardCardPresentation presentation(const ClipboardItem& item);
    void replaceClipboardScrollViewport(const QSet<QUuid>& ids);
    const QSet<QUuid>& scrollViewportItemIDs() const { return m_cardWork->scrollViewportItemIDs(); }
    bool isClipboardScrolling() const { return m_cardWork->isClipboardScrolling(); }
    void beginClipboardScrolling();
    void endClipboardScrolling();
    void prunePresentationCache();
    void refreshVisibleRelativeTimes();
    QDateTime relativeTimeReference() const { return m_cardWork->relativeTimeReference(); }

    // MARK: Thumbnails and posters
    void requestCardThumbnail(const ClipboardItem& item, const ClipboardCardMetrics& metrics);
    void scheduleThumbnailUpgrade(
        const ClipboardItem& item, const ClipboardCardMetrics& metrics, std::function<void(const QUuid&)> onUpdate);
    void noteCardThumbnailUpdated(const QUuid& itemID) { m_cardWork->noteThumbnailUpdated(itemID); }
    void scheduleVisibleThumbnailUpgradesDebounced();
    void scheduleVideoPosterBackfillDebounced();
    void cancelPendingThumbnailWork();
    const QSet<QUuid>& deferredThumbnailUpdateIDs() const { return m_cardWork->deferredThumbnailUpdateIDs(); }
    const QSet<QUuid>& completedVideoPosterItemIDs() const { return m_cardWork->completedVideoPosterItemIDs(); }

    // MARK: Payloads
    // Loads one clip's payload into memory and refreshes its card; `done` gets true when this
    // call loaded it. A cancelled `token` discards the result.
    void ensurePayloadLoaded(
        const QUuid& id, bool refreshSnapshot, std::function<void(bool)> done = {}, ClipboardTaskSlot::Token token = {});
    void preloadVisiblePayloads();
    void schedulePreloadVisiblePayloads();
    QList<QUuid> visiblePayloadTargetIDs();

    // MARK: Selection and keys
    // The strip's own state (selection, scroll requests, search focus, badges); the store moves
    // the selection over its filtered list.
    ClipboardStripState* strip() { return &m_strip; }
    std::optional<QUuid> selectedItemID() const { return m_strip.selectedItemID(); }
    QUuid selectedItemIDValue() const { return m_strip.selectedItemID().value_or(QUuid()); }
    std::optional<QUuid> lingeringSelectionItemID() const { return m_strip.lingeringSelectionItemID(); }
    QUuid lingeringSelectionItemIDValue() const { return m_strip.lingeringSelectionItemID().value_or(QUuid()); }
    void moveSelection(int delta, bool animated = false);
    void ensureSelectionIsVisible();
    std::optional<ClipboardItem> selectedItem();
    std::optional<qsizetype> selectedVisibleIndex();
    std::optional<ClipboardItem> itemAtVisibleShortcutIndex(int index);
    void resetSelectionToHome();
    void activateClipboardListNavigation();
    void select(const ClipboardItem& item);
    void beginProgrammaticSelectionScroll();
    void finishProgrammaticSelectionScroll(quint64 generation);
    void clearProgrammaticSelectionScroll();
    void clearSearchAndFocus();
    void requestSearchFocus() { m_strip.requestSearchFocus(); }

    bool isSearchFocused() const { return m_strip.isSearchFocused(); }
    void setIsSearchFocused(bool value) { m_strip.setIsSearchFocused(value); }
    QUuid searchFocusRequestID() const { return m_strip.searchFocusRequestID(); }
    QUuid searchBlurRequestID() const { return m_strip.searchBlurRequestID(); }
    bool shouldScrollToSelection() const { return m_strip.shouldScrollToSelection(); }
    void setShouldScrollToSelection(bool value) { m_strip.setShouldScrollToSelection(value); }
    bool shouldAnimateSelectionScroll() const { return m_strip.shouldAnimateSelectionScroll(); }
    void setShouldAnimateSelectionScroll(bool value) { m_strip.setShouldAnimateSelectionScroll(value); }
    quint64 selectionScrollRequestID() const { return m_strip.selectionScrollRequestID(); }
    int selectionScrollDelta() const { return m_strip.selectionScrollDelta(); }
    int selectionRevision() const { return m_strip.selectionRevision(); }
    bool isProgrammaticSelectionScroll() const { return m_strip.isProgrammaticSelectionScroll(); }
    bool isRevealingOffscreenSelection() const { return m_strip.isRevealingOffscreenSelection(); }
    quint64 programmaticSelectionScrollGeneration() const { return m_strip.programmaticSelectionScrollGeneration(); }

    std::optional<QUuid> copiedItemID() const { return m_strip.copiedItemID(); }
    QUuid copiedItemIDValue() const { return m_strip.copiedItemID().value_or(QUuid()); }
    std::optional<QUuid> deletingItemID() const { return m_strip.deletingItemID(); }
    QUuid deletingItemIDValue() const { return m_strip.deletingItemID().value_or(QUuid()); }
    void setDeletingItemID(const std::optional<QUuid>& id) { m_strip.setDeletingItemID(id); }
    void setDeletingItemIDValue(const QUuid& id) { setDeletingItemID(id.isNull() ? std::nullopt : std::optional(id)); }

    // MARK: Preview (plain fields; previewPresentationDidChange announces every change)
    // The preview's own state; the store opens and closes it, since both touch the selection, the
    // search focus and the card work.
    ClipboardPreviewState* preview() { return &m_preview; }
    void previewSelectedItem();
    void openPreview(const QUuid& id);
    void closePreview();
    std::optional<ClipboardItem> previewedItem();
    std::optional<QUuid> previewedItemID() const { return m_preview.previewedItemID(); }
    const std::optional<ClipboardItem>& previewOverlayItem() const { return m_preview.overlayItem(); }
    // Where the preview's file pictures (a PDF's pages) are made.
    ClipboardCardPreviewRenderer* previewRenderer() const { return m_previewRenderer; }
    const std::optional<ClipboardItem>& previewRetentionItem() const { return m_preview.retentionItem(); }
    QImage previewPosterImage() const { return m_preview.posterImage(); }
    void setPreviewPosterImage(const QImage& image) { m_preview.setPosterImage(image); }
    std::optional<double> regressionPreviewZoomScale() const { return m_preview.regressionZoomScale(); }
    // The clip's card image when the card has one, else its stored thumbnail decoded.
    QImage cachedThumbnailForPreview(const ClipboardItem& item);
    // The clip's stored thumbnail decoded (kept in the decoded-thumbnail cache); null when it has
    // none or it does not decode.
    QImage storedThumbnailImage(const ClipboardItem& item);

    // MARK: What the regression channel's hooks use (memory only; nothing is queued for the disk)
    // Replaces the whole history in memory and resets every piece of view state: no preview,
    // search, hover, zoom or scroll; revisions at 0; the first listed clip selected. Puts the
    // history into fixture mode: nothing more is saved in this run.
    void replaceHistoryInMemory(const QList<ClipboardItem>& items);
    // Makes `image` the card's thumbnail; true when it changed.
    bool replaceCardThumbnail(const QUuid& id, const QImage& image);
    // Counts the selected clip as on screen.
    void countSelectionAsOnScreen();
    // The ids of the listed clips, in list order.
    QList<QUuid> visibleIDs();
    // The card drawn as if the pointer rested on it, and the preview's forced zoom.
    std::optional<QUuid> regressionPointerHoverItemID() const { return m_strip.regressionPointerHoverItemID(); }
    QUuid regressionPointerHoverItemIDValue() const { return m_strip.regressionPointerHoverItemID().value_or(QUuid()); }
    void setRegressionPointerHoverItemID(const std::optional<QUuid>& id) { m_strip.setRegressionPointerHoverItemID(id); }
    void setRegressionPreviewZoomScale(std::optional<double> scale) { m_preview.setRegressionZoomScale(scale); }

signals:
    void searchQueryChanged();
    void isSearchFocusedChanged();
    void searchFocusRequestIDChanged();
    void searchBlurRequestIDChanged();
    void itemsRevisionChanged();
    void catalogChanged();
    void isLoadingChanged();
    void isIndexingChanged();
    void filteredSnapshotChanged();
    void selectedItemIDChanged();
    void lingeringSelectionItemIDChanged();
    void copiedItemIDChanged();
    void deletingItemIDChanged();
    void regressionPointerHoverItemIDChanged();
    void lastDeletedItemChanged();
    void isClipboardScrollingChanged();
    void scrollViewportItemIDsChanged();
    void deferredThumbnailUpdateIDsChanged();
    void shouldScrollToSelectionChanged();
    void shouldAnimateSelectionScrollChanged();
    void selectionScrollRequestIDChanged();
    void selectionScrollDeltaChanged();
    void selectionRevisionChanged();
    void isProgrammaticSelectionScrollChanged();
    void isRevealingOffscreenSelectionChanged();
    void programmaticSelectionScrollGenerationChanged();
    void pendingPersistenceChangesChanged();
    // A card's thumbnail changed (held back while the strip scrolls, one per clip).
    void cardThumbnailDidUpdate(const QUuid& itemID);
    // The preview opened, closed or was cleared; observers re-read the preview fields.
    void previewPresentationDidChange();
    // A captured clip was taken in and leads the history.
    void clipAdded(const QUuid& id);
    // A clip left the history (deleted by the user).
    void clipRemoved(const QUuid& id);

private:
    // MARK: Catalog upkeep
    using PayloadUse = ClipboardPayloadResidency::Use;
    ClipboardItem resolvedItem(const ClipboardCatalogEntry& entry, PayloadUse use = PayloadUse::Touch);
    std::optional<ClipboardItemPayload> payloadFor(const QUuid& id, PayloadUse use = PayloadUse::Touch);
    void storePayload(const ClipboardItem& item);
    void storePayload(const QUuid& id, const ClipboardItemPayload& payload);
    void forgetPayload(const QUuid& id);
    qsizetype catalogIndex(const QUuid& id) const;
    ClipboardItem itemWithFileBookmarkIfNeeded(const ClipboardItem& item) const;
    void takeIn(const ClipboardItem& item);
    void replaceCatalog(const QList<ClipboardItem>& items, bool retainsPayloads);
    // Keeps the display order, the search index, payloads and card work in step with the history.
    void historyEntryInserted(const ClipboardCatalogEntry& entry, const std::optional<ClipboardItem>& content);
    void historyEntriesRemoved(const QList<QUuid>& ids, ClipboardHistory::Removal why);
    void restoredContentArrived(const QUuid& id, const ClipboardItemPayload& payload);
    // The display order follows the catalog: an entry the catalog took in, one whose pin changed
    // (it moves; its catalog position stays), and entries the catalog let go.
    void insertSortedEntry(const ClipboardCatalogEntry& entry);
    void updateSortedEntry(const ClipboardCatalogEntry& entry);
    void removeFromSortedEntries(const QSet<QUuid>& ids);
    // Places an entry already counted in the catalog at `catalogIndex` in the display order.
    void placeSortedEntry(const ClipboardCatalogEntry& entry, qint32 catalogIndex);
    void rebuildSortedEntries();
    // The entry at a position of the display order.
    const ClipboardCatalogEntry& sortedEntry(qsizetype position) const;
    void rebuildSearchIndex();
    void adoptSearchIndex(quint64 generation, ClipboardSearchIndex index);
    void syncSortedSlots();
    void removeFromSearchIndex(const QUuid& id);
    void setIndexing(bool value);
    void bumpItemsRevision();
    void enqueuePersistence(ClipboardPersistenceChange change);
    void removeRecentRemotePlaceholderItems(const ClipboardItem& keeping);

    // MARK: Loading
    void load();
    // A loaded catalog, classified again; `changed` when that changed any entry.
    struct ReclassifiedCatalog {
        QList<ClipboardCatalogEntry> entries;
        bool changed = false;
    };
    void finishCatalogLoad(ReclassifiedCatalog loaded);
    void finishItemsLoad(QList<ClipboardItem> items);
    void finishLoad();
    void prewarmLeadingCardPresentations();

    // MARK: Search
    void invalidateFilteredItemsCache();
    void refreshFilteredSnapshotIfNeeded();
    FilteredClipboardSnapshot computeFilteredSnapshot();
    // Read after refreshFilteredSnapshotIfNeeded().
    const ClipboardCatalogEntry& visibleEntry(qsizetype position) const;
    const QHash<QUuid, qsizetype>& visibleIndexByID();
    ClipboardScrollPresentationPolicy::VisibleList visibleList();
    // Each index slot's position in the display order (-1: none), rebuilt once per history
    // revision.
    const QList<qsizetype>& sortedPositionBySlot();
    std::optional<qsizetype> sortedPositionOf(const QUuid& id);
    // Changes light fields of one entry in place, without moving it (its pin and time are not
    // touched).
    void updateEntryInPlace(const QUuid& id, const std::function<void(ClipboardCatalogEntry&)>& change);

    // MARK: Deletion
    void selectNearestVisibleItem(qsizetype preferredIndex);

    // MARK: Card work
    void setClipboardScrolling(bool value) { m_cardWork->setClipboardScrolling(value); }
    void suspendBackgroundPresentationWork() { m_cardWork->suspend(); }
    void schedulePresentationPruneDebounced();
    void schedulePreloadVisiblePayloadsAfterScrollSettle();
    void scheduleDeferredThumbnailFlush();
    void flushDeferredThumbnailUpdates() { m_cardWork->flushDeferredThumbnailUpdates(); }
    void upgradeVisibleThumbnails();
    void runPreload(QList<QUuid> targets, qsizetype position, ClipboardTaskSlot::Token token);
    void finishPayloadLoad(const QUuid& id, const QImage& image, bool refreshSnapshot, const std::function<void(bool)>& done);
    void startDeferredThumbnailTask(const QUuid& id, const ClipboardCardMetrics& metrics);
    bool expectsDeferredThumbnail(const ClipboardItem& item) const;
    bool isSuppressingThumbnailUpgrades() { return m_cardWork->isSuppressingThumbnailUpgrades(); }
    void precomputeVideoPostersForViewport(ClipboardTaskSlot::Token token);
    void continueVideoPosters(std::shared_ptr<QList<ClipboardItem>> candidates, qsizetype position,
                              std::shared_ptr<QList<QUuid>> updated, ClipboardTaskSlot::Token token);
    void persistPoster(const QUuid& id, const QImage& frame);
    std::optional<QString> quickCopyLabel(const QUuid& id);
    QImage currentCardImage(const ClipboardItem& item);

    // MARK: Selection and preview
    bool setSelectedItemID(const std::optional<QUuid>& id) { return m_strip.setSelectedItemID(id); }
    void setLingeringSelectionItemID(const std::optional<QUuid>& id) { m_strip.setLingeringSelectionItemID(id); }
    void clearLingeringSelection() { m_strip.clearLingeringSelection(); }
    void requestSelectionScroll() { m_strip.requestSelectionScroll(); }
    void bumpSelectionRevision() { m_strip.bumpSelectionRevision(); }
    void setProgrammaticSelectionScroll(bool value) { m_strip.setProgrammaticSelectionScroll(value); }
    void setRevealingOffscreenSelection(bool value) { m_strip.setRevealingOffscreenSelection(value); }
    void bumpProgrammaticSelectionScrollGeneration() { m_strip.bumpProgrammaticSelectionScrollGeneration(); }
    void abandonProgrammaticSelectionScrollForPreview();
    void blurSearchIfFocused() { m_strip.blurSearchIfFocused(); }
    void setCopiedItemID(const std::optional<QUuid>& id) { m_strip.setCopiedItemID(id); }
    void setScrollViewportItemIDs(const QSet<QUuid>& ids) { m_cardWork->setScrollViewportItemIDs(ids); }

    // Continues a future on the GUI thread for the store (FutureWatch): a result that arrives
    // after the store was destroyed goes nowhere.
    template<typename T, typename OnValue>
    void whenFinished(QFuture<T> future, OnValue onValue, std::function<void()> onCanceled = {})
    {
        FutureWatch::whenFinished(this, std::move(future), std::move(onValue), std::move(onCanceled));
    }

    template<typename T>
    bool assign(T& field, const T& value, void (ClipboardStore::*changed)())
    {
        return assignProperty(this, field, value, changed);
    }

    ClipboardHistoryPersistence& m_persistence;
    Clock& m_clock;
    Scheduler& m_scheduler;
    const Environment& m_environment;
    std::unique_ptr<ClipboardCardPreviewCache> m_ownedPreviewCache;
    std::unique_ptr<ClipboardCardPreviewRenderer> m_ownedPreviewRenderer;
    std::unique_ptr<ClipboardPresentationSource> m_ownedPresentationCache;
    ClipboardCardPreviewCache* m_previewCache = nullptr;
    ClipboardCardPreviewRenderer* m_previewRenderer = nullptr;
    ClipboardPresentationSource* m_presentationCache = nullptr;
    std::function<std::optional<QByteArray>(const QUrl&)> m_bookmarkData;
    std::function<void(const QList<ClipboardItem>&)> m_prewarmHighlights;
    std::function<bool(const ClipboardItem&)> m_pasteboardWriter;

    ClipboardHistory m_history;
    ClipboardPayloadResidency m_payloads;
    ClipboardPreviewState m_preview;
    ClipboardStripState m_strip;
    // Made once the presentation cache is known; goes before it.
    std::unique_ptr<ClipboardCardWork> m_cardWork;
    ScheduledTask m_deleteTask;
    ClipboardSearchIndex m_searchIndex;
    // The display order: where each entry stands in the catalog, which holds the entries
    // themselves (a second list of entries cost a few hundred bytes per clip). The id tells which
    // entry a position stood for once the catalog has let it go.
    struct SortedEntry {
        QUuid id;
        qint32 catalogIndex = -1;
    };
    QList<SortedEntry> m_sortedEntries;
    bool m_isIndexing = false;
    quint64 m_indexGeneration = 0;
    // Ids added, changed or removed while the worker indexed its copy of the catalog.
    QSet<QUuid> m_changedWhileIndexing;
    // The search index slot of each entry of m_sortedEntries, position by position (-1 while
    // indexing).
    QList<qsizetype> m_sortedSlots;

    QString m_searchQuery;
    FilteredClipboardSnapshot m_filteredSnapshot;
    std::optional<QHash<QUuid, qsizetype>> m_filteredIndexByID;
    static constexpr int linearLookupsBeforeMap = 32;
    int m_linearVisibleLookups = 0;
    QList<qsizetype> m_sortedPositionBySlot;
    int m_sortedPositionRevision = -1;
    int m_filteredItemsCacheRevision = -1;
    QString m_filteredItemsCacheQuery;
    quint64 m_snapshotBuildCount = 0;

    // Last, so that it goes first.
    std::unique_ptr<ClipboardListModel> m_listModel;
};
