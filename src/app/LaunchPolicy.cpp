/*
 * Answers launch questions purely from the environment and the flags passed in, keeping no state,
 * so the same inputs give the same answer.
 */
#include "LaunchPolicy.h"

#include "platform/Environment.h"

bool LaunchPolicy::isRegressionEnabled(const Environment& environment)
{
    return environment.equals(QString::fromLatin1(regressionVariable), QStringLiteral("1"));
}

bool LaunchPolicy::isRunningTests(const Environment& environment)
{
    // The test host variable only has to be present, whatever its value, but regression mode
    // overrides it: with both set, this is false and the launch goes on as usual.
    return environment.contains(QString::fromLatin1(testHostVariable)) && !isRegressionEnabled(environment);
}

bool LaunchPolicy::skipHeavyRuntime(bool onboardingPending, bool onboardingCompleted, bool runningTests)
{
    // Pending alone is not enough: pending with completed also set gives false, so a leftover
    // pending flag delays nothing.
    return onboardingPending && !onboardingCompleted && !runningTests;
}

bool LaunchPolicy::needsPermissionsSetup(bool onboardingCompleted, bool regressionEnabled)
{
    return !onboardingCompleted && !regressionEnabled;
}

std::optional<QString> LaunchPolicy::archivePreviewPhase(const Environment& environment)
{
    const auto value = environment.value(QString::fromLatin1(archivePreviewVariable));
    if (!value || value->isEmpty())
        return std::nullopt;
    if (*value == QLatin1String("1") || *value == QLatin1String("list") || *value == QLatin1String("archive-notes-list"))
        return QStringLiteral("archive-notes-list");
    if (*value == QLatin1String("detail") || *value == QLatin1String("archived-notes-detail"))
        return QStringLiteral("archived-notes-detail");
    return *value;
}
