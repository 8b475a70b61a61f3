/*
 * Computes the card sizes as a chain of small functions without stored results. The card height
 * decides the condensed variant, paddings and footer band; these leave a body region, which sizes
 * the controls and the artwork; the artwork or region then sets the text and control scale, and
 * from that the content height. The chain must stay one-way: the controls depend on the body
 * height, so a body height that asked for control or artwork sizes would recurse without end.
 */
#include "LiveMediaLayoutMetrics.h"

#include <algorithm>

using D = LiveMediaLayoutMetrics::Density;

double LiveMediaLayoutMetrics::cardHeight() const
{
    if (explicitCardHeight)
        return *explicitCardHeight;
    return density == D::Spacious ? 152 : 88;
}

bool LiveMediaLayoutMetrics::usesCondensedDuoLayout() const
{
    // Reads only fields and cardHeight(). Paddings, spacings and control sizes all call this, so
    // it must not call them back.
    return density == D::Duo && hasProgress && isSoloCard && cardHeight() < 148;
}

double LiveMediaLayoutMetrics::cardPadding() const
{
    return density == D::Compact || usesCondensedDuoLayout() ? 8 : 10;
}

double LiveMediaLayoutMetrics::headerBodySpacing() const
{
    if (density == D::Compact)
        return 6;
    return usesCondensedDuoLayout() ? 8 : 14;
}

double LiveMediaLayoutMetrics::headerHeight() const
{
    return density == D::Compact ? 17 : 21;
}

double LiveMediaLayoutMetrics::progressTopSpacing() const
{
    switch (density) {
    case D::Spacious:
        return 10;
    case D::Duo:
        return usesCondensedDuoLayout() ? 4 : 6;
    case D::Compact:
        break;
    }
    // Compact leaves the switch and gets 0, as it has no footer band.
    return 0;
}

double LiveMediaLayoutMetrics::progressFooterHeight() const
{
    return density == D::Compact ? 0 : 17;
}

double LiveMediaLayoutMetrics::progressBottomInsetValue() const
{
    return density == D::Spacious ? 12 : 0;
}

double LiveMediaLayoutMetrics::controlHeight() const
{
    switch (density) {
    case D::Spacious:
        return 36;
    case D::Duo:
        // A shared Duo card of 130 has a body of 130 - 41 - 23 = 66, so the controls are 27.72. At
        // 160 the body is 96 and the result is capped at 32.
        return usesCondensedDuoLayout() ? 24 : std::clamp(0.42 * bodyMaxHeight(), 26.0, 32.0);
    case D::Compact:
        break;
    }
    return 24;
}

double LiveMediaLayoutMetrics::controlWidth() const
{
    return density == D::Compact || usesCondensedDuoLayout() ? 26 : 34;
}

double LiveMediaLayoutMetrics::controlIconSize() const
{
    if (density == D::Compact || usesCondensedDuoLayout())
        return 11;
    return density == D::Spacious ? 15 : 14;
}

double LiveMediaLayoutMetrics::footerBandHeight() const
{
    if (!hasProgress || density == D::Compact)
        return 0;
    // With progress this is 10 + 17 + 12 = 39 for Spacious, 23 for Duo and 21 for the condensed
    // Duo.
    return progressTopSpacing() + progressFooterHeight() + progressBottomInsetValue();
}

double LiveMediaLayoutMetrics::panelPlayRegionHeight() const
{
    // This function and bodyMaxHeight call each other, but on opposite densities: Spacious is
    // computed there, the others here. Changing one condition without the other would cause
    // endless recursion.
    if (density == D::Spacious)
        return bodyMaxHeight();
    return std::max(cardHeight() - panelChromeHeight - footerBandHeight(), 0.0);
}

double LiveMediaLayoutMetrics::bodyMaxHeight() const
{
    // The default Spacious card with progress leaves 152 - 20 - 21 - 14 - 39 = 58.
    if (density == D::Spacious)
        return std::max(cardHeight() - 2 * cardPadding() - headerHeight() - headerBodySpacing() - footerBandHeight(), 0.0);
    return panelPlayRegionHeight();
}

