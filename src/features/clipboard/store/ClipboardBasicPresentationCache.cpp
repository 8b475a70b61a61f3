/*
 * Keeps card presentations in a hash beside a list of their recency, and swaps in better images as
 * renders finish. presentation() creates or refreshes an entry and moves it to the recent end,
 * where touch() evicts the oldest ones beyond the capacity. An upgrade starts only for a clip
 * already cached, so presentation() has to come first. Each upgrade holds a token, and its image
 * lands through updateThumbnail only while that token is still the pending one. A clip that leaves
 * the cache takes its token, its upgraded mark and its render with it.
 */
#include "ClipboardBasicPresentationCache.h"

#include "ClipboardCardBadgePolicy.h"
#include "core/FutureWatch.h"

#include <algorithm>

ClipboardBasicPresentationCache::ClipboardBasicPresentationCache(
    ClipboardCardPreviewRenderer& renderer, ClipboardCardPreviewCache& previews)
    : m_renderer(renderer)
    , m_previews(previews)
    , m_resolver([&renderer](const ClipboardItem& item, const ClipboardCardMetrics& metrics) {
        // The renderer is held by reference here and in m_renderer, so it must outlive this cache.
        return renderer.resolveHighQuality(item, metrics);
    })
{
}

void ClipboardBasicPresentationCache::remove(const QUuid& itemID)
{
    if (m_presentations.remove(itemID))
        m_order.removeAll(itemID);
    m_pendingUpgrades.remove(itemID);
    // Forgetting the mark lets a clip that is cached again later be upgraded again.
    m_upgradedIDs.remove(itemID);
    m_resolver.cancel(itemID);
}

void ClipboardBasicPresentationCache::clear()
{
    m_presentations.clear();
    m_order.clear();
    m_pendingUpgrades.clear();
    m_upgradedIDs.clear();
    m_resolver.cancelAll();
}

// Taking the ID out before appending keeps it in the list once. The eviction loop does the work of
// remove(), except that takeFirst has already dropped the ID from the order.
void ClipboardBasicPresentationCache::touch(const QUuid& itemID)
{
    m_order.removeAll(itemID);
    m_order.append(itemID);
    while (m_order.size() > capacity) {
        const QUuid evicted = m_order.takeFirst();
        m_presentations.remove(evicted);
        m_pendingUpgrades.remove(evicted);
        m_upgradedIDs.remove(evicted);
        m_resolver.cancel(evicted);
    }
}

ClipboardCardPresentation ClipboardBasicPresentationCache::presentation(
    const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate)
{
    auto found = m_presentations.find(item.id);
    if (found == m_presentations.end()) {
        ClipboardCardPresentation made{item, quickCopyLabel, referenceDate,
                                       m_renderer.bestEffortImage(item, ClipboardCardMetrics::standard()), 0};
        found = m_presentations.insert(item.id, made);
    } else if (found->item != item || found->quickCopyLabel != quickCopyLabel) {
        // The thumbnail survives a changed clip or label. When both are unchanged the entry keeps
        // its old reference date, even if the caller passes a newer one; refreshRelativeTimes is
        // what moves it on.
        found->item = item;
        found->quickCopyLabel = quickCopyLabel;
        found->referenceDate = referenceDate;
    }
    // Copied before touch(), whose evictions can change the hash and invalidate the iterator.
    const ClipboardCardPresentation result = *found;
    touch(item.id);
    return result;
}

QImage ClipboardBasicPresentationCache::cachedThumbnail(const QUuid& itemID) const
{
    const auto found = m_presentations.constFind(itemID);
    return found == m_presentations.cend() ? QImage() : found->thumbnail;
}

bool ClipboardBasicPresentationCache::updateThumbnail(const QUuid& itemID, const QImage& image)
{
    auto found = m_presentations.find(itemID);
    if (found == m_presentations.end() || image.isNull())
        return false;
    // cacheKey identifies the image data, not how it looks: a copy of the same QImage is turned
    // away, while an equal picture decoded afresh counts as new and raises the generation.
    if (!found->thumbnail.isNull() && found->thumbnail.cacheKey() == image.cacheKey())
        return false;
    found->thumbnail = image;
    ++found->thumbnailGeneration;
    m_previews.storeDecodedThumbnail(image, itemID);
    touch(itemID);
    return true;
}

