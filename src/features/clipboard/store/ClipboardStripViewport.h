#pragma once

#include <QtGlobal>
#include <optional>
#include <utility>

// Which cards of the strip count as on screen: those at least 45 % of whose width lies inside the
// visible span [contentX, contentX + width). Card i spans [origin + i × pitch, + cardWidth) in
// content coordinates. Only the cards near the span are looked at, never the whole list.
struct ClipboardStripViewport {
    static constexpr double visibleFraction = 0.45;

    // The first and last such positions, or nothing (an empty list, an empty span, no card far
    // enough inside, or sizes that are not numbers).
    static std::optional<std::pair<qsizetype, qsizetype>> visibleRange(
        double contentX, double width, double cardWidth, double pitch, double origin, qsizetype count);
};
