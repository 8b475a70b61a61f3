#pragma once

#include <QString>
#include <QStringList>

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
