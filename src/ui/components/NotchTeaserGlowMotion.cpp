/*
 * Selects the glow's easing and duration from the Reduce Motion setting.
 */
#include "NotchTeaserGlowMotion.h"

MotionCurve NotchTeaserGlowMotion::glowAnimation(bool reduceMotion)
{
    return reduceMotion ? MotionCurve::easeOut(0.2) : MotionCurve::easeInOut(0.34);
}
