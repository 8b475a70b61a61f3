/*
 * Chooses between a plain fade and separate entering and leaving steps that move vertically.
 */
#include "IslandStateSwapTransition.h"

IslandTransition IslandStateSwapTransition::transition(bool reduceMotion)
{
    if (reduceMotion)
        return IslandTransition::fade();
    return IslandTransition::asymmetric(IslandTransition::fadeStep(0, 4), IslandTransition::fadeStep(0, -4));
}
