#pragma once

// The quiet check shortly after launch, when the updater's own schedule is further away.
struct AppUpdateLaunchCheckPolicy {
    static constexpr double quietCheckDelay = 12.0;
    static constexpr double retryInterval = 2.0;
    static constexpr int maxRetryAttempt = 4;

    static bool shouldForceQuietLaunchCheck(double scheduledDelay) { return scheduledDelay > quietCheckDelay; }
    // Found updates are never pushed at the user: they become the tray cue and the island strip.
    static bool shouldShowScheduledUpdateAlert(bool /*immediateFocus*/) { return false; }
};
