#include "SettingRowFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

double SettingSliderFormat::displayedValue(double value, double minimum, double maximum)
{
    if (std::isnan(value))
        return minimum;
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
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
        return QString::number(rounded, 'f', 0) + suffix;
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
