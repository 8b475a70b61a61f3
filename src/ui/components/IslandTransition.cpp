/*
 * Builds symmetric transitions, giving insertion and removal the same fading step.
 */
#include "IslandTransition.h"

IslandTransition IslandTransition::fade()
{
    return {fadeStep(), fadeStep()};
}

IslandTransition IslandTransition::move(double offsetX, double offsetY)
{
    return {fadeStep(offsetX, offsetY), fadeStep(offsetX, offsetY)};
}
