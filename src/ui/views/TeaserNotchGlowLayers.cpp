/*
 * Turns an intensity and a pulse into the glow's strokes, listed in painting order; intensity
 * affects opacity alone, while the pulse also widens and blurs.
 */
#include "TeaserNotchGlowLayers.h"

#include "components/IslandSystemColor.h"

using C = IslandSystemColor;

QList<TeaserNotchGlowLayers::Stroke> TeaserNotchGlowLayers::make(double intensity, double pulse)
{
    // At full intensity the factor runs from 0.72 to 1.06 as the pulse goes from 0 to 1.
    const double i = intensity * (0.72 + 0.34 * pulse);
    const double w = 1 + 0.3 * pulse;
    const double b = 1 + 0.34 * pulse;
    return {
        {C::withOpacity(C::black(), i * 0.34), w * 10, b * 2.5},
        {C::withOpacity(C::cyan(), i * 0.34), w * 8.5, b * 4.4},
        {C::withOpacity(C::blue(), i * 0.28), w * 5.4, b * 1.6},
        {C::withOpacity(C::cyan(), i * 0.64), w * 2.8, 0},
        {C::withOpacity(C::white(), i * 0.18), 0.9 + 0.55 * pulse, 0},
    };
}
