#pragma once

#include "platform/ApplicationInfo.h"

#include <QSet>
#include <QString>
#include <optional>

// A lone web address selected in a browser is almost always the address bar's text (clicking
// the address bar selects it), not what the user meant to turn into a task, so it is refused.
// Browsers are recognised by their desktop file id or window class, compared without case.
struct QuickTaskBrowserSelectionPolicy {
    static const QSet<QString>& browserIdentifiers();
    static bool isBrowser(const std::optional<ApplicationInfo>& application);
    static bool isBrowser(const QString& identifier);
    // True only for a browser's text that, trimmed, has no white space and is an http or https
    // URL with a host.
    static bool shouldRejectLikelyTabURL(const QString& text, const std::optional<ApplicationInfo>& sourceApplication);
    static bool isLikelyTabURL(const QString& text);
};
