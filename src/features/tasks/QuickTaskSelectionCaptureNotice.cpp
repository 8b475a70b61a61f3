/*
 * Maps each capture notice to the strings used for it: a title, a message and a stable raw name,
 * plus the way back from raw name to notice. The lookup back goes through the same switch that
 * writes the names, so the two directions cannot drift apart. The functions hold no state.
 */
#include "QuickTaskSelectionCaptureNotice.h"

QString QuickTaskSelectionCaptureNotices::title(QuickTaskSelectionCaptureNotice notice)
{
    switch (notice) {
    case QuickTaskSelectionCaptureNotice::AccessibilityPermission:
        return QStringLiteral("Allow Accessibility to capture selected text");
    case QuickTaskSelectionCaptureNotice::CopyFallbackFailed:
        return QStringLiteral("Selected text could not be copied");
    case QuickTaskSelectionCaptureNotice::NoSelection:
        return QStringLiteral("No selected text captured");
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; the
    // caller then gets a null string.
    return QString();
}

QString QuickTaskSelectionCaptureNotices::message(QuickTaskSelectionCaptureNotice notice, const QString& quickAddShortcutText)
{
    switch (notice) {
    case QuickTaskSelectionCaptureNotice::AccessibilityPermission:
        return QStringLiteral("Enable the current Kalvor build in Settings. If it already looks enabled, remove the old entry and add Kalvor again");
    case QuickTaskSelectionCaptureNotice::CopyFallbackFailed:
        return QStringLiteral("The app did not expose or copy the selection. You can still type the task below");
    case QuickTaskSelectionCaptureNotice::NoSelection:
        // The only message with a placeholder: with the default argument it reads "then press
        // Alt+Super+T". The other two notices ignore the shortcut text.
        return QStringLiteral("Select text in another app, then press %1, or type a task below").arg(quickAddShortcutText);
    }
    return QString();
}

QString QuickTaskSelectionCaptureNotices::rawValue(QuickTaskSelectionCaptureNotice notice)
{
    switch (notice) {
    case QuickTaskSelectionCaptureNotice::AccessibilityPermission:
        return QStringLiteral("accessibilityPermission");
    case QuickTaskSelectionCaptureNotice::CopyFallbackFailed:
        return QStringLiteral("copyFallbackFailed");
    case QuickTaskSelectionCaptureNotice::NoSelection:
        return QStringLiteral("noSelection");
    }
    return QString();
}

std::optional<QuickTaskSelectionCaptureNotice> QuickTaskSelectionCaptureNotices::fromRawValue(const QString& raw)
{
    for (QuickTaskSelectionCaptureNotice notice : all) {
        // The match is exact and case-sensitive: "noSelection" is found, "NoSelection" is not and
        // ends in nullopt.
        if (rawValue(notice) == raw)
            return notice;
    }
    return std::nullopt;
}
