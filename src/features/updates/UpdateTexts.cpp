/*
 * Chooses the update wording from a version string, where blank text means no update is known.
 */
#include "UpdateTexts.h"

QString UpdateTexts::statusMenuTitle(const QString& availableUpdateVersion)
{
    return availableUpdateVersion.trimmed().isEmpty() ? QStringLiteral("Check for Updates…")
                                                      : QStringLiteral("Update Available…");
}

std::optional<QString> UpdateTexts::settingsUpdateSubtitle(const QString& availableUpdateVersion)
{
    // The trimmed text is also what gets shown, so " 1.5 " gives "Version 1.5 is available"; blank
    // input gives no subtitle.
    const QString version = availableUpdateVersion.trimmed();
    if (version.isEmpty())
        return std::nullopt;
    return QStringLiteral("Version ") + version + QStringLiteral(" is available");
}

QString UpdateTexts::settingsUpdateButtonTitle(const QString& availableUpdateVersion)
{
    return availableUpdateVersion.trimmed().isEmpty() ? QStringLiteral("Check for Updates") : QStringLiteral("Update Now");
}
