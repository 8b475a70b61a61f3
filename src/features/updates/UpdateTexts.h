#pragma once

#include <QString>
#include <optional>

// The words the tray menu and the settings use for the update state. A version counts when it is
// not blank after trimming.
struct UpdateTexts {
    // "Update Available…" or "Check for Updates…".
    static QString statusMenuTitle(const QString& availableUpdateVersion);
    // "Version <v> is available", or none.
    static std::optional<QString> settingsUpdateSubtitle(const QString& availableUpdateVersion);
    // "Update Now" or "Check for Updates".
    static QString settingsUpdateButtonTitle(const QString& availableUpdateVersion);
};
