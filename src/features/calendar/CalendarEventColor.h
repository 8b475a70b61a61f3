#pragma once

#include <QColor>
#include <QHashFunctions>
#include <optional>

// A calendar's colour in sRGB, every component in 0...1. The constructor clamps: below 0 becomes
// 0, above 1 becomes 1 and a value that is not a number becomes 0.
struct CalendarEventColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    CalendarEventColor() = default;
    CalendarEventColor(double red, double green, double blue, double alpha);

    QColor toColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }
    // Reads "#RRGGBB", the calendar folders' "#RRGGBBAA" (alpha last) and CSS colour names;
    // nothing for anything else.
    static std::optional<CalendarEventColor> fromText(const QString& text);

    bool operator==(const CalendarEventColor&) const = default;
};

size_t qHash(const CalendarEventColor& color, size_t seed = 0);
