#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

// Why quick add took no selected text; the task composer shows it above its fields.
enum class QuickTaskSelectionCaptureNotice { AccessibilityPermission,
                                             CopyFallbackFailed,
                                             NoSelection };

struct QuickTaskSelectionCaptureNotices {
    static constexpr std::array<QuickTaskSelectionCaptureNotice, 3> all{QuickTaskSelectionCaptureNotice::AccessibilityPermission,
                                                                        QuickTaskSelectionCaptureNotice::CopyFallbackFailed,
                                                                        QuickTaskSelectionCaptureNotice::NoSelection};
    static QString title(QuickTaskSelectionCaptureNotice notice);
    // `quickAddShortcutText`: the quick-add shortcut as the key-name formatter writes it.
    static QString message(QuickTaskSelectionCaptureNotice notice, const QString& quickAddShortcutText = QStringLiteral("Alt+Super+T"));
    // Only the permission notice offers a button into the settings.
    static bool showsSettingsAction(QuickTaskSelectionCaptureNotice notice)
    {
        return notice == QuickTaskSelectionCaptureNotice::AccessibilityPermission;
    }
    // "accessibilityPermission", "copyFallbackFailed", "noSelection" (logs and snapshots).
    static QString rawValue(QuickTaskSelectionCaptureNotice notice);
    static std::optional<QuickTaskSelectionCaptureNotice> fromRawValue(const QString& raw);
};

Q_DECLARE_METATYPE(QuickTaskSelectionCaptureNotice)
