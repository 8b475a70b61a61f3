#pragma once

#include "features/clipboard/ClipboardItem.h"

#include <QString>
#include <optional>

// Clips that arrive from another device: a first capture may only list the content's type
// identifiers while the content is still on its way. Such placeholders are cleaned up when the
// real content lands.
struct ClipboardRemoteCapturePolicy {
    // How many of the newest catalog entries the clean-up looks at.
    static constexpr qsizetype placeholderScanLimit = 24;

    // An unknown clip whose preview is nothing but type identifiers (or nothing at all).
    static bool isIncompletePlaceholder(const ClipboardItem& item);
    // The clip came from another device through the shared clipboard.
    static bool isRemoteSource(const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName);
};
