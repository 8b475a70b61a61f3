/*
 * Builds the palette from fixed 0…1 components through one opaque sRGB helper, and derives
 * translucent variants by scaling the alpha a colour already has. The QColor is returned by value,
 * so a caller may change its copy.
 */
#include "IslandSystemColor.h"

#include <algorithm>
#include <cmath>

QColor IslandSystemColor::srgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

QColor IslandSystemColor::cyan() { return srgb(0.33, 0.80, 0.96); }
QColor IslandSystemColor::mint() { return srgb(0.36, 0.86, 0.78); }
QColor IslandSystemColor::green() { return srgb(0.24, 0.80, 0.40); }
QColor IslandSystemColor::orange() { return srgb(1.00, 0.60, 0.10); }
QColor IslandSystemColor::blue() { return srgb(0.16, 0.50, 1.00); }
QColor IslandSystemColor::red() { return srgb(1.00, 0.27, 0.23); }
QColor IslandSystemColor::gray() { return srgb(0.56, 0.56, 0.58); }
QColor IslandSystemColor::black() { return srgb(0, 0, 0); }
QColor IslandSystemColor::white() { return srgb(1, 1, 1); }
QColor IslandSystemColor::clear() { return QColor::fromRgbF(0, 0, 0, 0); }

QColor IslandSystemColor::withOpacity(const QColor& color, double opacity)
{
    // A NaN or infinite opacity becomes 0; std::clamp alone would not stop a NaN.
    const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    QColor result = color;
    // Multiplies instead of replacing: alpha 0.5 at opacity 0.5 gives 0.25, and clear() stays
    // clear.
    result.setAlphaF(float(color.alphaF() * o));
    return result;
}
