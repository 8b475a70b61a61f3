#pragma once

#include "QuickTaskSelectionCaptureNotice.h"

#include <QString>
#include <optional>

// The outcome of one selected-text capture: a title, or the reason there is none.
struct QuickTaskSelectionCaptureResult {
    enum class Kind { Captured,
                      AccessibilityPermission,
                      CopyFallbackFailed,
                      NoSelection };
    Kind kind = Kind::NoSelection;
    QString text; // Captured only: a normalised title

    static QuickTaskSelectionCaptureResult captured(QString title) { return {Kind::Captured, std::move(title)}; }
    static QuickTaskSelectionCaptureResult accessibilityPermission() { return {Kind::AccessibilityPermission, {}}; }
    static QuickTaskSelectionCaptureResult copyFallbackFailed() { return {Kind::CopyFallbackFailed, {}}; }
    static QuickTaskSelectionCaptureResult noSelection() { return {Kind::NoSelection, {}}; }

    bool isCaptured() const { return kind == Kind::Captured; }
    // The notice the composer shows; nothing for a captured text.
    std::optional<QuickTaskSelectionCaptureNotice> notice() const;

    bool operator==(const QuickTaskSelectionCaptureResult&) const = default;
};

Q_DECLARE_METATYPE(QuickTaskSelectionCaptureResult)
