#pragma once

#include "ClipboardItem.h"

// Where captured clips go: the clipboard history.
class ClipboardItemSink {
public:
    virtual ~ClipboardItemSink() = default;
    // A clip captured on this computer.
    virtual void add(const ClipboardItem& item) = 0;
    // A clip that arrived from another device: recent incomplete placeholders from the same
    // source are dropped first, then the clip is added.
    virtual void addRemoteClipboardItem(const ClipboardItem& item) = 0;
};
