/*
 * Names the steps of the permissions setup and gives each the text that the session exposes as its
 * step property. A value outside the enumerators gives a null string.
 */
#pragma once

#include <QString>

// The three steps of the permissions onboarding, in order.
enum class PermissionsOnboardingStep {
    welcome,
    essentials,
    ready,
};

namespace PermissionsOnboardingSteps {
inline QString rawValue(PermissionsOnboardingStep step)
{
    switch (step) {
    case PermissionsOnboardingStep::welcome:
        return QStringLiteral("welcome");
    case PermissionsOnboardingStep::essentials:
        return QStringLiteral("essentials");
    case PermissionsOnboardingStep::ready:
        return QStringLiteral("ready");
    }
    return QString();
}
} // namespace PermissionsOnboardingSteps
