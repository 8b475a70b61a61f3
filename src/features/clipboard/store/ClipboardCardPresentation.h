#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

// What one card shows, as the card presentation cache built it: the clip, its quick-copy label,
// the moment its relative time is worded against, and its thumbnail (null when it has none).
// `thumbnailGeneration` grows each time the thumbnail is replaced, so a view can tell.
struct ClipboardCardPresentation {
    ClipboardItem item;
    std::optional<QString> quickCopyLabel;
    QDateTime referenceDate;
    QImage thumbnail;
    quint64 thumbnailGeneration = 0;

    bool operator==(const ClipboardCardPresentation&) const = default;
};
