#include "LivePanelBodyTypography.h"

#include <cmath>

double LivePanelBodyTypography::progressTimestampFontSize(Density density)
{
    return density == Density::Compact ? 9 : 10;
}

IslandFontToken LivePanelBodyTypography::progressTimestampFont(Density density, double scale)
{
    return {progressTimestampFontSize(density) * scale, QFont::DemiBold, true};
}

double LivePanelBodyTypography::progressTimestampWidth(Density density, double scale)
{
    const double base = density == Density::Spacious ? 34 : 28;
    // 28 × 1.1 is 30.800000000000004 in binary floating point; round away that noise before
    // taking the ceiling so a value that is whole in decimal stays whole.
    const double width = std::round(base * scale * 1e6) / 1e6;
    return std::ceil(width);
}
