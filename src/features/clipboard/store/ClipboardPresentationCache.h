#pragma once

#include "ClipboardCardMetrics.h"
#include "ClipboardCardPresentation.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>

// The cached card presentations of the clipboard strip (at most 48, least recently used dropped)
// and their thumbnail upgrades. The clipboard store is its only client: it asks for a card's
// presentation, hands over thumbnails, prunes the cache around the visible cards and cancels
// upgrades while the strip scrolls. GUI thread only.
class ClipboardPresentationCache {
public:
    static constexpr int capacity = 48;
    using ThumbnailUpdateHandler = std::function<void(const QUuid& itemID, const QImage& image)>;

    virtual ~ClipboardPresentationCache() = default;

    // Drops the clip's presentation, its recency slot and its pending upgrade.
    virtual void remove(const QUuid& itemID) = 0;
    // Empties the cache and cancels every upgrade.
    virtual void clear() = 0;
    virtual int cacheCount() const = 0;
    // The clip's presentation, built on a miss and rebuilt when the clip or label changed; it
    // becomes the most recently used.
    virtual ClipboardCardPresentation presentation(
        const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate) = 0;
    // The cached presentation's thumbnail; null when none is cached or it has none.
    virtual QImage cachedThumbnail(const QUuid& itemID) const = 0;
    // When a presentation is cached for the id and does not hold this very image already: the
    // image becomes its thumbnail (its generation grows, the decoded-thumbnail cache keeps it),
    // and the answer is true.
    virtual bool updateThumbnail(const QUuid& itemID, const QImage& image) = 0;
    // Rebuilds a cached presentation for a changed clip, keeping its thumbnail unless
    // `predecodedThumbnail` is not null. True when the presentation changed.
    virtual bool updateItemPreservingThumbnail(const ClipboardItem& item, const std::optional<QString>& quickCopyLabel,
                                               const QDateTime& referenceDate, const QImage& predecodedThumbnail) = 0;
    // Nothing while scrolling; otherwise, when the card's thumbnail is worth replacing by a better
    // rendering, (re)starts its upgrade and calls `onUpdate` on the GUI thread with a new image.
    virtual void scheduleThumbnailUpgradeIfNeeded(
        const ClipboardItem& item, const ClipboardCardMetrics& metrics, bool isScrolling, ThumbnailUpdateHandler onUpdate) = 0;
    virtual void cancelUpgrades(const QSet<QUuid>& keeping) = 0;
    virtual void cancelPendingUpgrades() = 0;
    // Keeps the presentations of list positions centerIndex ± buffer and of `alwaysKeep`; nothing
    // for an empty list.
    virtual void pruneToVisibleWindow(
        const QList<QUuid>& itemIDs, qsizetype centerIndex, qsizetype buffer, const QSet<QUuid>& alwaysKeep) = 0;
    // Rewords the footers of the cached presentations of listed clips (`indexByID`: each listed
    // clip's position) against `referenceDate`; clips that are not listed are left alone.
    virtual void refreshRelativeTimes(const QHash<QUuid, qsizetype>& indexByID, const QDateTime& referenceDate) = 0;
};
