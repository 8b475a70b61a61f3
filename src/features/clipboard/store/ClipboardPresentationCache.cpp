/*
 * Keeps card presentations in a hash by clip id, with a separate recency list that decides which
 * leave first. A read builds a missing entry, rebuilds one whose deciding fields changed, or
 * patches clip, colours and footer in place. Thumbnail upgrades run beside this through the
 * resolver: each is recorded with a shared cancel flag, and its landing checks the flag and the
 * entry before replacing the picture. Dropping a clip means clearing its entry, recency slot,
 * upgraded-image record, task and resolver request together, as eviction and remove() do.
 */
#include "ClipboardPresentationCache.h"

#include "ClipboardCardBadgePolicy.h"
#include "ClipboardSourceAppIcon.h"
#include "core/FutureWatch.h"
#include "features/clipboard/ClipboardHighlightService.h"
#include "platform/Clock.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {
// Absent data counts as -1, so it differs from data that is present but empty, which counts as 0.
qsizetype byteCount(const std::optional<QByteArray>& data) { return data ? data->size() : -1; }
} // namespace

// The resolver's callback captures the renderer by reference and not this object, so the renderer
// has to outlive the resolver and its running renders.
ClipboardPresentationCache::ClipboardPresentationCache(ClipboardCardPreviewRenderer& renderer, ClipboardCardPreviewCache& previews,
                                                       Clock& clock, ClipboardHighlightService* highlights, SourceIcon sourceIcon, QObject* parent)
    : QObject(parent)
    , m_renderer(renderer)
    , m_previews(previews)
    , m_highlights(highlights)
    , m_sourceIcon(sourceIcon ? std::move(sourceIcon) : SourceIcon(&ClipboardSourceAppIcon::image))
    , m_relativeTimeReference(clock.now())
    , m_upgradeContext(std::make_unique<QObject>())
    , m_resolver(std::make_unique<ClipboardThumbnailResolver>(
          [&renderer](const ClipboardItem& item, const ClipboardCardMetrics& metrics) { return renderer.resolveHighQuality(item, metrics); }))
{
    if (m_highlights)
        connect(m_highlights, &ClipboardHighlightService::highlightReady, this, &ClipboardPresentationCache::highlightArrived);
}

ClipboardPresentationCache::~ClipboardPresentationCache()
{
    // Landings go first, so the resolver's requests, ended as it goes, reach nothing here.
    m_upgradeContext.reset();
    m_resolver.reset();
}

bool ClipboardPresentationCache::presentationItemMatches(const ClipboardItem& cached, const ClipboardItem& given)
{
    // As with the byte counts, -1 marks a clip without a snapshot, apart from a snapshot with no
    // items.
    const auto representationCount = [](const ClipboardItem& item) -> qsizetype {
        return item.pasteboardRepresentation ? item.pasteboardRepresentation->items.size() : -1;
    };
    // Thumbnail, icon and snapshot are compared by size and not by content, so this check reads
    // none of their bytes. A clip whose thumbnail was absent (-1) and now has 5000 bytes no longer
    // matches, and presentation() then goes through updateItemPreservingThumbnail().
    return cached.id == given.id && cached.kind == given.kind && cached.title == given.title && cached.preview == given.preview
           && cached.previewStyle == given.previewStyle && cached.fileURL == given.fileURL && cached.sourceAppName == given.sourceAppName
           && cached.sourceBundleIdentifier == given.sourceBundleIdentifier && cached.createdAt == given.createdAt
           && byteCount(cached.thumbnailData) == byteCount(given.thumbnailData)
           && byteCount(cached.sourceIconData) == byteCount(given.sourceIconData)
           && representationCount(cached) == representationCount(given);
}

std::optional<ClipboardHighlightedCode> ClipboardPresentationCache::highlightedCode(const ClipboardItem& item) const
{
    if (item.previewStyle != ClipboardItem::PreviewStyle::Code || !m_highlights)
        return std::nullopt;
    // While a card reads, the service may be asked to make the colours. Otherwise, as when
    // prewarming or when an update comes from outside presentation(), colours already made are
    // taken and the rest wait.
    return m_cardReading ? m_highlights->highlightedPreview(item) : m_highlights->cachedPreview(item);
}

