#pragma once

#include "ClipboardCardPreviewCache.h"
#include "ClipboardCardPreviewRenderer.h"
#include "ClipboardPresentationCache.h"
#include "ClipboardThumbnailResolver.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>

// The card presentations: the clip, its label, its reference date and the renderer's best-effort
// image. An upgrade asks the renderer for its better image once per clip (a failure is not
// retried), through a resolver that runs at most two renders at a time; it lands only while its
// clip is still cached and the upgrade was not cancelled. Cancelling an upgrade also cancels its
// render.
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
    bool hasPendingUpgrade(const QUuid& itemID) const { return m_pendingUpgrades.contains(itemID); }
    const ClipboardThumbnailResolver& resolver() const { return m_resolver; }

private:
    void touch(const QUuid& itemID);

    ClipboardCardPreviewRenderer& m_renderer;
    ClipboardCardPreviewCache& m_previews;
    QHash<QUuid, ClipboardCardPresentation> m_presentations;
    QList<QUuid> m_order; // least to most recently used
    // The running upgrade of each clip, by its token; a landing result whose token is no longer
    // there is dropped.
    QHash<QUuid, quint64> m_pendingUpgrades;
    QSet<QUuid> m_upgradedIDs;
    quint64 m_nextUpgradeToken = 0;
    ClipboardThumbnailResolver m_resolver;
    // Owns the continuations of running upgrades: they go with the cache.
    std::unique_ptr<QObject> m_upgradeContext = std::make_unique<QObject>();
};
