#include "ClipboardScrollPresentationPolicy.h"

#include <QHash>
#include <algorithm>
#include <limits>

QList<ClipboardItem> ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(const QList<ClipboardItem>& filteredItems,
    const QSet<QUuid>& scrollViewportItemIDs, const std::optional<QUuid>& selectedItemID, qsizetype visibleWindowBuffer)
{
    if (filteredItems.isEmpty())
        return {};
    QSet<QUuid> candidates = scrollViewportItemIDs;
    if (selectedItemID)
        candidates.insert(*selectedItemID);
    if (candidates.isEmpty())
        return {};

    QHash<QUuid, qsizetype> position;
    position.reserve(filteredItems.size());
    for (qsizetype i = 0; i < filteredItems.size(); ++i)
        position.insert(filteredItems.at(i).id, i);

    const std::optional<qsizetype> selectedPosition
        = selectedItemID && position.contains(*selectedItemID) ? std::optional(position.value(*selectedItemID)) : std::nullopt;
    if (visibleWindowBuffer > 0 && selectedPosition) {
        const qsizetype first = std::max<qsizetype>(0, *selectedPosition - visibleWindowBuffer);
        const qsizetype last = std::min(filteredItems.size() - 1, *selectedPosition + visibleWindowBuffer);
        for (qsizetype i = first; i <= last; ++i)
            candidates.insert(filteredItems.at(i).id);
    }
    const qsizetype anchor = selectedPosition.value_or(0);

    // Ids not in the list have no item to return; only listed ones are sorted.
    QList<QUuid> ordered;
    for (const QUuid& id : std::as_const(candidates)) {
        if (position.contains(id))
            ordered.append(id);
    }
    std::sort(ordered.begin(), ordered.end(), [&](const QUuid& a, const QUuid& b) {
        const bool aSelected = selectedItemID && a == *selectedItemID;
        const bool bSelected = selectedItemID && b == *selectedItemID;
        if (aSelected != bSelected)
            return aSelected;
        const qsizetype pa = position.value(a);
        const qsizetype pb = position.value(b);
        const qsizetype da = std::abs(pa - anchor);
        const qsizetype db = std::abs(pb - anchor);
        if (da != db)
            return da < db;
        return pa < pb;
    });
    QList<ClipboardItem> result;
    result.reserve(ordered.size());
    for (const QUuid& id : ordered)
        result.append(filteredItems.at(position.value(id)));
    return result;
}

QSet<QUuid> ClipboardScrollPresentationPolicy::presentationPruneAlwaysKeep(const std::optional<QUuid>& selectedItemID,
    const std::optional<QUuid>& previewedItemID, const std::optional<QUuid>& previewRetentionItemID,
    const std::optional<QUuid>& lingeringSelectionItemID, const QSet<QUuid>& scrollViewportItemIDs)
{
    QSet<QUuid> keep = scrollViewportItemIDs;
    for (const std::optional<QUuid>& id : { selectedItemID, previewedItemID, previewRetentionItemID, lingeringSelectionItemID }) {
        if (id)
            keep.insert(*id);
    }
    return keep;
}

QList<QUuid> ClipboardScrollPresentationPolicy::payloadPreloadTargets(const QList<QUuid>& visibleIDs,
    const std::optional<QUuid>& selectedItemID, const QSet<QUuid>& scrollViewportItemIDs,
    const std::optional<QUuid>& previewedItemID, const std::function<bool(const QUuid&)>& isDeferredMedia)
{
    if (visibleIDs.isEmpty())
        return {};
    QHash<QUuid, qsizetype> position;
    position.reserve(visibleIDs.size());
    for (qsizetype i = 0; i < visibleIDs.size(); ++i)
        position.insert(visibleIDs.at(i), i);
    const qsizetype anchor = selectedItemID ? position.value(*selectedItemID, 0) : 0;
    const qsizetype first = std::max<qsizetype>(anchor - preloadWindowRadius, 0);
    const qsizetype last = std::min(anchor + preloadWindowRadius, visibleIDs.size() - 1);
    const QList<QUuid> window = visibleIDs.mid(first, last - first + 1);

    QList<QUuid> result;
    QSet<QUuid> seen;
    const auto appendUnique = [&](const QUuid& id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            result.append(id);
        }
    };
    if (selectedItemID)
        appendUnique(*selectedItemID);

    QList<QUuid> viewportMedia;
    for (const QUuid& id : scrollViewportItemIDs) {
        if (isDeferredMedia(id))
            viewportMedia.append(id);
    }
    constexpr qsizetype notVisible = std::numeric_limits<qsizetype>::max();
    std::sort(viewportMedia.begin(), viewportMedia.end(), [&](const QUuid& a, const QUuid& b) {
        const qsizetype pa = position.value(a, notVisible);
        const qsizetype pb = position.value(b, notVisible);
        if (pa != pb)
            return pa < pb;
        return a < b; // ids that are not visible: any fixed order
    });
    for (const QUuid& id : viewportMedia)
        appendUnique(id);
    for (const QUuid& id : window) {
        if (isDeferredMedia(id))
            appendUnique(id);
    }
    for (const QUuid& id : window)
        appendUnique(id);
    if (previewedItemID)
        appendUnique(*previewedItemID);
    if (result.size() > preloadCap)
        result.resize(preloadCap);
    return result;
}

std::optional<QSet<QUuid>> ClipboardScrollPresentationPolicy::regressionDesyncViewport(
    const QList<QUuid>& visibleIDs, const std::optional<QUuid>& selectedItemID)
{
    if (!selectedItemID)
        return std::nullopt;
    const qsizetype selected = visibleIDs.indexOf(*selectedItemID);
    if (selected < 0 || visibleIDs.size() < 4)
        return std::nullopt;
    const qsizetype count = visibleIDs.size();
    const qsizetype start = std::min(selected + 6, count - 3);
    QSet<QUuid> candidates;
    for (qsizetype i = start; i < start + 3; ++i)
        candidates.insert(visibleIDs.at(i));
    candidates.remove(*selectedItemID);
    if (candidates.isEmpty()) {
        for (qsizetype i = count - 3; i < count; ++i)
            candidates.insert(visibleIDs.at(i));
        candidates.remove(*selectedItemID);
    }
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates;
}
