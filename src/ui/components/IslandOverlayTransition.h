#pragma once

#include "IslandTransition.h"

// Transitions of overlays that open over the island's content.
struct IslandOverlayTransition {
    // The preview overlay: up 6 pt from below while growing from 0.97 about the centre.
    static IslandTransition quickLook(bool reduceMotion);
    // A menu growing from 0.97 about `anchorX`/`anchorY` (0…1) while moving up 6 pt.
    static IslandTransition menu(double anchorX, double anchorY, bool reduceMotion);
};
