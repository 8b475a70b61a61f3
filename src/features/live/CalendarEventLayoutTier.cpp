/*
 * Chooses a size tier from the column's height and density, then maps that tier to fixed type
 * sizes, paddings and a minimum height.
 */
#include "CalendarEventLayoutTier.h"

#include <algorithm>

CalendarEventLayoutTier::Tier CalendarEventLayoutTier::tier(double columnHeight, LiveSectionDensity density)
{
    // Density wins over height: a 200-point column in a compact card is still Compact. Otherwise
    // exactly 132 points already counts as Tall.
    if (density == LiveSectionDensity::Compact)
        return Tier::Compact;
    return columnHeight >= tallThreshold ? Tier::Tall : Tier::Regular;
}

CalendarEventLayoutTier::Values CalendarEventLayoutTier::values(Tier tier)
{
    // The rows fill Values by position, so reordering its fields would shift these numbers without
    // an error.
    switch (tier) {
    case Tier::Compact:
        return {3, 6, 10, 9, 15, 15, 1, false, true, 10, 20};
    case Tier::Regular:
        return {5, 9, 10, 9, 17, 16, 1, true, false, 10, 20};
    case Tier::Tall:
        return {8, 14, 12, 11, 21, 19, 2, true, true, 11, 24};
    }
    return {};
}

double CalendarEventLayoutTier::minimumHeight(Tier tier, double columnHeight)
{
    // A 120-point regular column asks for 82, while a 60-point one asks for 60, never more than it
    // has.
    return tier == Tier::Compact ? columnHeight : std::min(columnHeight, 82.0);
}