QImage ClipboardPresentationCache::sourceIconOf(const ClipboardItem& item) const { return m_sourceIcon(item); }

ClipboardCardPresentation ClipboardPresentationCache::buildPresentation(const ClipboardItem& item,
                                                                        const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate, const QImage& predecodedThumbnail)
{
    // Sources are tried from cheapest to dearest: the picture handed in, the decoded-thumbnail
    // cache, then a best-effort render. The result may still be null. The entry is not inserted
    // here; the callers do that.
    QImage thumbnail = predecodedThumbnail;
    if (thumbnail.isNull())
        thumbnail = m_previews.decodedThumbnail(item.id);
    if (thumbnail.isNull())
        thumbnail = m_renderer.bestEffortImage(item, ClipboardCardMetrics::standard());
    if (!thumbnail.isNull())
        m_previews.storeDecodedThumbnail(thumbnail, item.id);
    ClipboardCardPresentation made;
    made.item = ClipboardCardPresentation::cardClip(item);
    made.footer = ClipboardCardFooterPresentation::make(item, quickCopyLabel, referenceDate);
    made.thumbnail = thumbnail;
    made.highlightedCode = highlightedCode(item);
    made.sourceIcon = sourceIconOf(item);
    made.previewAccent = ClipboardPreviewAccents::make(item.kind);
    // Generation 0 means no picture yet. A thumbnail gained later moves it to 1, so the change
    // shows in the number.
    made.thumbnailGeneration = thumbnail.isNull() ? 0 : 1;
    return made;
}

ClipboardCardPresentation ClipboardPresentationCache::prewarmedPresentation(
    const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate)
{
    // presentation() reads this flag to keep m_cardReading false. The rollback restores the old
    // value on return, so a later card read is not taken for a prewarm.
    const QScopedValueRollback prewarming(m_prewarming, true);
    return presentation(item, quickCopyLabel, referenceDate);
}

void ClipboardPresentationCache::touch(const QUuid& itemID)
{
    // Removing the id before appending keeps it in the list once, with the newest at the end.
    m_accessOrder.removeAll(itemID);
    m_accessOrder.append(itemID);
    // With capacity 48, touching a 49th clip takes the first id off the list and drops all that is
    // held for it. The clip just touched sits at the end and so cannot be the one evicted. Callers
    // insert their entry before touching, and it survives.
    while (m_accessOrder.size() > capacity) {
        const QUuid evicted = m_accessOrder.takeFirst();
        m_entries.remove(evicted);
        m_upgradedImages.remove(evicted);
        cancelTask(evicted);
        m_resolver->cancel(evicted);
    }
}

// Marks the task cancelled and forgets it. The landing shares the flag, so it still sees the
// cancellation after the record is gone. The render itself is not stopped here: callers that want
// that also cancel it in the resolver.
void ClipboardPresentationCache::cancelTask(const QUuid& itemID)
{
    const auto task = m_upgradeTasks.constFind(itemID);
    if (task == m_upgradeTasks.cend())
        return;
    *task->cancelled = true;
    m_upgradeTasks.erase(task);
}

