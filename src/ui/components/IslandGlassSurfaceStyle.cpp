/*
 * Holds the fixed colours and the state-dependent opacities that
 * IslandGlassSurfaceAppearance::resolve() and the surface's painter combine. The functions are
 * pure, and where several flags are set the first one tested wins: selection, then hover, then
 * prominence. The clipboard variants take no prominence flag.
 */
#include "IslandGlassSurfaceStyle.h"

#include "IslandSystemColor.h"

using C = IslandSystemColor;

namespace {
// Shared by both elevated fills, so they differ in opacity alone.
QColor elevatedBase()
{
    return C::srgb(0.025, 0.032, 0.044);
}
} // namespace

QColor IslandGlassSurfaceStyle::baseFill()
{
    return C::srgb(0.012, 0.015, 0.020);
}

QColor IslandGlassSurfaceStyle::elevatedFill(bool isHovered, bool isProminent, bool isSelected)
{
    // Prominence counts only at rest: a hovered card gets 0.30 whether prominent or not.
    const double opacity = isSelected ? 0.34 : isHovered ? 0.30
                                           : isProminent ? 0.24
                                                         : 0.18;
    return C::withOpacity(elevatedBase(), opacity);
}

QColor IslandGlassSurfaceStyle::clipboardElevatedFill(bool isSelected, bool isHovered)
{
    const double opacity = isSelected ? 0.292 : isHovered ? 0.291
                                                          : 0.29;
    return C::withOpacity(elevatedBase(), opacity);
}

QColor IslandGlassSurfaceStyle::topGraphiteFill()
{
    return C::withOpacity(C::srgb(0.045, 0.052, 0.066), 0.22);
}

QColor IslandGlassSurfaceStyle::bottomGraphiteFill()
{
    return C::withOpacity(C::srgb(0.0, 0.004, 0.008), 0.28);
}

double IslandGlassSurfaceStyle::accentWashOpacity(bool isHovered, bool isProminent, bool isSelected)
{
    // Selection hides the other flags, so selecting a hovered prominent card lowers its wash from
    // 0.08 to 0.075.
    if (isSelected)
        return 0.075;
    if (isHovered)
        return isProminent ? 0.08 : 0.06;
    return isProminent ? 0.065 : 0.045;
}

double IslandGlassSurfaceStyle::clipboardAccentWashOpacity(bool isSelected, bool isHovered)
{
    // The steps are only 0.001 apart, so a clipboard card's wash barely changes with its state.
    return isSelected ? 0.042 : isHovered ? 0.041
                                          : 0.04;
}

double IslandGlassSurfaceStyle::cornerGlowOpacity(bool isHovered, bool isProminent, bool isSelected)
{
    // As with the wash, selection can lower the value: a hovered prominent card has 0.11, a
    // selected one 0.095.
    if (isSelected)
        return 0.095;
    if (isHovered)
        return isProminent ? 0.11 : 0.08;
    return isProminent ? 0.075 : 0.052;
}

double IslandGlassSurfaceStyle::clipboardCornerGlowOpacity(bool isSelected, bool isHovered)
{
    return isSelected ? 0.058 : isHovered ? 0.056
                                          : 0.052;
}

QColor IslandGlassSurfaceStyle::edgeHighlightColor(bool isHovered, bool isSelected)
{
    // Hover and selection give the same highlight and do not add up.
    return C::whiteAt(isHovered || isSelected ? 0.018 : 0.01);
}

QColor IslandGlassSurfaceStyle::edgeLowlightColor()
{
    return C::blackAt(0.44);
}

QColor IslandGlassSurfaceStyle::innerHighlightColor()
{
    return C::whiteAt(0.012);
}
