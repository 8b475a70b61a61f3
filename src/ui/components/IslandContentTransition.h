#pragma once

#include "IslandTransition.h"
#include "core/PanelContentMode.h"
#include "features/notch/PanelState.h"

// How the expanded island's content changes from one content mode to another.
struct IslandContentTransition {
    static double direction(const PanelContentMode& previous, const PanelContentMode& next);
    // The same mode again: the content is remounted without a visible transition.
    static bool usesIdentityRemount(const PanelContentMode& previous, const PanelContentMode& next);
    // Identity for the same mode; a fade with Reduce Motion; otherwise the new content slides in
    // 16 pt from the side it lies on (and 4 pt low) while the old one leaves 16 pt the other way
    // (and 3 pt up).
    static IslandTransition directional(const PanelContentMode& previous, const PanelContentMode& next,
                                        bool reduceMotion);
    // Whether presenting the island should first forget the previous mode (no slide on open).
    static bool shouldAlignPreviousModeOnPresent(PanelState state);
};