ClipboardCardPresentation ClipboardPresentationCache::presentation(
    const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate)
{
    // Set for the whole call, so the build and update helpers reached from here see the same
    // answer in highlightedCode().
    const QScopedValueRollback reading(m_cardReading, !m_prewarming);
    auto found = m_entries.find(item.id);
    if (found == m_entries.end()) {
        const ClipboardCardPresentation made = buildPresentation(item, quickCopyLabel, referenceDate, QImage());
        m_entries.insert(item.id, made);
        touch(item.id);
        return made;
    }
    if (!presentationItemMatches(found->item, item)) {
        updateItemPreservingThumbnail(item, quickCopyLabel, referenceDate, QImage());
        // Looked up again, because the update inserted a new value and touched the list, which may
        // have removed other entries; the earlier iterator must not be used after that.
        return m_entries.value(item.id);
    }
    ClipboardCardPresentation& entry = *found;
    bool footerStale = false;
    if (const ClipboardItem clip = ClipboardCardPresentation::cardClip(item); entry.item != clip) {
        // Only fields the picture does not depend on changed: the presentation takes the clip and
        // keeps its thumbnail and generation.
        footerStale = entry.item.contentUTI != item.contentUTI || entry.item.thumbnailUTI != item.thumbnailUTI
                      || entry.item.detectedLanguage != item.detectedLanguage;
        // Both comparisons need the old clip, so they come before entry.item is overwritten below.
        const bool languageChanged = entry.item.detectedLanguage != item.detectedLanguage;
        entry.item = clip;
        if (languageChanged)
            entry.highlightedCode = highlightedCode(item);
    }
    // Colours that were announced before this presentation was stored (the service may answer
    // at once) are picked up when it is next read.
    if (!entry.highlightedCode && entry.item.previewStyle == ClipboardItem::PreviewStyle::Code)
        entry.highlightedCode = highlightedCode(entry.item);
    // The label follows the clip's place in the list at once: its shortcut copies this clip now.
    if (footerStale || entry.footer.quickCopyLabel != quickCopyLabel
        || ClipboardRelativeTimeFormatter::label(entry.item.createdAt, referenceDate) != entry.footer.relativeTimeLabel)
        entry = entry.updatingFooter(quickCopyLabel, referenceDate);
    // Copied before touch(), because an eviction there changes the hash and the reference to the
    // entry may no longer hold.
    const ClipboardCardPresentation result = entry;
    touch(item.id);
    return result;
}

QImage ClipboardPresentationCache::cachedThumbnail(const QUuid& itemID) const
{
    // Does not count as a use: the recency order stays as it was.
    const auto found = m_entries.constFind(itemID);
    return found == m_entries.cend() ? QImage() : found->thumbnail;
}

bool ClipboardPresentationCache::updateThumbnail(const QUuid& itemID, const QImage& image)
{
    auto found = m_entries.find(itemID);
    if (found == m_entries.end() || image.isNull())
        return false;
    // Handing in the picture already shown changes nothing, so the generation does not grow and
    // the caller is told there is no news.
    if (ClipboardCardPresentation::imageIdentity(found->thumbnail) == ClipboardCardPresentation::imageIdentity(image))
        return false;
    // The picture is not recorded in m_upgradedImages, so it can itself still be upgraded later.
    found->thumbnail = image;
    ++found->thumbnailGeneration;
    m_previews.storeDecodedThumbnail(image, itemID);
    touch(itemID);
    return true;
}

bool ClipboardPresentationCache::updateItemPreservingThumbnail(const ClipboardItem& item,
                                                               const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate, const QImage& predecodedThumbnail)
{
    const auto found = m_entries.constFind(item.id);
    if (found == m_entries.cend()) {
        const ClipboardCardPresentation made = buildPresentation(item, quickCopyLabel, referenceDate, predecodedThumbnail);
        m_entries.insert(item.id, made);
        touch(item.id);
        return !made.thumbnail.isNull();
    }
    // A copy, since the insert below replaces the stored value that the new presentation takes its
    // thumbnail, generation, colours and icon from.
    const ClipboardCardPresentation existing = *found;
    ClipboardCardPresentation updated;
    updated.item = ClipboardCardPresentation::cardClip(item);
    updated.highlightedCode = std::nullopt;
    if (item.previewStyle == ClipboardItem::PreviewStyle::Code) {
        updated.highlightedCode = highlightedCode(item);
        // Colours of another language would be wrong; the new ones follow when they are made.
        if (!updated.highlightedCode && existing.item.detectedLanguage == item.detectedLanguage)
            updated.highlightedCode = existing.highlightedCode;
    }
    // The picture already shown wins over the one handed in, and a best-effort render is made only
    // when both are null. This keeps a sharper landed upgrade from being replaced by a plain
    // decoded thumbnail.
    updated.thumbnail = existing.thumbnail;
    if (updated.thumbnail.isNull())
        updated.thumbnail = predecodedThumbnail;
    if (updated.thumbnail.isNull())
        updated.thumbnail = m_renderer.bestEffortImage(item, ClipboardCardMetrics::standard());
    if (!updated.thumbnail.isNull())
        m_previews.storeDecodedThumbnail(updated.thumbnail, item.id);
    // The generation grows only when a picture appears where there was none: 0 becomes 1, while an
    // entry at 3 that keeps its thumbnail stays at 3.
    const bool gained = existing.thumbnail.isNull() && !updated.thumbnail.isNull();
    updated.thumbnailGeneration = existing.thumbnailGeneration + (gained ? 1 : 0);
    updated.footer = ClipboardCardFooterPresentation::make(item, quickCopyLabel, referenceDate);
    updated.sourceIcon = sourceIconOf(item);
    // A clip that yields no icon this time keeps the one its card already had.
    if (updated.sourceIcon.isNull())
        updated.sourceIcon = existing.sourceIcon;
    updated.previewAccent = ClipboardPreviewAccents::make(item.kind);
    m_entries.insert(item.id, updated);
    touch(item.id);
    return gained;
}

