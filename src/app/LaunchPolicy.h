#pragma once

#include <QString>
#include <optional>

class Environment;

// The launch decisions, from the environment and the onboarding flags. Pure: the delegate reads
// the inputs fresh and acts on the answers.
struct LaunchPolicy {
    static constexpr const char* testHostVariable = "KALVOR_TEST_HOST";
    static constexpr const char* regressionVariable = "KALVOR_REGRESSION_CONTROL";
    static constexpr const char* archivePreviewVariable = "KALVOR_ARCHIVE_PREVIEW";

    // Hosted by a test runner (and not driven by the regression channel): nothing starts.
    static bool isRunningTests(const Environment& environment);
    static bool isRegressionEnabled(const Environment& environment);
    // A relaunch in the middle of the permissions setup: the setup comes back first and the
    // heavy runtime follows 1.5 s later.
    static bool skipHeavyRuntime(bool onboardingPending, bool onboardingCompleted, bool runningTests);
    static bool needsPermissionsSetup(bool onboardingCompleted, bool regressionEnabled);
    // "1", "list", "archive-notes-list" -> "archive-notes-list"; "detail", "archived-notes-detail"
    // -> "archived-notes-detail"; other non-empty values unchanged; missing or empty -> nothing.
    static std::optional<QString> archivePreviewPhase(const Environment& environment);

    static constexpr double deferredRuntimeDelay = 1.5;
    static constexpr double archivePreviewDelay = 0.9;
    // Code highlighting is warmed this long after the runtime starts, off the GUI thread,
    // unless a code clip needs it earlier; the launch itself never waits for the engine.
    static constexpr double highlightWarmUpDelay = 4.0;
};
