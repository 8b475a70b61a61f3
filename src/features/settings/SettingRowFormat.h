#pragma once

#include "core/ShortcutBinding.h"
#include "core/ShortcutConflict.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Texts of the setting rows, as pure functions.
struct SettingSliderFormat {
    // The value the slider shows: `value` clamped into [minimum, maximum]; a value that is not a
    // number shows as the lower bound. The stored value is not touched.
    static double displayedValue(double value, double minimum, double maximum);
    // Two decimals for seconds ("s"); otherwise the value rounded half away from zero. No
    // grouping. The suffix follows directly ("15m", "0.25s").
    static QString formattedValue(double value, const QString& suffix);
};

struct SettingOptionLabel {
    // How a picker lists an option: its display name, and " (in use)" when another binding
    // already uses it.
    static QString optionLabel(const QString& displayName, bool inUse);
    // A stored key shown on one line: control characters dropped, long values cut to `maxChars`
    // characters with an ellipsis.
    static QString singleLine(const QString& value, int maxChars = 64);
};

// How a shortcut conflict is marked beside a picker and in the Shortcuts pane's card.
struct SettingConflictStyle {
    // "info", "warning" or "error"; an unknown name reads as none.
    static QString severityName(ShortcutConflictSeverity severity);
    static std::optional<ShortcutConflictSeverity> severityFromName(const QString& name);
    // The label's symbol and the tint of the label and the accent bar ("cyan", "orange", "red").
    static QString symbol(ShortcutConflictSeverity severity);
    static QString tint(ShortcutConflictSeverity severity);
    // The opacity of the accent bar beside a picker, a little lower on the island's dark glass.
    static double accentOpacity(ShortcutConflictSeverity severity, bool island);
};

// The texts of the card that sums up the conflicts to fix.
struct ConflictCardText {
    // "Shortcuts need a fix" for one conflict, otherwise "<count> shortcut issues need a fix".
    static QString headline(qsizetype count);
    // With a fix on offer, the message of the first conflict it can fix; otherwise (or when none
    // qualifies) the first conflict's message; with none, a general line.
    static QString detail(const QList<ShortcutConflict>& conflicts, bool canAutoFix);
};
