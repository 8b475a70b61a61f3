/*
 * Chooses how content modes replace each other, taking the side of the slide from the tab order's
 * direction value.
 */
#include "IslandContentTransition.h"

#include "PanelTabPresentation.h"

double IslandContentTransition::direction(const PanelContentMode& previous, const PanelContentMode& next)
{
    return PanelTabPresentation::transitionDirection(previous, next);
}

bool IslandContentTransition::usesIdentityRemount(const PanelContentMode& previous, const PanelContentMode& next)
{
    return previous == next;
}

IslandTransition IslandContentTransition::directional(const PanelContentMode& previous, const PanelContentMode& next,
                                                      bool reduceMotion)
{
    // Tested before reduced motion, so a remount of the same mode does not fade either.
    if (usesIdentityRemount(previous, next))
        return IslandTransition::identity();
    if (reduceMotion)
        return IslandTransition::fade();
    const double d = direction(previous, next);
    // The signs are opposite so both move the same way: d = 1 brings new content from x 16 and
    // sends the old to -16.
    return IslandTransition::asymmetric(IslandTransition::fadeStep(16 * d, 4),
                                        IslandTransition::fadeStep(-16 * d, -3));
}

bool IslandContentTransition::shouldAlignPreviousModeOnPresent(PanelState state)
{
    return state != PanelState::Expanding && state != PanelState::Expanded;
}
