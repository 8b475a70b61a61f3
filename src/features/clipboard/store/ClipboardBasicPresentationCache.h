#pragma once

#include "ClipboardCardPreviewCache.h"
#include "ClipboardCardPreviewRenderer.h"
#include "ClipboardPresentationCache.h"

#include <QHash>
#include <QList>

// A presentation cache without rendering of its own: presentations carry the clip, its label,
// its reference date and the renderer's best-effort image; upgrades are never started. It keeps
// the store's card work complete until the card views bring the full cache.
class ClipboardBasicPresentationCache final : public ClipboardPresentationCache {
public:
    ClipboardBasicPresentationCache(ClipboardCardPreviewRenderer& renderer, ClipboardCardPreviewCache& previews);

    void remove(const QUuid& itemID) override;
    void clear() override;
    int cacheCount() const override { return int(m_presentations.size()); }
    ClipboardCardPresentation presentation(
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

    QList<QUuid> cachedIDs() const { return m_order; }

private:
    void touch(const QUuid& itemID);

    ClipboardCardPreviewRenderer& m_renderer;
    ClipboardCardPreviewCache& m_previews;
    QHash<QUuid, ClipboardCardPresentation> m_presentations;
    QList<QUuid> m_order; // least to most recently used
};
