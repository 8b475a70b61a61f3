/*
 * Answers yes or no for each pointer question from the flags passed in and one shared scroll flag,
 * keeping no state of its own. Every rule but the body click passes through acceptsPointerHover,
 * so a condition added there reaches them all. The hit tests return the answer of an affordance
 * rule unchanged, which keeps what can be clicked in step with what is visible.
 */
#include "ClipboardCardInteractionPolicy.h"

#include "ClipboardScrollInteractionGate.h"

bool ClipboardCardInteractionPolicy::scrollSuppressesChrome()
{
    return ClipboardScrollInteractionGate::isUserScrolling;
}

bool ClipboardCardInteractionPolicy::acceptsPointerHover(bool allowsInteraction, bool isScrolling)
{
    // Either scroll signal is enough to refuse: with isScrolling false but the shared gate set,
    // the answer is still false.
    return allowsInteraction && !isScrolling && !scrollSuppressesChrome();
}

bool ClipboardCardInteractionPolicy::showsPointerHoverChrome(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected)
{
    return acceptsPointerHover(allowsInteraction, isScrolling) && isPointerHovered && !isSelected;
}

bool ClipboardCardInteractionPolicy::showsDeleteAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected)
{
    // Selection stands in for hover here: a selected card without the pointer gives true, while
    // showsPointerHoverChrome gives false for it.
    return acceptsPointerHover(allowsInteraction, isScrolling) && (isPointerHovered || isSelected);
}

bool ClipboardCardInteractionPolicy::allowsPinHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected)
{
    return showsDeleteAffordance(allowsInteraction, isScrolling, isPointerHovered, isSelected);
}

bool ClipboardCardInteractionPolicy::allowsDeleteHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected)
{
    return showsDeleteAffordance(allowsInteraction, isScrolling, isPointerHovered, isSelected);
}

bool ClipboardCardInteractionPolicy::showsPreviewAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered)
{
    return acceptsPointerHover(allowsInteraction, isScrolling) && isPointerHovered;
}

bool ClipboardCardInteractionPolicy::allowsPreviewHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered)
{
    return showsPreviewAffordance(allowsInteraction, isScrolling, isPointerHovered);
}

bool ClipboardCardInteractionPolicy::showsPointerHoverMotion(bool allowsInteraction, bool isScrolling, bool isPointerHovered)
{
    return acceptsPointerHover(allowsInteraction, isScrolling) && isPointerHovered;
}

bool ClipboardCardInteractionPolicy::allowsCardBodyPrimaryClick(bool allowsInteraction, bool /*isScrolling*/)
{
    return allowsInteraction;
}
