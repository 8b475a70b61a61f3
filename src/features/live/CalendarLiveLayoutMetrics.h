#pragma once

#include "features/media/LiveLayoutBudget.h"

// The calendar card's paddings by density, and the least height it gets beside other sections
// (the one constant the Live budget reads).
struct CalendarLiveLayoutMetrics {
    static constexpr double compactRegionHeight = LiveLayoutBudget::calendarCompactRegionHeight;
    static constexpr double headerHeight = 17;
    static constexpr double headerSpacing = 6;

    static double interiorPadding(LiveSectionDensity density) { return density == LiveSectionDensity::Spacious ? 10 : 8; }
    static double interiorTopPadding(LiveSectionDensity density) { return interiorPadding(density); }
    static double interiorBottomPadding(LiveSectionDensity density) { return density == LiveSectionDensity::Spacious ? 10 : 4; }
    static double cornerRadius(LiveSectionDensity density) { return density == LiveSectionDensity::Spacious ? 18 : 15; }
};
