#pragma once

// While the tray menu is open its entries stay as they are; refreshes wait until it closes.
struct StatusMenuTrackingPolicy {
    static bool shouldRefreshPresentation(bool duringTracking) { return !duringTracking; }
    static bool shouldEnableUpdatesItem(bool canCheckForUpdates) { return canCheckForUpdates; }
    // Some tray hosts never report that a menu closed: tracking ends on its own after this long.
    static constexpr double trackingBound = 30.0;
};
