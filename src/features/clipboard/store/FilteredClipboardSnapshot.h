#pragma once

#include <QList>
#include <QString>
#include <optional>

// The list the clipboard strip shows: the clips matching the search, pinned first, then newest
// first, as positions in the store's display-ordered entries (so building it copies no clip).
struct FilteredClipboardSnapshot {
    QList<qsizetype> sortedPositions;
    // The history revision it was built for.
    int revision = -1;
    // When it was found by scanning the texts: the query scanned for (lower-cased, composed).
    std::optional<QString> scannedQuery;

    bool operator==(const FilteredClipboardSnapshot&) const = default;
};
