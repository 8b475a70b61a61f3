/*
 * Builds two open paths: the teaser's outline and the curved bottom edge of the bloom. The outline
 * and its radius both start from the same inset rectangle, so they stay in step.
 */
#include "TeaserGlowShape.h"

#include <algorithm>

QRectF TeaserGlowShape::insetRect(const QRectF& rect)
{
    // The sides and the bottom move in by 2.5 while the top stays, so 200 × 40 becomes 195 × 37.5.
    // The floor of zero stops tiny shells from getting negative sizes.
    return {rect.x() + 2.5, rect.y(), std::max(rect.width() - 5, 0.0), std::max(rect.height() - 2.5, 0.0)};
}

double TeaserGlowShape::curveRadius(const QRectF& rect, double cornerRadius)
{
    const QRectF r = insetRect(rect);
    // For a 200 × 40 shell and a radius of 30 the result is 18.75, half of 37.5.
    return std::max(0.0, std::min(std::min(r.width(), r.height()) * 0.5, cornerRadius));
}

QPainterPath TeaserGlowShape::path(const QRectF& rect, double cornerRadius)
{
    const QRectF r = insetRect(rect);
    const double c = curveRadius(rect, cornerRadius);
    const double top = r.top() - 12;
    QPainterPath path;
    path.moveTo(r.left(), top);
    path.lineTo(r.left(), r.bottom() - c);
    path.quadTo(QPointF(r.left(), r.bottom()), QPointF(r.left() + c, r.bottom()));
    path.lineTo(r.right() - c, r.bottom());
    path.quadTo(QPointF(r.right(), r.bottom()), QPointF(r.right(), r.bottom() - c));
    path.lineTo(r.right(), top);
    return path;
}

QPainterPath IslandBloomSheenPath::bottomEdgePath(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.center().y());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left() + radius, rect.bottom()));
    path.lineTo(rect.right() - radius, rect.bottom());
    path.quadTo(rect.bottomRight(), QPointF(rect.right(), rect.center().y()));
    return path;
}

double IslandBloomSheenPath::frameHeight(double cornerRadius)
{
    return std::max(cornerRadius * 2.4, 40.0);
}

double IslandBloomSheenPath::bandHeight(double cornerRadius)
{
    // This stays below frameHeight() for any radius: 12 gives 34 against 40, and 20 gives 44
    // against 48.
    return std::max(cornerRadius * 2.2, 34.0);
}
