#include "ContinuousCornerPath.h"

#include <algorithm>
#include <cmath>

namespace {
struct Corner {
    double radius = 0;
    bool continuous = false;
};

// How a corner of `radius` fits between two sides of lengths a and b, sharing each side with the
// opposite corner of radius `otherA`/`otherB`.
Corner fit(double radius, double sideA, double otherA, double sideB, double otherB)
{
    if (!(radius > 0))
        return {};
    const auto room = [](double side, double mine, double other) {
        const double total = mine + other;
        return total > 0 ? side * mine / total : side;
    };
    const double available = std::min(room(sideA, radius, otherA), room(sideB, radius, otherB));
    if (radius * ContinuousCornerPath::cornerExtent <= available)
        return {radius, true};
    return {std::min(radius, available), false};
}

// Appends one corner, turning clockwise, from the end of the incoming edge. (ox, oy) is the corner
// point; (dx1, dy1) the direction of the incoming edge and (dx2, dy2) of the outgoing one.
void addCorner(QPainterPath& path, QPointF corner, QPointF in, QPointF out, const Corner& c)
{
    const auto p = [&](double alongIn, double alongOut) {
        // alongIn: distance back from the corner along the incoming edge; alongOut: along the
        // outgoing edge.
        return corner - in * alongIn + out * alongOut;
    };
    const double r = c.radius;
    if (r <= 0) {
        path.lineTo(corner);
        return;
    }
    if (!c.continuous) {
        constexpr double k = 0.5522847498;
        path.lineTo(p(r, 0));
        path.cubicTo(p(r * (1 - k), 0), p(0, r * (1 - k)), p(0, r));
        return;
    }
    path.lineTo(p(1.52866483 * r, 0));
    path.cubicTo(p(1.08849323 * r, 0), p(0.86840689 * r, 0), p(0.66993427 * r, 0.06549600 * r));
    path.lineTo(p(0.63149399 * r, 0.07491100 * r));
    path.cubicTo(p(0.37282392 * r, 0.16905899 * r), p(0.16905899 * r, 0.37282392 * r),
                 p(0.07491100 * r, 0.63149399 * r));
    path.lineTo(p(0.06549600 * r, 0.66993427 * r));
    path.cubicTo(p(0, 0.86840689 * r), p(0, 1.08849323 * r), p(0, 1.52866483 * r));
}
} // namespace

QPainterPath ContinuousCornerPath::path(const QRectF& rect, double topRadius, double bottomRadius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return path;
    const double w = r.width();
    const double h = r.height();
    const double top = std::isfinite(topRadius) ? std::max(0.0, topRadius) : 0.0;
    const double bottom = std::isfinite(bottomRadius) ? std::max(0.0, bottomRadius) : 0.0;
    // Each top corner shares the top edge with the other top corner and the side with a bottom one.
    const Corner t = fit(top, w, top, h, bottom);
    const Corner b = fit(bottom, w, bottom, h, top);
    const double startInset = t.radius > 0 ? (t.continuous ? cornerExtent * t.radius : t.radius) : 0.0;

    path.moveTo(r.left() + startInset, r.top());
    addCorner(path, r.topRight(), {1, 0}, {0, 1}, t);
    addCorner(path, r.bottomRight(), {0, 1}, {-1, 0}, b);
    addCorner(path, r.bottomLeft(), {-1, 0}, {0, -1}, b);
    addCorner(path, r.topLeft(), {0, -1}, {1, 0}, t);
    path.closeSubpath();
    return path;
}

QString ContinuousCornerPath::svg(const QPainterPath& path)
{
    QString out;
    out.reserve(path.elementCount() * 24);
    const auto num = [](double v) { return QString::number(v, 'f', 3); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out += QLatin1Char('M') + num(e.x) + QLatin1Char(' ') + num(e.y) + QLatin1Char(' ');
            break;
        case QPainterPath::LineToElement:
            out += QLatin1Char('L') + num(e.x) + QLatin1Char(' ') + num(e.y) + QLatin1Char(' ');
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out += QLatin1Char('C') + num(e.x) + QLatin1Char(' ') + num(e.y) + QLatin1Char(' ') + num(c2.x)
                   + QLatin1Char(' ') + num(c2.y) + QLatin1Char(' ') + num(end.x) + QLatin1Char(' ') + num(end.y)
                   + QLatin1Char(' ');
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    out += QLatin1Char('Z');
    return out;
}

QString ContinuousCornerPath::svgPath(const QRectF& rect, double topRadius, double bottomRadius)
{
    return svg(path(rect, topRadius, bottomRadius));
}

QString ContinuousCornerPath::capsuleSvgPath(const QRectF& rect)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    return svgPath(rect, radius, radius);
}