void ClipboardPresentationCache::scheduleThumbnailUpgradeIfNeeded(
    const ClipboardItem& item, const ClipboardCardMetrics& metrics, bool isScrolling, ThumbnailUpdateHandler onUpdate)
{
    if (isScrolling)
        return;
    auto found = m_entries.find(item.id);
    // The entry made here has no quick-copy label and an age worded against the last reference
    // time. The next presentation() call compares both and rewords the footer if they differ.
    if (found == m_entries.end())
        found = m_entries.insert(item.id, buildPresentation(item, std::nullopt, m_relativeTimeReference, QImage()));
    const QImage current = found->thumbnail;
    // The picture an upgrade brought is the best this clip's render gives: asking again would
    // render it again at every announcement.
    if (!current.isNull() && m_upgradedImages.value(item.id, -1) == current.cacheKey())
        return;
    if (!m_renderer.shouldUpgrade(item, current))
        return;
    // The earlier task's flag is set before a new one is recorded, so if its render still arrives
    // it stops in landUpgrade() and cannot overwrite the newer result.
    cancelTask(item.id);
    auto cancelled = std::make_shared<bool>(false);
    const QUuid id = item.id;
    // Recorded before the future is watched, so the landing can find its own task however soon the
    // render ends.
    m_upgradeTasks.insert(id, UpgradeTask{cancelled});
    // The continuation belongs to m_upgradeContext. Resetting that object in the destructor drops
    // it, which is why capturing this is sound.
    FutureWatch::whenFinished(m_upgradeContext.get(), m_resolver->resolve(item, metrics),
                              [this, id, cancelled, onUpdate = std::move(onUpdate)](const QImage& image) {
                                  landUpgrade(id, cancelled, image, onUpdate);
                              });
}

void ClipboardPresentationCache::landUpgrade(
    const QUuid& itemID, const std::shared_ptr<bool>& cancelled, const QImage& image, const ThumbnailUpdateHandler& onUpdate)
{
    // Without an image the task stays recorded until it is cancelled or replaced.
    if (image.isNull() || *cancelled)
        return;
    // The clip may have been removed while its render ran; a late picture must not bring its entry
    // back.
    auto found = m_entries.find(itemID);
    if (found == m_entries.end())
        return;
    // Erases the record only if it carries this landing's flag, so a newer upgrade of the same
    // clip keeps its own.
    const auto ownTask = [&] {
        const auto task = m_upgradeTasks.constFind(itemID);
        if (task != m_upgradeTasks.cend() && task->cancelled == cancelled)
            m_upgradeTasks.erase(task);
    };
    // The picture is already shown, so the task ends without a new generation or a call to the
    // handler.
    if (ClipboardCardPresentation::imageIdentity(found->thumbnail) == image.cacheKey()) {
        ownTask();
        return;
    }
    found->thumbnail = image;
    ++found->thumbnailGeneration;
    // This key is what makes the next schedule call return early for the same picture. Recency is
    // left alone: a render finishing in the background is not a use.
    m_upgradedImages.insert(itemID, image.cacheKey());
    m_previews.storeDecodedThumbnail(image, itemID);
    ownTask();
    // Called last, when entry, caches and task record are settled, so the handler may call back
    // into this object.
    if (onUpdate)
        onUpdate(itemID, image);
}

