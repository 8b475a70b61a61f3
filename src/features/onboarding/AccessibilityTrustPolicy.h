#pragma once

#include <optional>

// When a visit to the desktop's settings counts, when the application relaunches itself to pick up
// an Accessibility grant its process does not see, and when the setup window comes back to the
// front. Pure decisions.
struct AccessibilityTrustPolicy {
    static constexpr double settingsVisitDwell = 2.0;

    static bool shouldMarkSettingsVisit(bool awaitingFreshTrust, bool settingsFrontmost,
                                        std::optional<double> frontmostStartedAt, double now, double dwell)
    {
        return awaitingFreshTrust && settingsFrontmost && frontmostStartedAt && now - *frontmostStartedAt >= dwell;
    }
    static bool shouldSoftRelaunch(bool awaitingFreshTrust, bool alreadyAttempted, bool settingsFrontmost,
                                   bool visitDwellMet, bool isTrusted)
    {
        return awaitingFreshTrust && !alreadyAttempted && !settingsFrontmost && visitDwellMet && !isTrusted;
    }
    static bool shouldRestoreOnboardingFront(bool newlyGranted, bool yieldedForSystemSettings, bool settingsFrontmost,
                                             bool visitDwellMet)
    {
        return !settingsFrontmost && (newlyGranted || (yieldedForSystemSettings && visitDwellMet));
    }
};
