#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

// Which cards of the clipboard strip get background work, and in which order, once the strip has
// settled: thumbnail upgrades, what survives a presentation-cache prune, which payloads are
// preloaded, and the viewport the regression channel reports away from the selection.
struct ClipboardScrollPresentationPolicy {
    // Cards on each side of the selection whose payloads are preload candidates.
    static constexpr qsizetype preloadWindowRadius = 18;
    // Most payloads one preload run loads.
    static constexpr qsizetype preloadCap = 24;

    // The filtered list as the policies read it: its length, the id at a position and the position
    // of an id (nothing when it is not listed).
    struct VisibleList {
        qsizetype count = 0;
        std::function<QUuid(qsizetype)> idAt;
        std::function<std::optional<qsizetype>(const QUuid&)> positionOf;

        static VisibleList of(const QList<QUuid>& ids);
    };

    // The viewport cards plus the selected one (and, with a positive buffer, the cards within
    // `visibleWindowBuffer` positions of the selection), the selected card first, then by distance
    // from the selection's position (from the first position without one), ties by the lower
    // position. Ids not in the list are dropped.
    static QList<QUuid> thumbnailUpgradeTargets(const VisibleList& visible, const QSet<QUuid>& scrollViewportItemIDs,
                                                const std::optional<QUuid>& selectedItemID, qsizetype visibleWindowBuffer);
    static QList<ClipboardItem> thumbnailUpgradeTargets(const QList<ClipboardItem>& filteredItems,
                                                        const QSet<QUuid>& scrollViewportItemIDs, const std::optional<QUuid>& selectedItemID, qsizetype visibleWindowBuffer);

    // The viewport plus each of the four ids that is set.
    static QSet<QUuid> presentationPruneAlwaysKeep(const std::optional<QUuid>& selectedItemID,
                                                   const std::optional<QUuid>& previewedItemID, const std::optional<QUuid>& previewRetentionItemID,
                                                   const std::optional<QUuid>& lingeringSelectionItemID, const QSet<QUuid>& scrollViewportItemIDs);

    // The payloads to preload, in load order, at most 24: the selection; the viewport's images and
    // files with a stored thumbnail (by list position, ids not in the list last); those within 18
    // positions of the selection; every other card of that window; the previewed clip.
    // `isDeferredMedia` tells an image or file entry with a stored thumbnail.
    static QList<QUuid> payloadPreloadTargets(const VisibleList& visible, const std::optional<QUuid>& selectedItemID,
                                              const QSet<QUuid>& scrollViewportItemIDs, const std::optional<QUuid>& previewedItemID,
                                              const std::function<bool(const QUuid&)>& isDeferredMedia);

    // Three cards (less the selected one) that do not include the selection: from six positions
    // after it, else the last three. Nothing without a visible selection, with fewer than four
    // cards, or when no card is left.
    static std::optional<QSet<QUuid>> regressionDesyncViewport(
        const QList<QUuid>& visibleIDs, const std::optional<QUuid>& selectedItemID);
};