void ClipboardPresentationCache::cancelUpgrades(const QSet<QUuid>& keeping)
{
    // Ids are gathered first because cancelTask() erases from the hash being walked.
    QList<QUuid> leaving;
    for (auto it = m_upgradeTasks.cbegin(); it != m_upgradeTasks.cend(); ++it) {
        if (!keeping.contains(it.key()))
            leaving.append(it.key());
    }
    for (const QUuid& id : std::as_const(leaving)) {
        cancelTask(id);
        m_resolver->cancel(id);
    }
}

void ClipboardPresentationCache::cancelPendingUpgrades()
{
    // Flags are set before the records go, since a landing already on its way can be stopped only
    // through its flag.
    for (const UpgradeTask& task : std::as_const(m_upgradeTasks))
        *task.cancelled = true;
    m_upgradeTasks.clear();
    m_resolver->cancelAll();
}

void ClipboardPresentationCache::pruneToVisibleWindow(
    const QList<QUuid>& itemIDs, qsizetype centerIndex, qsizetype buffer, const QSet<QUuid>& alwaysKeep)
{
    if (itemIDs.isEmpty())
        return;
    // A centre outside the list is held to its ends, a negative buffer counts as none.
    const qsizetype center = std::clamp<qsizetype>(centerIndex, 0, itemIDs.size() - 1);
    const qsizetype reach = std::max<qsizetype>(buffer, 0);
    // With 100 clips, centre 10 and buffer 5, positions 5 to 15 are kept. With centre 2 the window
    // is cut at the start and covers 0 to 7.
    const qsizetype first = std::max<qsizetype>(center - reach, 0);
    const qsizetype last = std::min(center + reach, itemIDs.size() - 1);
    QSet<QUuid> kept = alwaysKeep;
    for (qsizetype i = first; i <= last; ++i)
        kept.insert(itemIDs.at(i));
    // A copy of the keys, because remove() changes m_entries during the loop.
    const QList<QUuid> cached = m_entries.keys();
    for (const QUuid& id : cached) {
        if (!kept.contains(id))
            remove(id);
    }
}

void ClipboardPresentationCache::refreshRelativeTimes(const QHash<QUuid, qsizetype>& indexByID, const QDateTime& referenceDate)
{
    // Kept even if no entry is reworded, as entries made while scheduling an upgrade are dated
    // against it.
    m_relativeTimeReference = referenceDate;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const auto position = indexByID.constFind(it.key());
        if (position == indexByID.cend())
            continue;
        *it = it->updatingFooter(ClipboardCardBadgePolicy::quickCopyLabel(*position), referenceDate);
    }
}

void ClipboardPresentationCache::remove(const QUuid& itemID)
{
    m_entries.remove(itemID);
    m_accessOrder.removeAll(itemID);
    m_upgradedImages.remove(itemID);
    cancelTask(itemID);
    m_resolver->cancel(itemID);
}

void ClipboardPresentationCache::clear()
{
    // The decoded-thumbnail cache is not emptied here, so presentations built afterwards may still
    // find their pictures there.
    m_entries.clear();
    m_accessOrder.clear();
    m_upgradedImages.clear();
    cancelPendingUpgrades();
}

void ClipboardPresentationCache::highlightArrived(const QString& cacheKey)
{
    if (!m_highlights)
        return;
    QList<QUuid> changed;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const ClipboardItem& item = it->item;
        if (it->highlightedCode || item.previewStyle != ClipboardItem::PreviewStyle::Code)
            continue;
        // The key is made from the same text the card shows: the preview, or the title without
        // one, with Unknown for a missing language. Clips sharing text and language share a key,
        // so one announcement can colour several cards.
        const QString key = ClipboardHighlightService::cacheKey(
            item.preview.value_or(item.title), item.detectedLanguage.value_or(ClipboardCodeLanguage::Unknown));
        if (key != cacheKey)
            continue;
        // Takes the finished result and does not ask for highlighting, so an announcement cannot
        // set off another. If nothing is found the card stays uncoloured and is not reported.
        it->highlightedCode = m_highlights->cachedPreview(item);
        if (it->highlightedCode)
            changed.append(it.key());
    }
    // Handlers run after the walk, because reading a presentation from one may insert or evict
    // entries and break the iteration.
    if (m_changeHandler) {
        for (const QUuid& id : std::as_const(changed))
            m_changeHandler(id);
    }
}
