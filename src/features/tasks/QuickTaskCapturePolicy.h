#pragma once

#include "QuickTaskTextPolicy.h"
#include "platform/ApplicationInfo.h"

#include <optional>

// Whether quick add looks for selected text at all, and what of it becomes a title.
struct QuickTaskCapturePolicy {
    // With no frontmost application there is no selection to take.
    static bool shouldSkipExternalSelection(const std::optional<ApplicationInfo>& sourceApplication) { return !sourceApplication.has_value(); }
};

// A captured text as a task title: white space collapsed, trimmed, at most 48 characters.
struct QuickTaskCapturedText {
    static std::optional<QString> title(const std::optional<QString>& text)
    {
        return text ? QuickTaskTextPolicy::normalizedTitle(*text) : std::nullopt;
    }
};
