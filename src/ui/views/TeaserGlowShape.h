#pragma once

#include <QPainterPath>
#include <QRectF>

// The open outline the teaser glow traces: down the left side of the teaser shell, along its
// rounded bottom and up the right side, starting and ending 12 pt above the shell's top edge.
struct TeaserGlowShape {
    static QPainterPath path(const QRectF& rect, double cornerRadius);
    // The curve radius actually used for `rect` (capped at half the inset rectangle's shorter side).
    static double curveRadius(const QRectF& rect, double cornerRadius);
    static QRectF insetRect(const QRectF& rect);
};

// The bloom sheen's open path along a band's bottom edge, from the middle of its left side to the
// middle of its right side.
struct IslandBloomSheenPath {
    static QPainterPath bottomEdgePath(const QRectF& rect, double radius);
    // max(cornerRadius × 2.4, 40): the height of the sheen's frame.
    static double frameHeight(double cornerRadius);
    // max(cornerRadius × 2.2, 34): the height of the swept band.
    static double bandHeight(double cornerRadius);
};
