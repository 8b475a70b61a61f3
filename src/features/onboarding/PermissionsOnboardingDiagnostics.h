#pragma once

#include "OnboardingPermissionKind.h"

#include <QString>
#include <functional>
#include <optional>

class Clock;

// The onboarding's diagnostics log, "permissions-onboarding.log" in the data folder (0600): one
// line per step that matters for diagnosis, "<ISO-8601 UTC time>  <text>". The file stays
// bounded: past maximumBytes its older half is dropped. A path that is not a regular file is never
// written; failures are swallowed.
class PermissionsOnboardingDiagnostics {
public:
    static constexpr const char* fileName = "permissions-onboarding.log";
    static constexpr qint64 maximumBytes = 256 * 1024;

    PermissionsOnboardingDiagnostics(QString appFolder, const Clock& clock);

    void log(const QString& text);
    // A "snapshot" line when the grants differ from the last snapshot logged.
    void logSnapshotIfChanged(const OnboardingPermissionSnapshot& snapshot);
    QString filePath() const;
    // The lines written so far (empty when the file is absent or not a regular file).
    QStringList lines() const;

private:
    QString m_appFolder;
    const Clock& m_clock;
    std::optional<OnboardingPermissionSnapshot> m_lastSnapshot;
};
