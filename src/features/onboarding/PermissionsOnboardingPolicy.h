#pragma once

#include "OnboardingPermissionKind.h"
#include "PermissionsOnboardingStep.h"

#include <QString>
#include <optional>
#include <utility>

// The onboarding's decisions that need no window or timer: whether to show it, where it starts
// and goes next, whether closing completes it, and its fixed texts.
struct PermissionsOnboardingPolicy {
    static bool shouldPresent(bool hasCompletedOnboarding, bool isPending, bool isRunningTests, bool isRegressionHost,
                              bool skipForLocalDebug);
    static bool mayUseAccessibilityAPIs(bool hasTouchedAccessibilityAPI, bool hasRequestedAccessibilityEnable,
                                        bool hasCompletedOnboarding, bool isPending);
    static PermissionsOnboardingStep initialStep(const OnboardingPermissionSnapshot& snapshot);
    static PermissionsOnboardingStep step(PermissionsOnboardingStep after);
    static bool shouldPersistCompletion(bool userExplicitlyFinished) { return userExplicitlyFinished; }
    // (headline, body)
    static std::pair<QString, QString> readyCopy(const OnboardingPermissionSnapshot& snapshot);
    static QString statusLabel(bool isGranted);
    // None for a granted permission: there is nothing to enable.
    static std::optional<QString> enableButtonTitle(bool isGranted);
    static QString primaryActionTitle(PermissionsOnboardingStep step);
    static std::optional<QString> secondaryActionTitle(PermissionsOnboardingStep step);
};
