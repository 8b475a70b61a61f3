#pragma once

#include "features/media/LiveLayoutBudget.h"

// Where the Live tab shows a task's detail: over the whole tab beside other sections (standard
// layout), inside the tasks card when tasks are alone (expanded layout).
struct LiveTaskDetailPresentationPolicy {
    static bool usesPanelLevelOverlay(LiveTasksLayoutMode layoutMode) { return layoutMode == LiveTasksLayoutMode::Standard; }
};