double LiveMediaLayoutMetrics::artworkSize() const
{
    const double r = layoutBodySlotHeight();
    if (r <= 0)
        return 0;
    switch (density) {
    case D::Duo:
        if (!hasProgress)
            return std::min(r, 58.0);
        if (!isSoloCard)
            return std::max(r, 56.0);
        // The text column is 24 + 21 = 45 here. A card of 120 has a region of 58, so the artwork
        // follows the text column at 45.
        if (usesCondensedDuoLayout())
            return std::min(std::max(std::min(duoTextColumnHeight(), 0.92 * r), 36.0), r);
        // Stays 3 below the slot, up to 92. The outer minimum comes last so that the floor of 56
        // cannot push the artwork past a smaller slot.
        return std::min(std::max(std::min(r - 3, 92.0), 56.0), r);
    case D::Compact:
        if (!hasProgress)
            return std::min(r, 38.0);
        // The slot wins over the floor of 44: a card of 79 has a slot of 38, so the artwork is 38,
        // not 44.
        return std::min(std::max(0.9 * r, 44.0), r);
    case D::Spacious:
        break;
    }
    // The default Spacious card without progress has a body of 97; 55 percent is 53.35, so the
    // floor of 58 applies.
    if (!hasProgress)
        return std::min({std::max(0.55 * r, 58.0), r, 152.0});
    return std::min(96.0, r);
}

double LiveMediaLayoutMetrics::compactPanelContentScale() const
{
    const double artwork = artworkSize();
    // 43 is the unscaled column: title 15, spacing 4, controls 24. Dividing the artwork by it
    // makes the column as tall as the artwork, until the cap of 1.28 is reached at an artwork of
    // about 55.
    if (density == D::Compact && hasProgress && artwork > 0)
        return std::min(artwork / 43, 1.28);
    return 1;
}

double LiveMediaLayoutMetrics::scaledCompactProgressRowHeight() const
{
    return std::max(controlHeight() * compactPanelContentScale() * 0.45, 12.0);
}

double LiveMediaLayoutMetrics::scaledCompactColumnHeight() const
{
    // Only the taller of the controls and the progress row counts, not their sum.
    return scaledCompactTitleLineHeight() + scaledCompactMetadataSpacing()
           + std::max(scaledCompactControlHeight(), scaledCompactProgressRowHeight());
}

double LiveMediaLayoutMetrics::duoPanelContentScale() const
{
    const double region = panelPlayRegionHeight();
    // Grows from 1 at a region of 72 to the cap of 1.22 at about 88. Solo Duo cards stay at 1.
    if (usesPanelDuoLayout() && hasProgress && region > 0)
        return std::clamp(region / 72, 1.0, 1.22);
    return 1;
}

double LiveMediaLayoutMetrics::scaledDuoControlHeight() const
{
    return std::min(controlHeight() * duoPanelContentScale(), 36.0);
}

double LiveMediaLayoutMetrics::progressTimestampScale() const
{
    if (hasProgress && density == D::Duo)
        return duoPanelContentScale();
    if (hasProgress && density == D::Compact)
        return compactPanelContentScale();
    return 1;
}

double LiveMediaLayoutMetrics::duoPanelArtistToControlsGap() const
{
    // Spare artwork height goes between the artist and the controls. A shared card of 160 has
    // artwork of 96, metadata of 33 and controls capped at 36, which leaves a gap of 27 and makes
    // the stack exactly 96.
    return std::max(artworkSize() - duoPanelMetadataBlockHeight - scaledDuoControlHeight(), 0.0);
}

double LiveMediaLayoutMetrics::duoPanelStackedContentHeight() const
{
    return duoPanelMetadataBlockHeight + duoPanelArtistToControlsGap() + scaledDuoControlHeight();
}

double LiveMediaLayoutMetrics::bodyContentHeight() const
{
    const double artwork = artworkSize();
    switch (density) {
    case D::Spacious:
        return std::max(artwork, hasProgress ? 85.0 : 42.5);
    case D::Duo:
        if (!hasProgress)
            return std::max(artwork, 0.5 * duoTextColumnHeight());
        return isSoloCard ? artwork : duoPanelStackedContentHeight();
    case D::Compact:
        break;
    }
    return hasProgress ? std::max(artwork, scaledCompactColumnHeight()) : std::max(artwork, 17.0);
}

bool LiveMediaLayoutMetrics::bodyContentFits() const
{
    // The compact scale makes the column equal the artwork height, so the half point keeps
    // floating-point rounding from turning a match into a miss. The other layouts are compared
    // with the body region instead.
    if (density == D::Compact && hasProgress)
        return scaledCompactColumnHeight() <= artworkSize() + 0.5;
    return bodyContentHeight() <= panelPlayRegionHeight() + 0.5;
}
