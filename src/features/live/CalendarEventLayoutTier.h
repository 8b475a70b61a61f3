#pragma once

#include "features/media/LiveLayoutBudget.h"

// How an event tile scales its type and spacing to its height: compact in the compact card,
// tall from 132 points, regular below.
struct CalendarEventLayoutTier {
    enum class Tier { Compact,
                      Regular,
                      Tall };

    struct Values {
        double contentSpacing = 0;
        double verticalPadding = 0;
        double currentHorizontalPadding = 0;
        double nextHorizontalPadding = 0;
        double currentTitleSize = 0;
        double titleSize = 0;
        int lineLimit = 1;
        bool showsMetadata = false;
        bool pinsMetadataToBottom = false;
        double badgeSymbolSize = 0;
        double badgeHeight = 0;
        bool operator==(const Values&) const = default;
    };

    static Tier tier(double columnHeight, LiveSectionDensity density);
    static Values values(Tier tier);
    // Compact: exactly the column height; regular and tall: at least min(height, 82), free to grow.
    static double minimumHeight(Tier tier, double columnHeight);
    static constexpr double tallThreshold = 132;
};
