/*
 * Edge arithmetic on rectangles whose width or height may be negative: going through the min/max
 * accessors gives the same result whichever corner is the origin.
 */
#include "ScreenRect.h"

#include <algorithm>

bool ScreenRect::contains(QPointF point) const
{
    return point.x() >= minX() && point.x() < maxX() && point.y() >= minY() && point.y() < maxY();
}

ScreenRect ScreenRect::insetBy(double dx, double dy) const
{
    // An inset beyond half the size turns it negative: width 10 with dx 6 gives -2.
    return {minX() + dx, minY() + dy, std::abs(width) - 2 * dx, std::abs(height) - 2 * dy};
}

std::optional<ScreenRect> ScreenRect::intersected(const ScreenRect& other) const
{
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::max(minY(), other.minY());
    const double top = std::min(maxY(), other.maxY());
    // Strict comparisons let touching edges through as a zero-width or zero-height overlap.
    if (right < left || top < bottom)
        return std::nullopt;
    return ScreenRect{left, bottom, right - left, top - bottom};
}

ScreenRect ScreenRect::united(const ScreenRect& other) const
{
    // An empty rectangle still counts, stretching the result to its position.
    const double left = std::min(minX(), other.minX());
    const double bottom = std::min(minY(), other.minY());
    return {left, bottom, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - bottom};
}

QString ScreenRect::toString() const
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(x).arg(y).arg(width).arg(height);
}
