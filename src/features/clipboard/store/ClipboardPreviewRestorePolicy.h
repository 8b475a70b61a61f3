#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QUuid>
#include <optional>

// Which clip a newly made Clipboard tab shows in its preview, so that a preview still open in the
// store reappears when the tab is made again (after a tab switch, for example).
struct ClipboardPreviewRestorePolicy {
    // None without a previewed id; else the overlay's clip when it is that one, else the clip
    // resolved from the history when it is that one; else none.
    static std::optional<ClipboardItem> initialPresentedItem(const std::optional<QUuid>& previewedItemID,
                                                             const std::optional<ClipboardItem>& overlayItem,
                                                             const std::optional<ClipboardItem>& resolvedItem);
};