bool ClipboardBasicPresentationCache::updateItemPreservingThumbnail(const ClipboardItem& item,
                                                                    const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate, const QImage& predecodedThumbnail)
{
    auto found = m_presentations.find(item.id);
    if (found == m_presentations.end())
        return false;
    // The copy lets the result tell whether the update changed the presentation. Unlike
    // updateThumbnail, this method neither moves the clip in the order nor stores the image in the
    // preview cache.
    const ClipboardCardPresentation before = *found;
    found->item = item;
    found->quickCopyLabel = quickCopyLabel;
    found->referenceDate = referenceDate;
    if (!predecodedThumbnail.isNull() && predecodedThumbnail.cacheKey() != found->thumbnail.cacheKey()) {
        found->thumbnail = predecodedThumbnail;
        ++found->thumbnailGeneration;
    }
    return !(before == *found);
}

void ClipboardBasicPresentationCache::scheduleThumbnailUpgradeIfNeeded(
    const ClipboardItem& item, const ClipboardCardMetrics& metrics, bool isScrolling, ThumbnailUpdateHandler onUpdate)
{
    if (isScrolling)
        return;
    const auto found = m_presentations.constFind(item.id);
    if (found == m_presentations.cend() || m_pendingUpgrades.contains(item.id) || m_upgradedIDs.contains(item.id))
        return;
    if (!m_renderer.shouldUpgrade(item, found->thumbnail))
        return;
    const QUuid id = item.id;
    // Tokens start at 1, so the 0 that value() gives for an absent ID never matches one.
    const quint64 token = ++m_nextUpgradeToken;
    // Recorded before the watch is set up, so the callback finds its token however soon it runs.
    m_pendingUpgrades.insert(id, token);
    FutureWatch::whenFinished(
        m_upgradeContext.get(), m_resolver.resolve(item, metrics),
        [this, id, token, onUpdate = std::move(onUpdate)](const QImage& image) {
            // This also covers a clip scheduled again after a cancel: if token 5 was cancelled and
            // 6 is pending, a late result for 5 is dropped and 6 stays.
            if (m_pendingUpgrades.value(id) != token)
                return; // cancelled, or the clip left the cache
            m_pendingUpgrades.remove(id);
            // Set before the image is looked at, so a null result also uses up the clip's one
            // upgrade.
            m_upgradedIDs.insert(id);
            if (!image.isNull() && updateThumbnail(id, image) && onUpdate)
                onUpdate(id, image);
        },
        [this, id, token] {
            // No upgraded mark is set on this path, so the clip can be scheduled again.
            if (m_pendingUpgrades.value(id) == token)
                m_pendingUpgrades.remove(id);
        });
}

void ClipboardBasicPresentationCache::cancelUpgrades(const QSet<QUuid>& keeping)
{
    // A copy of the keys, since the loop removes entries from the hash.
    const QList<QUuid> pending = m_pendingUpgrades.keys();
    for (const QUuid& id : pending) {
        if (!keeping.contains(id)) {
            m_pendingUpgrades.remove(id);
            m_resolver.cancel(id);
        }
    }
}

void ClipboardBasicPresentationCache::cancelPendingUpgrades()
{
    // The upgraded marks stay, so clips that already had their upgrade do not start another.
    m_pendingUpgrades.clear();
    m_resolver.cancelAll();
}

void ClipboardBasicPresentationCache::pruneToVisibleWindow(
    const QList<QUuid>& itemIDs, qsizetype centerIndex, qsizetype buffer, const QSet<QUuid>& alwaysKeep)
{
    // An empty list leaves the cache as it is instead of dropping everything outside alwaysKeep.
    if (itemIDs.isEmpty())
        return;
    // With 12 clips, centre 10 and buffer 3, positions 7 to 11 are kept. If the centre lies so far
    // outside the list that first exceeds last, only alwaysKeep survives.
    const qsizetype first = std::max<qsizetype>(0, centerIndex - buffer);
    const qsizetype last = std::min(centerIndex + buffer, itemIDs.size() - 1);
    QSet<QUuid> keep = alwaysKeep;
    for (qsizetype i = first; i <= last; ++i)
        keep.insert(itemIDs.at(i));
    // remove() edits m_order, so the loop runs over a copy.
    const QList<QUuid> cached = m_order;
    for (const QUuid& id : cached) {
        if (!keep.contains(id))
            remove(id);
    }
}

void ClipboardBasicPresentationCache::refreshRelativeTimes(
    const QHash<QUuid, qsizetype>& indexByID, const QDateTime& referenceDate)
{
    for (auto it = m_presentations.begin(); it != m_presentations.end(); ++it) {
        const auto position = indexByID.constFind(it.key());
        // Clips without a position keep their old date and label.
        if (position == indexByID.cend())
            continue;
        it->referenceDate = referenceDate;
        it->quickCopyLabel = ClipboardCardBadgePolicy::quickCopyLabel(*position);
    }
}
