/*
 * Picks the card's motion: a short ease with a plain fade under Reduce Motion, otherwise a spring
 * with a fade offset by 2 points.
 */
#include "LiveMediaPresenceTransition.h"

MotionCurve LiveMediaPresenceTransition::animation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeInOut(0.12) : MotionCurve::springWith(0.44, 0.94);
}

IslandTransition LiveMediaPresenceTransition::transition(bool reduceMotion)
{
    return reduceMotion ? IslandTransition::fade() : IslandTransition::move(0, 2);
}
