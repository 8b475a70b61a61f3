/*
 * Builds colours whose components stay within 0...1 and parses the text forms a calendar may
 * carry. fromText tries the hex form first and falls back to QColor's names, and both routes end
 * in the clamping constructor.
 */
#include "CalendarEventColor.h"

#include <QRegularExpression>
#include <cmath>

namespace {
double clamped(double value)
{
    // NaN fails both comparisons, so without its own test it would be returned unchanged.
    if (std::isnan(value) || value < 0)
        return 0;
    return value > 1 ? 1 : value;
}
}

CalendarEventColor::CalendarEventColor(double red, double green, double blue, double alpha)
    : red(clamped(red))
    , green(clamped(green))
    , blue(clamped(blue))
    , alpha(clamped(alpha))
{ }

std::optional<CalendarEventColor> CalendarEventColor::fromText(const QString& text)
{
    const QString trimmed = text.trimmed().left(64);
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?$"));
    const QRegularExpressionMatch match = hex.match(trimmed);
    if (match.hasMatch()) {
        const uint rgb = match.captured(1).toUInt(nullptr, 16);
        const uint alpha = match.hasCaptured(2) ? match.captured(2).toUInt(nullptr, 16) : 255;
        // For "#FF800040" rgb is 0xFF8000 and alpha 0x40, giving red 1, green 128/255, blue 0 and
        // alpha 64/255.
        return CalendarEventColor(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha / 255.0);
    }
    // Names only: other '#' forms (#RGB, Qt's alpha-first #AARRGGBB) are not calendar colours.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QColor named = QColor::fromString(trimmed);
    if (!named.isValid())
        return std::nullopt;
    const QColor rgb = named.toRgb();
    return CalendarEventColor(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

size_t qHash(const CalendarEventColor& color, size_t seed)
{
    return qHashMulti(seed, color.red, color.green, color.blue, color.alpha);
}
