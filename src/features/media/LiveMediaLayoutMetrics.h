/*
 * Describes one now-playing card by four inputs and derives its dimensions from them on demand.
 * The inputs are public and nothing is cached, so changing one affects the next call of every
 * method that depends on it. LiveLayoutBudget builds these values with a computed height and also
 * uses bodyContentFits to test a split.
 */
#pragma once

#include <optional>

// Every size of the now-playing card, derived from its density, whether it shows a progress
// footer, its height and whether it stands alone. Pure arithmetic; no allocation. Heights are in
// points.
struct LiveMediaLayoutMetrics {
    // The budget picks Spacious for a card on its own, Duo next to one other section and Compact
    // among three.
    enum class Density { Spacious,
                         Duo,
                         Compact };

    // The budget initializes these four fields by position, so reordering them would silently
    // change its cards or break the build.
    Density density = Density::Spacious;
    bool hasProgress = false;
    // When empty, cardHeight() uses a default chosen by density.
    std::optional<double> explicitCardHeight;
    bool isSoloCard = true;

    static constexpr double minimumDuoPlayingCardHeight = 120;
    // Leaves 79 - 41 = 38 for the compact body, which has no footer band.
    static constexpr double minimumCompactPlayingCardHeight = 79;
    // The panel card's chrome above its body: vertical padding, header and header spacing.
    static constexpr double panelChromeHeight = 16 + 17 + 8;

    double cardHeight() const;
    bool usesCondensedDuoLayout() const;
    bool usesPanelDuoLayout() const { return density == Density::Duo && !isSoloCard; }
    bool usesSoloTypography() const { return density == Density::Spacious; }

    double cardPadding() const;
    double headerBodySpacing() const;
    double headerHeight() const;
    double progressTopSpacing() const;
    double progressFooterHeight() const;
    double progressBottomInsetValue() const;
    double controlHeight() const;
    double controlWidth() const;
    double controlIconSize() const;
    // For Spacious this is 36 + 49 = 85, the same number bodyContentHeight uses as a literal, so
    // the two must change together.
    double spaciousTextColumnHeight() const { return controlHeight() + 49; }
    double duoTextColumnHeight() const { return controlHeight() + (usesCondensedDuoLayout() ? 21 : 45); }

    static constexpr double duoPanelTitleLineHeight = 15;
    static constexpr double duoPanelArtistLineHeight = 14;
    static constexpr double duoPanelMetadataBlockHeight = 33;
    // The scaled helpers below repeat 15 and 4 as literals and compactPanelContentScale repeats
    // 43. A new value here has to be carried over there.
    static constexpr double compactPanelTitleLineHeight = 15;
    static constexpr double compactPanelMetadataSpacing = 4;
    // Equals title 15 plus spacing 4 plus the compact control height of 24.
    static constexpr double compactPanelColumnNaturalHeight = 43;

    double footerBandHeight() const;
    double panelPlayRegionHeight() const;
    double bodyMaxHeight() const;
    // The slot that artworkSize() fills.
    double layoutBodySlotHeight() const { return density == Density::Spacious ? bodyMaxHeight() : panelPlayRegionHeight(); }
    double artworkSize() const;

    double compactPanelContentScale() const;
    double scaledCompactTitleLineHeight() const { return 15 * compactPanelContentScale(); }
    double scaledCompactMetadataSpacing() const { return 4 * compactPanelContentScale(); }
    double scaledCompactControlHeight() const { return controlHeight() * compactPanelContentScale(); }
    double scaledCompactControlWidth() const { return controlWidth() * compactPanelContentScale(); }
    double scaledCompactControlIconSize() const { return controlIconSize() * compactPanelContentScale(); }
    double scaledCompactProgressRowHeight() const;
    double scaledCompactColumnHeight() const;

    double duoPanelContentScale() const;
    double scaledDuoControlHeight() const;
    double scaledDuoControlWidth() const { return controlWidth() * duoPanelContentScale(); }
    double scaledDuoControlIconSize() const { return controlIconSize() * duoPanelContentScale(); }
    double progressTimestampScale() const;
    double duoPanelArtistToControlsGap() const;
    double duoPanelStackedContentHeight() const;
    double bodyContentHeight() const;
    bool bodyContentFits() const;

    bool operator==(const LiveMediaLayoutMetrics&) const = default;
};
