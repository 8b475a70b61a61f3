#pragma once

// Insets from a screen's edges, in points.
struct ScreenEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const ScreenEdgeInsets&) const = default;
};
