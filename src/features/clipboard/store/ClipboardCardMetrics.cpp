#include "ClipboardCardMetrics.h"

#include <algorithm>
#include <cmath>

ClipboardCardMetrics ClipboardCardMetrics::make(double availableWidth, double availableHeight)
{
    ClipboardCardMetrics metrics;

    constexpr double minCardWidth = 148;
    constexpr double maxCardWidth = 190;
    // The strip's paddings and the spacing between the three cards.
    const double width = std::floor((availableWidth - 20 - 8 - 12) / 3);
    // std::clamp of NaN is NaN: a width that is not a number takes the smallest card.
    metrics.cardWidth = std::isnan(width) ? minCardWidth : std::clamp(width, minCardWidth, maxCardWidth);

    constexpr double minCardHeight = 164;
    constexpr double maxCardHeight = 224;
    double height = availableHeight - 92;
    if (std::isnan(height) || height < 0)
        height = 0;
    metrics.cardHeight = std::clamp(height, minCardHeight, maxCardHeight);
    metrics.previewHeight = metrics.cardHeight;
    return metrics;
}
