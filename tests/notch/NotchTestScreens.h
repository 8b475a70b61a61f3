#pragma once

#include "features/notch/NotchGeometry.h"

// Screens used across the notch tests, in screen coordinates (origin bottom-left).
struct NotchTestScreens {
    // A laptop panel with a camera housing: 38 pt top inset, a 37 pt menu bar.
    static NotchGeometry notched(double safeTop = 38)
    {
        NotchGeometry g = NotchGeometry::plain({0, 0, 1512, 982}, {0, 0, 1512, 945});
        g.safeAreaInsets.top = safeTop;
        return g;
    }
    // A plain monitor with a 25 pt top panel.
    static NotchGeometry external(double x = 0, double panel = 25)
    {
        return NotchGeometry::plain({x, 0, 1920, 1080}, {x, 0, 1920, 1080 - panel});
    }
    // A plain monitor with nothing at the top (the work area reaches the top edge).
    static NotchGeometry bare(double x = 0) { return external(x, 0); }
};
