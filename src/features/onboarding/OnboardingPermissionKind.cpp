/*
 * Holds the fixed texts, icon names and raw identifiers of the two onboarding permissions. Each
 * lookup tests for inputMonitoring and treats any other value as accessibility, so a new kind
 * needs a branch in every one of them.
 */
#include "OnboardingPermissionKind.h"

QList<OnboardingPermissionKind> OnboardingPermissionKinds::all()
{
    return {OnboardingPermissionKind::inputMonitoring, OnboardingPermissionKind::accessibility};
}

// PermissionAccess passes this string to the probe to choose the settings panel, so changing it
// affects more than parsing.
QString OnboardingPermissionKinds::rawValue(OnboardingPermissionKind kind)
{
    return kind == OnboardingPermissionKind::inputMonitoring ? QStringLiteral("inputMonitoring")
                                                             : QStringLiteral("accessibility");
}

// Compares against rawValue for each kind, which keeps the spelling in one place. The match is
// exact and case-sensitive, and unknown text gives no value.
std::optional<OnboardingPermissionKind> OnboardingPermissionKinds::fromRawValue(const QString& raw)
{
    for (OnboardingPermissionKind kind : all()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString OnboardingPermissionKinds::title(OnboardingPermissionKind kind)
{
    return kind == OnboardingPermissionKind::inputMonitoring ? QStringLiteral("Input Monitoring")
                                                             : QStringLiteral("Accessibility");
}

QString OnboardingPermissionKinds::subtitle(OnboardingPermissionKind kind)
{
    return kind == OnboardingPermissionKind::inputMonitoring
               ? QStringLiteral("Double-tap Alt to open Kalvor from anywhere")
               : QStringLiteral("Quick Add can capture text you select in other apps");
}

QString OnboardingPermissionKinds::symbolName(OnboardingPermissionKind kind)
{
    return kind == OnboardingPermissionKind::inputMonitoring ? QStringLiteral("keyboard.badge.eye")
                                                             : QStringLiteral("hand.point.up.left.fill");
}

QStringList OnboardingPermissionKinds::systemSettingsURLs(OnboardingPermissionKind)
{
    return {};
}
