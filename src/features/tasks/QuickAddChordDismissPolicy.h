#pragma once

// While the quick-add chord runs, and until the time it holds the layer off, the Alt layer must
// not close the island. Times are on one monotonic clock (seconds).
struct QuickAddChordDismissPolicy {
    static bool shouldSuppressOptionDismiss(double now, double suppressUntil, bool hasActiveQuickAddSession)
    {
        return hasActiveQuickAddSession || now < suppressUntil;
    }
};
