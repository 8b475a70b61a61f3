#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The two permissions the onboarding walks through: listening to every key (for the Alt
// double-tap) and reading other applications' selected text (for quick add).
enum class OnboardingPermissionKind {
    inputMonitoring,
    accessibility,
};

inline size_t qHash(OnboardingPermissionKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}

namespace OnboardingPermissionKinds {
QList<OnboardingPermissionKind> all();
QString rawValue(OnboardingPermissionKind kind);
std::optional<OnboardingPermissionKind> fromRawValue(const QString& raw);
QString title(OnboardingPermissionKind kind);
QString subtitle(OnboardingPermissionKind kind);
// The icon's name in the island's symbol set.
QString symbolName(OnboardingPermissionKind kind);
// Where the desktop's privacy settings for the kind open, in the order tried; the desktops have
// no such panel, so the list is empty and the settings opening reports it.
QStringList systemSettingsURLs(OnboardingPermissionKind kind);
} // namespace OnboardingPermissionKinds

// Whether each permission is granted, read at one moment.
struct OnboardingPermissionSnapshot {
    bool inputMonitoringGranted = false;
    bool accessibilityGranted = false;

    bool isGranted(OnboardingPermissionKind kind) const
    {
        return kind == OnboardingPermissionKind::inputMonitoring ? inputMonitoringGranted : accessibilityGranted;
    }
    bool operator==(const OnboardingPermissionSnapshot&) const = default;
};
