#pragma once

#include "OnboardingPermissionKind.h"

#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

class Clock;

// The onboarding's diagnostics log, "permissions-onboarding.log" in the data folder: one line per
// step that matters for diagnosis, "<ISO 8601 UTC time in whole seconds>Z  <text>", appended in
// call order, UTF-8. The file is created 0600 and only ever written as a regular file (opened
// without following a link); a failure is swallowed, with one line in the system log. The log
// stays bounded: when a line would take it past maximumBytes, it is renamed once to
// "permissions-onboarding.log.1" (replacing an older one) and a new file begins.
class PermissionsOnboardingDiagnostics {
public:
    static constexpr const char* fileName = "permissions-onboarding.log";
    static constexpr const char* previousFileName = "permissions-onboarding.log.1";
    static constexpr qint64 maximumBytes = 1024 * 1024;

    PermissionsOnboardingDiagnostics(QString appFolder, const Clock& clock);

    void log(const QString& text);
    // "snapshot IM=<bool> AX=<bool> cd=<build identity> path=<executable>" when the grants differ
    // from the last snapshot logged (the first one is always logged).
    void logSnapshotIfChanged(const OnboardingPermissionSnapshot& snapshot);
    QString filePath() const;
    // The lines written so far (empty when the file is absent or not a regular file).
    QStringList lines() const;

    // This build's identity: the first 4 bytes of the executable's GNU build-id note as 8
    // lowercase hex digits; "?" when the build has none.
    static QString buildIdentityPrefix();
    // The same, from a build-id note's bytes (exposed for tests).
    static QString identityPrefix(const QByteArray& buildId);

private:
    QString m_appFolder;
    const Clock& m_clock;
    std::mutex m_snapshotLock;
    std::optional<OnboardingPermissionSnapshot> m_lastSnapshot;
};
