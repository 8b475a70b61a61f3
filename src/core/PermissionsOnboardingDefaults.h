#pragma once

#include <QString>

class KeyValueStore;

// The permissions-onboarding flags, kept in the standard preferences and (for "pending") in a
// flag file in the application's folder, so a relaunch in the middle of the setup resumes it.
class PermissionsOnboardingDefaults {
public:
    static constexpr const char* completedKey = "kalvor.hasCompletedPermissionsOnboarding";
    static constexpr const char* pendingKey = "kalvor.permissionsOnboardingPending";
    static constexpr const char* flagFileName = "permissions-onboarding-pending";

    // `standardDefaults`: the application's standard preferences. `appFolder`: the application's
    // data folder (AppFolder::path()); empty when it cannot be formed.
    PermissionsOnboardingDefaults(KeyValueStore& standardDefaults, QString appFolder);

    // The stored "pending" boolean when true, else whether the flag file exists.
    bool isPending() const;
    bool hasCompleted() const;
    // As the launch evaluates it: onboarding has not been completed.
    bool shouldPresent() const { return !hasCompleted(); }

    // Does nothing once completed; otherwise stores "pending" and creates the flag file.
    void markPending();
    // Stores "completed", clears "pending" and the input-monitoring bookkeeping, removes the file.
    void markCompleted();

    QString flagFilePath() const;

private:
    KeyValueStore& m_defaults;
    QString m_appFolder;
};
