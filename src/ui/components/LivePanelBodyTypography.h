#pragma once

#include "IslandTypography.h"

// Fonts of the Live tab's body text and the playback timestamps of its media card.
struct LivePanelBodyTypography {
    // How much room the Live media card has.
    enum class Density { Spacious,
                         Duo,
                         Compact };

    static constexpr IslandFontToken primary = IslandTypography::smallSemibold;
    static constexpr IslandFontToken secondary = IslandTypography::captionSemibold;
    static constexpr IslandFontToken tertiary = IslandTypography::microSemibold;

    static double progressTimestampFontSize(Density density);
    static IslandFontToken progressTimestampFont(Density density, double scale);
    // Whole points reserved for one timestamp: ceil(34 × scale) spacious, ceil(28 × scale) otherwise.
    static double progressTimestampWidth(Density density, double scale);
};
