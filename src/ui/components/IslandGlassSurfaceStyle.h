#pragma once

#include <QColor>

// The chrome variants of the glass surface: the plain card, the jewel (stronger accent border and
// an extra corner glow) and the neutral chrome of clipboard cards.
enum class IslandGlassChromeStyle { Standard,
                                    Jewel,
                                    Clipboard };

// Colour and opacity tokens of the glass surface.
struct IslandGlassSurfaceStyle {
    static QColor baseFill();
    static QColor elevatedFill(bool isHovered, bool isProminent, bool isSelected);
    static QColor clipboardElevatedFill(bool isSelected, bool isHovered);
    static QColor topGraphiteFill();
    static QColor bottomGraphiteFill();
    static double accentWashOpacity(bool isHovered, bool isProminent, bool isSelected);
    static double clipboardAccentWashOpacity(bool isSelected, bool isHovered);
    static double cornerGlowOpacity(bool isHovered, bool isProminent, bool isSelected);
    static double clipboardCornerGlowOpacity(bool isSelected, bool isHovered);
    static QColor edgeHighlightColor(bool isHovered, bool isSelected);
    static QColor edgeLowlightColor();
    static QColor innerHighlightColor();
};
