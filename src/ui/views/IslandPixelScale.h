#pragma once

#include "platform/ScreenRect.h"

#include <QList>
#include <optional>

// The backing scale of the screen the island is on, and values aligned to its pixel grid.
struct IslandPixelScale {
    struct Screen {
        ScreenRect frame;
        double scale = 1;
    };

    // The scale of the first screen that contains the centre of `islandScreenFrame`; else the
    // main screen's; else 2.
    static double resolve(const ScreenRect& islandScreenFrame, const QList<Screen>& screens,
                          std::optional<double> mainScreenScale);
    // Rounded to the nearest device pixel, halves away from zero.
    static double pixelAligned(double value, double scale);
};
