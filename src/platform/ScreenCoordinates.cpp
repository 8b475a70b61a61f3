/*
 * Mirrors y about the flip line in both directions, leaving x and sizes' magnitudes unchanged.
 */
#include "ScreenCoordinates.h"

double ScreenCoordinates::flipLine(const QRectF& primary)
{
    if (primary.isNull())
        return 0;
    return primary.y() + primary.height();
}

ScreenRect ScreenCoordinates::fromQt(const QRectF& rect, double line)
{
    const QRectF r = rect.normalized();
    return {r.x(), line - (r.y() + r.height()), r.width(), r.height()};
}

QRectF ScreenCoordinates::toQt(const ScreenRect& rect, double line)
{
    return {rect.minX(), line - rect.maxY(), std::abs(rect.width), std::abs(rect.height)};
}

QPointF ScreenCoordinates::fromQt(QPointF point, double line)
{
    return {point.x(), line - point.y()};
}

QPointF ScreenCoordinates::toQt(QPointF point, double line)
{
    return {point.x(), line - point.y()};
}
