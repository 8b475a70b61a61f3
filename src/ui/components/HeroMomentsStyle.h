#pragma once

#include "IslandTransition.h"
#include "features/notch/MotionCurve.h"

// Entrances of the task composer and of clipboard cards.
struct HeroMomentsStyle {
    static IslandTransition composerInsertionTransition(bool reduceMotion);
    static MotionCurve composerInsertionAnimation(bool reduceMotion);
    // The clipboard card's spotlight; its caller only animates it with Reduce Motion off, so the
    // reduced variant is the same short ease-out every other reduced token uses.
    static MotionCurve clipboardCardAnimation(bool reduceMotion);
};
