/*
 * Translates the outcome of a capture into the notice to show, going by the kind alone and never
 * looking at the text, so a captured result gives no notice even if its text is empty.
 */
#include "QuickTaskSelectionCaptureResult.h"

std::optional<QuickTaskSelectionCaptureNotice> QuickTaskSelectionCaptureResult::notice() const
{
    switch (kind) {
    case Kind::Captured:
        return std::nullopt;
    case Kind::AccessibilityPermission:
        return QuickTaskSelectionCaptureNotice::AccessibilityPermission;
    case Kind::CopyFallbackFailed:
        return QuickTaskSelectionCaptureNotice::CopyFallbackFailed;
    case Kind::NoSelection:
        return QuickTaskSelectionCaptureNotice::NoSelection;
    }
    return std::nullopt;
}
