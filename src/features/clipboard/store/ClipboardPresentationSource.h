#pragma once

#include "ClipboardCardMetrics.h"
#include "ClipboardCardPresentation.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>

// What the clipboard store asks of the card presentations: a card's presentation, its thumbnail
// and the thumbnail's upgrades, pruning around the visible cards and cancelling upgrades while the
// strip scrolls. The application's is ClipboardPresentationCache; tests may put a scripted one in
// its place. GUI thread only.
class ClipboardPresentationSource {
public:
    using ThumbnailUpdateHandler = std::function<void(const QUuid& itemID, const QImage& image)>;
    using PresentationChangeHandler = std::function<void(const QUuid& itemID)>;

    virtual ~ClipboardPresentationSource() = default;

    // Drops the clip's presentation, its recency slot and its pending upgrade.
    virtual void remove(const QUuid& itemID) = 0;
    // Empties the cache and cancels every upgrade.
    virtual void clear() = 0;
    virtual int cacheCount() const = 0;
    // The clip's presentation, built on a miss and brought up to date with the clip, its label and
    // the reference time otherwise; it becomes the most recently used.
    virtual ClipboardCardPresentation presentation(
        const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate) = 0;
    // The same, made ahead of need (no card shows it yet): code takes colours that are already
    // made but starts no highlighting, which the card asks for when it shows.
    virtual ClipboardCardPresentation prewarmedPresentation(
        const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate)
    {
        return presentation(item, quickCopyLabel, referenceDate);
    }
    // The cached presentation's thumbnail; null when none is cached or it has none.
    virtual QImage cachedThumbnail(const QUuid& itemID) const = 0;
    // When a presentation is cached for the id and does not hold this very image already: the
    // image becomes its thumbnail (its generation grows, the decoded-thumbnail cache keeps it),
    // and the answer is true.
    virtual bool updateThumbnail(const QUuid& itemID, const QImage& image) = 0;
    // Brings a presentation up to date with a (fully loaded) clip, keeping its thumbnail; a
    // presentation without one takes `predecodedThumbnail`. True when it gained a thumbnail.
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
    // Called when a cached presentation changed by itself (a code clip's colours arrived later),
    // so that card alone can read it again.
    virtual void setPresentationChangeHandler(PresentationChangeHandler handler) { Q_UNUSED(handler); }
};
