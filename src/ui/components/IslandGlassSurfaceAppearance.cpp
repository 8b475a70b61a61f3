/*
 * Turns a set of surface flags into concrete fills, opacities, border and shadows, without keeping
 * any state. The chrome style is decided first, since clipboard cards take their own values
 * throughout, while jewel and standard share most of theirs. Within a chrome, the order of the
 * conditions decides which flag wins when several are set.
 */
#include "IslandGlassSurfaceAppearance.h"

#include "IslandColor.h"
#include "IslandSystemColor.h"

using C = IslandSystemColor;
using S = IslandGlassSurfaceStyle;

IslandGlassSurfaceAppearance IslandGlassSurfaceAppearance::resolve(const Flags& f)
{
    const bool clipboard = f.chromeStyle == IslandGlassChromeStyle::Clipboard;
    const bool jewel = f.chromeStyle == IslandGlassChromeStyle::Jewel;
    const bool clipboardHover = clipboard && f.isHovered && !f.isSelected;
    // Clipboard cards whose selection is not shown by an overlay ring; their own border and glow
    // then have to show hover and selection.
    const bool foregroundRing = clipboard && !f.usesOverlaySelectionRing;

    IslandGlassSurfaceAppearance a;
    if (clipboard) {
        a.elevatedFill = S::clipboardElevatedFill(f.isSelected, f.isHovered);
        a.accentWashOpacity = S::clipboardAccentWashOpacity(f.isSelected, f.isHovered);
        a.cornerGlowOpacity = S::clipboardCornerGlowOpacity(f.isSelected, f.isHovered);
    } else {
        a.elevatedFill = S::elevatedFill(f.isHovered, f.isProminent, f.isSelected);
        a.accentWashOpacity = S::accentWashOpacity(f.isHovered, f.isProminent, f.isSelected);
        // The jewel adds a fixed amount on top of the state's value: selected gives 0.095 + 0.016
        // = 0.111.
        a.cornerGlowOpacity = S::cornerGlowOpacity(f.isHovered, f.isProminent, f.isSelected) + (jewel ? 0.016 : 0.0);
    }
    a.jewelGlowOpacity = jewel ? 0.05 : 0.0;

    // Border.
    const QColor lowlight = S::edgeLowlightColor();
    // The order matters: this branch takes every clipboard card with an overlay ring, so hover
    // never changes its border and selection only lifts the white from 0.12 to 0.14.
    if (clipboard && f.usesOverlaySelectionRing) {
        a.borderColors = {C::whiteAt(f.isSelected ? 0.14 : 0.12), lowlight};
        a.borderWidth = 1;
    } else if (foregroundRing && f.isSelected) {
        a.borderColors = {C::withOpacity(ClipboardCardSelectionStyle::ringColor(), 0.68),
                          C::withOpacity(ClipboardCardSelectionStyle::accent(), 0.34), lowlight};
        a.borderWidth = 1.25;
    } else if (foregroundRing && f.isHovered) {
        a.borderColors = {C::withOpacity(ClipboardCardSelectionStyle::ringColor(), 0.5),
                          C::withOpacity(ClipboardCardSelectionStyle::accent(), 0.22), lowlight};
        a.borderWidth = 1;
    } else if (foregroundRing) {
        a.borderColors = {C::whiteAt(0.08), lowlight};
        a.borderWidth = 1;
    } else if (jewel) {
        // Hover is tested before selection: a jewel that is both gets 0.42, not 0.36, while its
        // width still follows selection at 1.2.
        const double accent = f.isHovered ? 0.42 : f.isSelected ? 0.36
                                               : f.isProminent  ? 0.34
                                                                : 0.28;
        a.borderColors = {C::withOpacity(f.accent, accent), C::whiteAt(0.14), lowlight};
        a.borderWidth = f.isSelected ? 1.2 : 1.1;
    } else {
        const double accent = f.isHovered ? 0.36 : f.isSelected ? 0.30
                                               : f.isProminent  ? 0.26
                                                                : 0.16;
        // Three colours, so the highlight becomes the middle stop of the gradient; a two-colour
        // border gets an averaged middle instead.
        a.borderColors = {C::withOpacity(f.accent, accent), S::edgeHighlightColor(f.isHovered, f.isSelected), lowlight};
        a.borderWidth = f.isSelected ? 1.25 : 1;
    }

    // Hover plays no part in the accent line. The painter multiplies the value by 0.7, so 0.04 is
    // drawn at 0.028.
    if (clipboard)
        a.accentLineOpacity = f.isSelected ? 0.03 : 0.02;
    else
        a.accentLineOpacity = f.isProminent || f.isSelected ? 0.04 : 0.025;

    // Accent glow.
    const IslandShadow none{C::withOpacity(f.accent, 0), 0, 0};
    if (!clipboard) {
        if (f.isHovered) {
            a.accentGlow = {C::withOpacity(f.accent, 0.16), 12, 5};
        } else {
            // Strength and spread answer to different flags. On a standard card at rest, showsGlow
            // alone gives 0.11 with radius 7, prominence alone gives 0.06 with radius 12, and
            // selection raises both.
            const double opacity = f.showsGlow || f.isSelected ? 0.11 : jewel ? 0.08
                                                                              : 0.06;
            const double radius = f.isProminent || f.isSelected ? 12 : jewel ? 8
                                                                             : 7;
            a.accentGlow = {C::withOpacity(f.accent, opacity), radius, 3};
        }
    } else if (foregroundRing && f.isSelected) {
        a.accentGlow = {C::withOpacity(f.accent, 0.11), 10, 4};
    } else if (foregroundRing && clipboardHover) {
        a.accentGlow = {C::withOpacity(f.accent, 0.07), 8, 3};
    } else {
        // Reached by clipboard cards at rest and by those with an overlay ring, whatever their
        // state.
        a.accentGlow = none;
    }

    // Drop shadow.
    if (!clipboard)
        a.dropShadow = f.isHovered ? IslandShadow{C::blackAt(0.32), 14, 7} : IslandShadow{C::blackAt(0.22), 9, 4};
    else
        a.dropShadow = f.isSelected ? IslandShadow{C::blackAt(0.22), 9, 4} : IslandShadow{C::blackAt(0.21), 8, 3};
    return a;
}
