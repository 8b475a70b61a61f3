/*
 * Compares ids before handing out either clip, so one left over from another preview is passed
 * over, and a previewed id that matches neither restores nothing.
 */
#include "ClipboardPreviewRestorePolicy.h"

std::optional<ClipboardItem> ClipboardPreviewRestorePolicy::initialPresentedItem(
    const std::optional<QUuid>& previewedItemID, const std::optional<ClipboardItem>& overlayItem,
    const std::optional<ClipboardItem>& resolvedItem)
{
    if (!previewedItemID)
        return std::nullopt;
    if (overlayItem && overlayItem->id == *previewedItemID)
        return overlayItem;
    if (resolvedItem && resolvedItem->id == *previewedItemID)
        return resolvedItem;
    return std::nullopt;
}
