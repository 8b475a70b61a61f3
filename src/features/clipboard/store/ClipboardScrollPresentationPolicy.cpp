/*
 * Works out from ids and list positions which thumbnails to upgrade first, which payloads to
 * preload and which clips pruning must keep. VisibleList gives the order as a count and two
 * lookups, so the id-based functions need no clips; the overload taking clips builds such a list
 * and maps the resulting ids back. Upgrades and preloads both centre on the selected clip, or on
 * the head of the list when the selection is missing or not listed. No state is kept between
 * calls.
 */
#include "ClipboardScrollPresentationPolicy.h"

#include <QHash>
#include <algorithm>
#include <limits>

ClipboardScrollPresentationPolicy::VisibleList ClipboardScrollPresentationPolicy::VisibleList::of(const QList<QUuid>& ids)
{
    auto positions = std::make_shared<QHash<QUuid, qsizetype>>();
    positions->reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // A repeated id keeps its first position: for A, B, A the position of A is 0, although
        // idAt(2) also returns A.
        if (!positions->contains(ids.at(i)))
            positions->insert(ids.at(i), i);
    }
    // Both lookups own what they read, a copy of the id list and a shared pointer to the hash, so
    // the VisibleList can outlive the argument and its copies share one hash.
    return {ids.size(), [ids](qsizetype i) { return ids.at(i); },
            [positions](const QUuid& id) -> std::optional<qsizetype> {
                const auto found = positions->constFind(id);
                return found == positions->cend() ? std::nullopt : std::optional(*found);
            }};
}

QList<QUuid> ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(const VisibleList& visible,
                                                                        const QSet<QUuid>& scrollViewportItemIDs, const std::optional<QUuid>& selectedItemID, qsizetype visibleWindowBuffer)
{
    if (visible.count == 0)
        return {};
    QSet<QUuid> candidates = scrollViewportItemIDs;
    if (selectedItemID)
        candidates.insert(*selectedItemID);
    // The buffer below grows around the selection, so with no selection and an empty viewport
    // there is nothing to start from.
    if (candidates.isEmpty())
        return {};

    const std::optional<qsizetype> selectedPosition = selectedItemID ? visible.positionOf(*selectedItemID) : std::nullopt;
    if (visibleWindowBuffer > 0 && selectedPosition) {
        // The window is cut at both ends of the list: with 10 clips, the selection at 1 and a
        // buffer of 3, it runs from 0 to 4.
        const qsizetype first = std::max<qsizetype>(0, *selectedPosition - visibleWindowBuffer);
        const qsizetype last = std::min(visible.count - 1, *selectedPosition + visibleWindowBuffer);
        for (qsizetype i = first; i <= last; ++i)
            candidates.insert(visible.idAt(i));
    }
    const qsizetype anchor = selectedPosition.value_or(0);

    // Ids that are not listed have no card to upgrade: only listed ones are ordered.
    QList<std::pair<QUuid, qsizetype>> ordered;
    for (const QUuid& id : std::as_const(candidates)) {
        if (const std::optional<qsizetype> position = visible.positionOf(id))
            ordered.append({id, *position});
    }
    // Selected first, then nearest to the anchor, then the earlier position. With the selection at
    // 5 and candidates at 3, 4, 6 and 9, the order is 5, 4, 6, 3, 9. The last rule settles ties,
    // since the set the candidates come from has no order of its own.
    std::sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        const bool aSelected = selectedItemID && a.first == *selectedItemID;
        const bool bSelected = selectedItemID && b.first == *selectedItemID;
        if (aSelected != bSelected)
            return aSelected;
        const qsizetype da = std::abs(a.second - anchor);
        const qsizetype db = std::abs(b.second - anchor);
        if (da != db)
            return da < db;
        return a.second < b.second;
    });
    QList<QUuid> result;
    result.reserve(ordered.size());
    for (const auto& [id, position] : ordered)
        result.append(id);
    return result;
}

