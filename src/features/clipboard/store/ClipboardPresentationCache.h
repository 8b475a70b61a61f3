#pragma once

#include "ClipboardCardPreviewCache.h"
#include "ClipboardCardPreviewRenderer.h"
#include "ClipboardPresentationSource.h"
#include "ClipboardThumbnailResolver.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class Clock;
class ClipboardHighlightService;

// The card presentations of the clipboard strip: at most 48 by recency, each built once (with the
// standard card metrics) and kept while its clip is unchanged, its footer worded again when its
// age text or quick-copy label changes, its thumbnail upgraded to a sharper render in the
// background, and dropped when it is neither recent nor near the visible cards. The store is its
// only caller. GUI thread only.
//
// Upgrades: one per clip, rendered through the cache's own resolver (two renders at a time). A
// finished render lands only when its upgrade was not cancelled or replaced meanwhile, the clip
// still has a presentation and the image is not the one already shown; no generation is compared.
// An upgrade's own image is not upgraded again, so a render that stays below the card's needs is
// made once per clip and not again at every announcement.
//
// A clip that differs only in its pin, subtitle, type identifiers, language or bookmark keeps its
// thumbnail and generation: it takes the new clip, a new footer when a type identifier or the
// language changed, and new colours when the language changed.
//
// Code colours come from the highlighting service, which answers later when it has no result
// cached: a code card built before its colours arrive takes them when the service announces
// them, and the change handler names that card.
class ClipboardPresentationCache final : public QObject, public ClipboardPresentationSource {
    Q_OBJECT
public:
    static constexpr int capacity = 48;
    using SourceIcon = std::function<QImage(const ClipboardItem&)>;

    // `highlights`: null for none (code cards then carry no colours). `sourceIcon`: the source
    // application's icon of a clip (ClipboardSourceAppIcon::image by default).
    ClipboardPresentationCache(ClipboardCardPreviewRenderer& renderer, ClipboardCardPreviewCache& previews, Clock& clock,
                               ClipboardHighlightService* highlights = nullptr, SourceIcon sourceIcon = {}, QObject* parent = nullptr);
    ~ClipboardPresentationCache() override;

    void remove(const QUuid& itemID) override;
    void clear() override;
    int cacheCount() const override { return int(m_entries.size()); }
    ClipboardCardPresentation presentation(
        const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate) override;
    ClipboardCardPresentation prewarmedPresentation(
        const ClipboardItem& item, const std::optional<QString>& quickCopyLabel, const QDateTime& referenceDate) override;
    QImage cachedThumbnail(const QUuid& itemID) const override;
    bool updateThumbnail(const QUuid& itemID, const QImage& image) override;
    bool updateItemPreservingThumbnail(const ClipboardItem& item, const std::optional<QString>& quickCopyLabel,
                                       const QDateTime& referenceDate, const QImage& predecodedThumbnail) override;
    void scheduleThumbnailUpgradeIfNeeded(const ClipboardItem& item, const ClipboardCardMetrics& metrics, bool isScrolling,
                                          ThumbnailUpdateHandler onUpdate) override;
    void cancelUpgrades(const QSet<QUuid>& keeping) override;
    void cancelPendingUpgrades() override;
    void pruneToVisibleWindow(
        const QList<QUuid>& itemIDs, qsizetype centerIndex, qsizetype buffer, const QSet<QUuid>& alwaysKeep) override;
    void refreshRelativeTimes(const QHash<QUuid, qsizetype>& indexByID, const QDateTime& referenceDate) override;
    void setPresentationChangeHandler(PresentationChangeHandler handler) override { m_changeHandler = std::move(handler); }

    // For tests and diagnostics.
    QList<QUuid> recencyOrder() const { return m_accessOrder; }
    bool hasEntry(const QUuid& itemID) const { return m_entries.contains(itemID); }
    // The cached presentation as it stands, without touching or updating it.
    std::optional<ClipboardCardPresentation> cachedPresentation(const QUuid& itemID) const
    {
        const auto found = m_entries.constFind(itemID);
        return found == m_entries.cend() ? std::nullopt : std::optional<ClipboardCardPresentation>(*found);
    }
    bool hasPendingUpgrade(const QUuid& itemID) const { return m_upgradeTasks.contains(itemID); }
    int pendingUpgradeCount() const { return int(m_upgradeTasks.size()); }
    QDateTime relativeTimeReference() const { return m_relativeTimeReference; }
    const ClipboardThumbnailResolver& resolver() const { return *m_resolver; }

    // The clip fields that decide whether a cached presentation still stands for a clip; the
    // others (pin, subtitle, type identifiers, language, bookmark) are taken over in place.
    static bool presentationItemMatches(const ClipboardItem& cached, const ClipboardItem& given);

private:
    // A scheduled upgrade; `cancelled` is shared with its landing.
    struct UpgradeTask {
        std::shared_ptr<bool> cancelled;
    };

    void touch(const QUuid& itemID);
    ClipboardCardPresentation buildPresentation(const ClipboardItem& item, const std::optional<QString>& quickCopyLabel,
                                                const QDateTime& referenceDate, const QImage& predecodedThumbnail);
    std::optional<ClipboardHighlightedCode> highlightedCode(const ClipboardItem& item) const;
    QImage sourceIconOf(const ClipboardItem& item) const;
    void cancelTask(const QUuid& itemID);
    void landUpgrade(const QUuid& itemID, const std::shared_ptr<bool>& cancelled, const QImage& image,
                     const ThumbnailUpdateHandler& onUpdate);
    void highlightArrived(const QString& cacheKey);

    ClipboardCardPreviewRenderer& m_renderer;
    ClipboardCardPreviewCache& m_previews;
    QPointer<ClipboardHighlightService> m_highlights;
    SourceIcon m_sourceIcon;
    PresentationChangeHandler m_changeHandler;

    QHash<QUuid, ClipboardCardPresentation> m_entries;
    QList<QUuid> m_accessOrder; // least recently touched first
    QDateTime m_relativeTimeReference;
    QHash<QUuid, UpgradeTask> m_upgradeTasks;
    // The identity of the image each clip's last upgrade landed.
    QHash<QUuid, qint64> m_upgradedImages;
    // Owns the continuations of running upgrades: they go with the cache, before the resolver.
    std::unique_ptr<QObject> m_upgradeContext;
    std::unique_ptr<ClipboardThumbnailResolver> m_resolver;
    // Code colours are asked of the highlighting service only while a card reads its
    // presentation. Made ahead of need (the cards after a history loads, a payload that came in)
    // a presentation takes colours already made: highlighting a clip of no known language
    // compiles every grammar the engine has, which waits until a card shows the clip.
    bool m_cardReading = false;
    bool m_prewarming = false;
};
