#pragma once

#include "features/clipboard/ClipboardItem.h"

// The clip that undo would bring back and its catalog position when it was deleted.
struct DeletedClipboardItem {
    ClipboardItem item;
    qsizetype index = 0;

    bool operator==(const DeletedClipboardItem&) const = default;
};
