/*
 * Picks the composer's transition and the curves for composer and clipboard card; with reduced
 * motion the step becomes a plain fade and both springs become a 0.12 ease-out.
 */
#include "HeroMomentsStyle.h"

IslandTransition HeroMomentsStyle::composerInsertionTransition(bool reduceMotion)
{
    if (reduceMotion)
        return IslandTransition::fade();
    const auto step = IslandTransition::fadeStep(0, 10, 0.986, 0.5, 0.0);
    return {step, step};
}

MotionCurve HeroMomentsStyle::composerInsertionAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.12) : MotionCurve::springWith(0.42, 0.9);
}

MotionCurve HeroMomentsStyle::clipboardCardAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.12) : MotionCurve::springWith(0.34, 0.86);
}
