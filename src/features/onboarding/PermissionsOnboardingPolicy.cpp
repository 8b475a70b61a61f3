/*
 * Pure functions that map flags, grants and the current step to a decision or a fixed text; they
 * store nothing, so equal input gives equal output. PermissionsOnboardingSession takes its first
 * step, its next step and its button titles from here. An empty optional stands for a button that
 * has no title in that state.
 */
#include "PermissionsOnboardingPolicy.h"

bool PermissionsOnboardingPolicy::shouldPresent(bool hasCompletedOnboarding, bool isPending, bool isRunningTests,
                                                bool isRegressionHost, bool skipForLocalDebug)
{
    Q_UNUSED(isPending); // a pending setup is shown as any other unfinished one
    return !hasCompletedOnboarding && !isRunningTests && !isRegressionHost && !skipForLocalDebug;
}

// Either of the first two flags is enough by itself; without them the setup must be completed and
// no longer pending. Completed and pending both true, with the first two false, gives false.
bool PermissionsOnboardingPolicy::mayUseAccessibilityAPIs(bool hasTouchedAccessibilityAPI,
                                                          bool hasRequestedAccessibilityEnable,
                                                          bool hasCompletedOnboarding, bool isPending)
{
    return hasTouchedAccessibilityAPI || hasRequestedAccessibilityEnable || (hasCompletedOnboarding && !isPending);
}

// One grant of the two is enough to start past the welcome step.
PermissionsOnboardingStep PermissionsOnboardingPolicy::initialStep(const OnboardingPermissionSnapshot& snapshot)
{
    return snapshot.inputMonitoringGranted || snapshot.accessibilityGranted ? PermissionsOnboardingStep::essentials
                                                                            : PermissionsOnboardingStep::welcome;
}

PermissionsOnboardingStep PermissionsOnboardingPolicy::step(PermissionsOnboardingStep after)
{
    switch (after) {
    case PermissionsOnboardingStep::welcome:
        return PermissionsOnboardingStep::essentials;
    // The ready step is its own successor, so asking again never leaves it.
    case PermissionsOnboardingStep::essentials:
    case PermissionsOnboardingStep::ready:
        return PermissionsOnboardingStep::ready;
    }
    // Only a value outside the enumerators gets here.
    return PermissionsOnboardingStep::ready;
}

// Input Monitoring alone picks the body; a missing Accessibility grant does not change it.
std::pair<QString, QString> PermissionsOnboardingPolicy::readyCopy(const OnboardingPermissionSnapshot& snapshot)
{
    return {QStringLiteral("You're ready"),
            snapshot.inputMonitoringGranted
                ? QStringLiteral("Double-tap Alt to open Kalvor, or move the cursor into the notch")
                : QStringLiteral("You can keep going now. Open Permissions in Settings anytime to finish enabling shortcuts")};
}

QString PermissionsOnboardingPolicy::statusLabel(bool isGranted)
{
    return isGranted ? QStringLiteral("Granted") : QStringLiteral("Needed");
}

std::optional<QString> PermissionsOnboardingPolicy::enableButtonTitle(bool isGranted)
{
    if (isGranted)
        return std::nullopt;
    return QStringLiteral("Enable");
}

QString PermissionsOnboardingPolicy::primaryActionTitle(PermissionsOnboardingStep step)
{
    return step == PermissionsOnboardingStep::ready ? QStringLiteral("Get started") : QStringLiteral("Continue");
}

std::optional<QString> PermissionsOnboardingPolicy::secondaryActionTitle(PermissionsOnboardingStep step)
{
    switch (step) {
    case PermissionsOnboardingStep::welcome:
        return QStringLiteral("Not now");
    case PermissionsOnboardingStep::essentials:
        return QStringLiteral("Skip for now");
    case PermissionsOnboardingStep::ready:
        return std::nullopt;
    }
    return std::nullopt;
}
