#pragma once

#include "TaskDetailLandingSource.h"

// Timings (ms) of landing on a task after a hand-off or a keyboard open, and the detail's focus ring.
struct TaskDetailLandingPolicy {
    static int handoffDetailOpenDelayMilliseconds(bool reduceMotion) { return reduceMotion ? 60 : 180; }
    static int listPulseDurationMilliseconds(bool reduceMotion) { return reduceMotion ? 120 : 420; }
    static int listHighlightDurationMilliseconds(bool reduceMotion) { return reduceMotion ? 280 : 900; }
    static int focusPulseDurationMilliseconds(bool reduceMotion) { return reduceMotion ? 200 : 720; }
    // Opacity of the mint focus ring.
    static double focusRingOpacity(TaskDetailLandingSource source) { return source == TaskDetailLandingSource::ListSelection ? 0.28 : 0.52; }
};
