#pragma once

#include <QRectF>

// The part of the island window the island actually covers: a rectangle in window coordinates
// (origin top-left, y down) hanging from the top, with rounded bottom corners.
struct PanelShellShape {
    QRectF rect;
    double bottomCornerRadius = 0;

    bool operator==(const PanelShellShape&) const = default;
};
