/*
 * Builds overlay transitions by using one fade step for both halves, so they mirror each other;
 * Reduce Motion selects IslandTransition::fade() instead.
 */
#include "IslandOverlayTransition.h"

IslandTransition IslandOverlayTransition::quickLook(bool reduceMotion)
{
    if (reduceMotion)
        return IslandTransition::fade();
    const auto step = IslandTransition::fadeStep(0, 6, 0.97);
    return {step, step};
}

IslandTransition IslandOverlayTransition::menu(double anchorX, double anchorY, bool reduceMotion)
{
    if (reduceMotion)
        return IslandTransition::fade();
    const auto step = IslandTransition::fadeStep(0, 6, 0.97, anchorX, anchorY);
    return {step, step};
}
