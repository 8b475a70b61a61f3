/*
 * Turns setting values and shortcut conflicts into the texts, symbols, tints and opacities that
 * rows show, without keeping any state. A slider value is first brought into range and then
 * formatted. A severity's name, symbol and tint each come from a switch over the three known
 * values, with an empty string for anything else.
 */
#include "SettingRowFormat.h"

#include "core/ShortcutConflictAnalyzer.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

double SettingSliderFormat::displayedValue(double value, double minimum, double maximum)
{
    // std::clamp would hand NaN straight back, since its comparisons with NaN are false.
    if (std::isnan(value))
        return minimum;
    // Needs minimum <= maximum; std::clamp is undefined for reversed bounds.
    return std::clamp(value, minimum, maximum);
}

QString SettingSliderFormat::formattedValue(double value, const QString& suffix)
{
    if (std::isnan(value))
        value = 0.0;
    if (suffix == QStringLiteral("s"))
        return QString::number(value, 'f', 2) + suffix;
    // std::round rounds halves away from zero.
    const double rounded = std::round(value);
    // long long ends near 9.22e18, and casting a larger or infinite double to it is undefined, so
    // such values are printed as doubles.
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
        return QString::number(rounded, 'f', 0) + suffix;
    // Going through an integer also drops the sign of a negative zero: -0.4 rounds to -0.0 and
    // shows as "0".
    return QString::number(static_cast<long long>(rounded)) + suffix;
}

QString SettingOptionLabel::optionLabel(const QString& displayName, bool inUse)
{
    return inUse ? displayName + QStringLiteral(" (in use)") : displayName;
}

QString SettingOptionLabel::singleLine(const QString& value, int maxChars)
{
    QString line;
    line.reserve(std::min<qsizetype>(value.size(), maxChars + 1));
    for (QChar c : value) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            continue;
        line.append(c);
        // One UTF-16 unit past the limit is enough to know that a cut is needed: with maxChars 3,
        // "abcd" ends as "abc…" while "abc" stays whole.
        if (line.size() > maxChars)
            break;
    }
    if (line.size() > maxChars) {
        line.truncate(maxChars);
        // Never leave half of a surrogate pair at the cut.
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
        line.append(QChar(0x2026));
    }
    return line;
}

QString SettingConflictStyle::severityName(ShortcutConflictSeverity severity)
{
    switch (severity) {
    case ShortcutConflictSeverity::info:
        return QStringLiteral("info");
    case ShortcutConflictSeverity::warning:
        return QStringLiteral("warning");
    case ShortcutConflictSeverity::error:
        return QStringLiteral("error");
    }
    return QString();
}

std::optional<ShortcutConflictSeverity> SettingConflictStyle::severityFromName(const QString& name)
{
    for (ShortcutConflictSeverity severity :
         {ShortcutConflictSeverity::info, ShortcutConflictSeverity::warning, ShortcutConflictSeverity::error}) {
        // Compares with severityName's own output, so the two directions cannot drift apart. Case
        // matters, and an empty name matches nothing.
        if (severityName(severity) == name)
            return severity;
    }
    return std::nullopt;
}

QString SettingConflictStyle::symbol(ShortcutConflictSeverity severity)
{
    switch (severity) {
    case ShortcutConflictSeverity::info:
        return QStringLiteral("info.circle.fill");
    case ShortcutConflictSeverity::warning:
        return QStringLiteral("exclamationmark.triangle.fill");
    case ShortcutConflictSeverity::error:
        return QStringLiteral("xmark.octagon.fill");
    }
    return QString();
}

QString SettingConflictStyle::tint(ShortcutConflictSeverity severity)
{
    switch (severity) {
    case ShortcutConflictSeverity::info:
        return QStringLiteral("cyan");
    case ShortcutConflictSeverity::warning:
        return QStringLiteral("orange");
    case ShortcutConflictSeverity::error:
        return QStringLiteral("red");
    }
    return QString();
}

double SettingConflictStyle::accentOpacity(ShortcutConflictSeverity severity, bool island)
{
    if (severity == ShortcutConflictSeverity::info)
        return island ? 0.55 : 0.7;
    return island ? 0.72 : 0.85;
}

QString ConflictCardText::headline(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("Shortcuts need a fix");
    return QString::number(count) + QStringLiteral(" shortcut issues need a fix");
}

QString ConflictCardText::detail(const QList<ShortcutConflict>& conflicts, bool canAutoFix)
{
    // Also keeps first() below from being called on an empty list.
    if (conflicts.isEmpty())
        return QStringLiteral("Some shortcuts share the same key");
    if (canAutoFix) {
        for (const ShortcutConflict& conflict : conflicts) {
            if (ShortcutConflictAnalyzer::isAssignable(conflict))
                return conflict.message;
        }
    }
    return conflicts.first().message;
}
