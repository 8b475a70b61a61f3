#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

// Outlines of rounded rectangles with continuous-curvature corners: the curvature ramps up from
// the straight edge instead of jumping to a circular arc, so large radii read as one smooth
// surface. Each corner reaches 1.52866 × radius along its edges; where a side is too short for
// that, the corner falls back to a circular arc that fits.
struct ContinuousCornerPath {
    static constexpr double cornerExtent = 1.52866483;

    // Top corners with `topRadius`, bottom corners with `bottomRadius`.
    static QPainterPath path(const QRectF& rect, double topRadius, double bottomRadius);
    // The same outline as an SVG path ("M … C … Z") for Qt Quick Shapes.
    static QString svgPath(const QRectF& rect, double topRadius, double bottomRadius);
    // A capsule (radius = half the shorter side) with continuous corners.
    static QString capsuleSvgPath(const QRectF& rect);
    static QString svg(const QPainterPath& path);
};
