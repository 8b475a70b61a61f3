#pragma once

// How long the composer's "Task added" confirmation and the new row's highlight last (ms).
struct TaskCreateConfirmationPolicy {
    static int holdDurationMilliseconds(bool reduceMotion) { return reduceMotion ? 40 : 420; }
    static int exitDurationMilliseconds(bool reduceMotion) { return reduceMotion ? 120 : 240; }
    // The hold, then the exit phase.
    static int displayDurationMilliseconds(bool reduceMotion) { return holdDurationMilliseconds(reduceMotion) + exitDurationMilliseconds(reduceMotion); }
    static int listHighlightDurationMilliseconds(bool reduceMotion) { return reduceMotion ? 200 : 640; }
    static int listLandingSettleDelayMilliseconds(bool reduceMotion) { return reduceMotion ? 80 : 360; }
};
