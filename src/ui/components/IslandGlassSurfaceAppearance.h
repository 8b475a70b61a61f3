#pragma once

#include "IslandGlassSurfaceStyle.h"

#include <QColor>
#include <QList>

// A soft shadow: colour (with its opacity), blur radius and vertical offset in points.
struct IslandShadow {
    QColor color;
    double radius = 0;
    double y = 0;

    bool isVisible() const { return color.alphaF() > 0 && radius >= 0; }
    bool operator==(const IslandShadow&) const = default;
};

// Every layer value of one glass surface for one set of flags: what the surface view draws.
// Fills and tints follow selection first; the border and the shadows follow hover first.
struct IslandGlassSurfaceAppearance {
    struct Flags {
        QColor accent;
        bool isHovered = false;
        bool isProminent = false;
        bool isSelected = false;
        bool showsGlow = false;
        IslandGlassChromeStyle chromeStyle = IslandGlassChromeStyle::Standard;
        bool usesOverlaySelectionRing = false;
    };

    QColor elevatedFill;
    double accentWashOpacity = 0;
    double cornerGlowOpacity = 0;
    // The jewel's extra radial glow (accent at this opacity; 0 for other chromes).
    double jewelGlowOpacity = 0;
    // Border gradient from the top-leading to the bottom-trailing corner, evenly spaced stops.
    QList<QColor> borderColors;
    double borderWidth = 1;
    double accentLineOpacity = 0;
    IslandShadow accentGlow;
    IslandShadow dropShadow;

    static IslandGlassSurfaceAppearance resolve(const Flags& flags);

    bool operator==(const IslandGlassSurfaceAppearance&) const = default;
};
