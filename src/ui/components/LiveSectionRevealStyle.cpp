/*
 * Chooses a spring for the reveal, or a brief ease-out under Reduce Motion.
 */
#include "LiveSectionRevealStyle.h"

MotionCurve LiveSectionRevealStyle::animation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.12) : MotionCurve::springWith(0.34, 0.86);
}
