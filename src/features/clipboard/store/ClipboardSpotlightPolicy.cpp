/*
 * Turns a card's flags into fixed drawing values; each method answers from its arguments alone.
 * The order of the tests settles overlaps: deleting wins over hover, and hover over receding.
 * isHero and isReceded supply flags that opacity, scale and stackingOrder take.
 */
#include "ClipboardSpotlightPolicy.h"

bool ClipboardSpotlightPolicy::isHero(bool isSelected, bool isDeleting)
{
    return isSelected && !isDeleting;
}

double ClipboardSpotlightPolicy::opacity(bool isReceded, bool isPointerHovered, bool isDeleting)
{
    if (isDeleting)
        return deletingOpacity;
    if (isReceded && !isPointerHovered)
        return recededOpacity;
    return 1;
}

double ClipboardSpotlightPolicy::scale(bool isHero, bool isReceded, bool isPointerHovered, bool isDeleting, bool reduceMotion)
{
    if (isDeleting)
        return deletingScale;
    if (reduceMotion)
        return 1;
    // The hero is tested before the plain hover, so a hovered hero gets 1.028 x 1.006, about
    // 1.034, and not hoverScale.
    if (isHero)
        return isPointerHovered ? heroHoverScale : heroScale;
    if (isPointerHovered)
        return hoverScale;
    if (isReceded)
        return recededScale;
    return 1;
}

double ClipboardSpotlightPolicy::hoverOffset(bool isPointerHovered, bool isDeleting, bool reduceMotion)
{
    return !reduceMotion && isPointerHovered && !isDeleting ? hoverLift : 0;
}

int ClipboardSpotlightPolicy::stackingOrder(bool isHero)
{
    return isHero ? 1 : 0;
}

bool ClipboardSpotlightPolicy::animates(bool reduceMotion, bool isScrolling, bool isInitialLayout)
{
    return !reduceMotion && !isScrolling && !isInitialLayout;
}

std::optional<QUuid> ClipboardSpotlightPolicy::resolvedHeroID(
    const std::optional<QUuid>& selectedItemID, const std::optional<QUuid>& lingeringItemID, const std::optional<QUuid>& homeItemID)
{
    // A selection made meanwhile does not take the light from the lingering card.
    if (lingeringItemID)
        return lingeringItemID;
    if (selectedItemID)
        return selectedItemID;
    return homeItemID;
}

bool ClipboardSpotlightPolicy::isReceded(bool hasHero, bool isSelected, bool isDeleting)
{
    return hasHero && !isSelected && !isDeleting;
}