QList<ClipboardItem> ClipboardScrollPresentationPolicy::thumbnailUpgradeTargets(const QList<ClipboardItem>& filteredItems,
                                                                                const QSet<QUuid>& scrollViewportItemIDs, const std::optional<QUuid>& selectedItemID, qsizetype visibleWindowBuffer)
{
    QList<QUuid> ids;
    ids.reserve(filteredItems.size());
    for (const ClipboardItem& item : filteredItems)
        ids.append(item.id);
    const VisibleList visible = VisibleList::of(ids);
    QList<ClipboardItem> result;
    // The position can be read without a check because the id version returns listed ids only. A
    // repeated id yields the first clip that has it.
    for (const QUuid& id : thumbnailUpgradeTargets(visible, scrollViewportItemIDs, selectedItemID, visibleWindowBuffer))
        result.append(filteredItems.at(*visible.positionOf(id)));
    return result;
}

QSet<QUuid> ClipboardScrollPresentationPolicy::presentationPruneAlwaysKeep(const std::optional<QUuid>& selectedItemID,
                                                                           const std::optional<QUuid>& previewedItemID, const std::optional<QUuid>& previewRetentionItemID,
                                                                           const std::optional<QUuid>& lingeringSelectionItemID, const QSet<QUuid>& scrollViewportItemIDs)
{
    // Ids are not checked against the visible list, so a selected or previewed clip that the
    // current filter hides is still kept.
    QSet<QUuid> keep = scrollViewportItemIDs;
    for (const std::optional<QUuid>& id : {selectedItemID, previewedItemID, previewRetentionItemID, lingeringSelectionItemID}) {
        if (id)
            keep.insert(*id);
    }
    return keep;
}

// Adds ids in order of priority, because the cap at the end cuts from the back: the selection,
// deferred media in the viewport, deferred media in the window around the anchor, the rest of that
// window, then the previewed clip. `isDeferredMedia` is called without a test, so it must hold a
// function.
QList<QUuid> ClipboardScrollPresentationPolicy::payloadPreloadTargets(const VisibleList& visible,
                                                                      const std::optional<QUuid>& selectedItemID, const QSet<QUuid>& scrollViewportItemIDs,
                                                                      const std::optional<QUuid>& previewedItemID, const std::function<bool(const QUuid&)>& isDeferredMedia)
{
    if (visible.count == 0)
        return {};
    const qsizetype anchor = selectedItemID ? visible.positionOf(*selectedItemID).value_or(0) : 0;
    const qsizetype first = std::max<qsizetype>(anchor - preloadWindowRadius, 0);
    const qsizetype last = std::min(anchor + preloadWindowRadius, visible.count - 1);

    QList<QUuid> result;
    QSet<QUuid> seen;
    // An id that qualifies more than once stays at its first, highest place and uses up only one
    // slot of the cap.
    const auto appendUnique = [&](const QUuid& id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            result.append(id);
        }
    };
    // Added even when it is not in the visible list; the window then centres on the head of the
    // list instead.
    if (selectedItemID)
        appendUnique(*selectedItemID);

    QList<std::pair<qsizetype, QUuid>> viewportMedia;
    constexpr qsizetype notVisible = std::numeric_limits<qsizetype>::max();
    for (const QUuid& id : scrollViewportItemIDs) {
        if (isDeferredMedia(id))
            viewportMedia.append({visible.positionOf(id).value_or(notVisible), id});
    }
    // By list position; ids that are not listed last, in a fixed order.
    std::sort(viewportMedia.begin(), viewportMedia.end());
    for (const auto& [position, id] : viewportMedia)
        appendUnique(id);
    for (qsizetype i = first; i <= last; ++i) {
        const QUuid id = visible.idAt(i);
        if (isDeferredMedia(id))
            appendUnique(id);
    }
    // Goes over the same window again for everything else; the media added by the pass above is
    // skipped as already seen.
    for (qsizetype i = first; i <= last; ++i)
        appendUnique(visible.idAt(i));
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
    // At least four clips are needed so that three neighbours can be picked and the start below
    // stays within the list.
    if (selected < 0 || visibleIDs.size() < 4)
        return std::nullopt;
    const qsizetype count = visibleIDs.size();
    // Starts six places past the selection, or at the last three clips if that is too far. Of 20
    // clips, a selection at 4 gives 10, 11 and 12; a selection at 18 gives 17, 18 and 19, and
    // removing the selected one leaves 17 and 19.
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
