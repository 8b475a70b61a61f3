/*
 * Stateless lengths looked up by layout mode. requiredHeight adds up the same getters, so a
 * changed padding, spacing or row height also changes the height it asks for.
 */
#pragma once

#include "features/media/LiveLayoutBudget.h"

#include <algorithm>

// The Live tasks card's lengths by layout, the height it needs for a number of rows, and its
// empty state's density by card height.
struct UpcomingTasksLiveMetrics {
    static double contentSpacing(LiveTasksLayoutMode mode) { return mode == LiveTasksLayoutMode::Standard ? 3 : 6; }
    static double verticalPadding(LiveTasksLayoutMode mode) { return mode == LiveTasksLayoutMode::Standard ? 4 : 9; }
    static double rowSpacing(LiveTasksLayoutMode mode) { return mode == LiveTasksLayoutMode::Standard ? 3 : 8; }
    static double rowHeight(LiveTasksLayoutMode mode) { return mode == LiveTasksLayoutMode::Standard ? 22 : 24; }
    // Three rows in Standard need 2 × 4 + 25 + 3 + 3 × 22 + 2 × 3 + 2 = 110. Gaps lie only between
    // rows, so zero or negative rows add neither rows nor gaps and give 38.
    static double requiredHeight(int rows, LiveTasksLayoutMode mode)
    {
        const int n = std::max(0, rows);
        const bool standard = mode == LiveTasksLayoutMode::Standard;
        return 2 * verticalPadding(mode) + (standard ? 25 : 35) + contentSpacing(mode) + n * rowHeight(mode)
               + std::max(0, n - 1) * rowSpacing(mode) + (standard ? 2 : 14);
    }
    static bool usesCompactEmptyState(LiveTasksLayoutMode mode) { return mode == LiveTasksLayoutMode::Standard; }
    static bool usesTightEmptyDensity(double cardHeight) { return cardHeight <= 60.5; }
    static double emptyIconSize(double cardHeight) { return usesTightEmptyDensity(cardHeight) ? 24 : 38; }
};
