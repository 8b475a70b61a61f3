#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QHash>
#include <QList>
#include <QUuid>

// The list the clipboard strip shows: the clips matching the search, pinned first, then newest
// first, each with its position.
struct FilteredClipboardSnapshot {
    QList<ClipboardItem> items;
    QHash<QUuid, qsizetype> indexByID;

    bool operator==(const FilteredClipboardSnapshot&) const = default;
};
