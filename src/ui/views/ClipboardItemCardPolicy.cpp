/*
 * Gives QML one object to ask for the clipboard card's rules, forwarding each question to a static
 * policy class and keeping no state of its own. The answers build on each other: the view works
 * out isHero and isReceded first, then passes them back in for opacity, scale and stacking order.
 * Since nothing here emits a change signal, a binding is evaluated again only when one of the
 * arguments it passes changes.
 */
#include "ClipboardItemCardPolicy.h"

#include "components/HeroMomentsStyle.h"
#include "components/IslandMotionEasing.h"
#include "features/clipboard/store/ClipboardCardFooterScrimPolicy.h"
#include "features/clipboard/store/ClipboardCardInteractionPolicy.h"
#include "features/clipboard/store/ClipboardScrollInteractionGate.h"
#include "features/clipboard/store/ClipboardSpotlightPolicy.h"

using Interaction = ClipboardCardInteractionPolicy;
using Spotlight = ClipboardSpotlightPolicy;

// ClipboardItemCardState::updatePointerHover applies this same rule before it records a hover, so
// the view and the card state agree on when the pointer counts.
bool ClipboardItemCardPolicy::acceptsPointerHover(bool allowsInteraction, bool isScrolling) const
{
    return Interaction::acceptsPointerHover(allowsInteraction, isScrolling);
}

bool ClipboardItemCardPolicy::showsPointerHoverChrome(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const
{
    return Interaction::showsPointerHoverChrome(allowsInteraction, isScrolling, isPointerHovered, isSelected);
}

bool ClipboardItemCardPolicy::showsDeleteAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const
{
    return Interaction::showsDeleteAffordance(allowsInteraction, isScrolling, isPointerHovered, isSelected);
}

bool ClipboardItemCardPolicy::allowsPinHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const
{
    return Interaction::allowsPinHitTesting(allowsInteraction, isScrolling, isPointerHovered, isSelected);
}

// Showing the delete control and letting it take clicks are separate questions; the view has to
// ask both, as one answer does not stand in for the other.
bool ClipboardItemCardPolicy::allowsDeleteHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered, bool isSelected) const
{
    return Interaction::allowsDeleteHitTesting(allowsInteraction, isScrolling, isPointerHovered, isSelected);
}

bool ClipboardItemCardPolicy::showsPreviewAffordance(bool allowsInteraction, bool isScrolling, bool isPointerHovered) const
{
    return Interaction::showsPreviewAffordance(allowsInteraction, isScrolling, isPointerHovered);
}

bool ClipboardItemCardPolicy::allowsPreviewHitTesting(bool allowsInteraction, bool isScrolling, bool isPointerHovered) const
{
    return Interaction::allowsPreviewHitTesting(allowsInteraction, isScrolling, isPointerHovered);
}

bool ClipboardItemCardPolicy::showsPointerHoverMotion(bool allowsInteraction, bool isScrolling, bool isPointerHovered) const
{
    return Interaction::showsPointerHoverMotion(allowsInteraction, isScrolling, isPointerHovered);
}

// The same rule guards ClipboardItemCardState::handleBodyPrimaryClick, so a change to it alters
// both what the view offers and which clicks are acted on.
bool ClipboardItemCardPolicy::allowsCardBodyPrimaryClick(bool allowsInteraction, bool isScrolling) const
{
    return Interaction::allowsCardBodyPrimaryClick(allowsInteraction, isScrolling);
}

bool ClipboardItemCardPolicy::isHero(bool isSelected, bool isDeleting) const
{
    return Spotlight::isHero(isSelected, isDeleting);
}

double ClipboardItemCardPolicy::opacity(bool isReceded, bool isPointerHovered, bool isDeleting) const
{
    return Spotlight::opacity(isReceded, isPointerHovered, isDeleting);
}

// isHero and isReceded are expected to be the results of the methods of those names, worked out
// for the same card and the same isDeleting value.
double ClipboardItemCardPolicy::scale(bool isHero, bool isReceded, bool isPointerHovered, bool isDeleting, bool reduceMotion) const
{
    return Spotlight::scale(isHero, isReceded, isPointerHovered, isDeleting, reduceMotion);
}

double ClipboardItemCardPolicy::hoverOffset(bool isPointerHovered, bool isDeleting, bool reduceMotion) const
{
    return Spotlight::hoverOffset(isPointerHovered, isDeleting, reduceMotion);
}

int ClipboardItemCardPolicy::stackingOrder(bool isHero) const
{
    return Spotlight::stackingOrder(isHero);
}

bool ClipboardItemCardPolicy::isReceded(bool hasHero, bool isSelected, bool isDeleting) const
{
    return Spotlight::isReceded(hasHero, isSelected, isDeleting);
}

bool ClipboardItemCardPolicy::animatesSpotlight(bool reduceMotion, bool isScrolling, bool animatesSpotlight) const
{
    // Two arguments are adapted on the way. A scroll reported by either the view or the shared
    // gate counts, so isScrolling = false with the gate set still passes true; and the last flag
    // is inverted, so animatesSpotlight = false arrives as true.
    return Spotlight::animates(reduceMotion, isScrolling || ClipboardScrollInteractionGate::isUserScrolling, !animatesSpotlight);
}

QVariantMap ClipboardItemCardPolicy::spotlightCurve() const
{
    // The curve depends on no card state; whether it should be used at all is answered by
    // animatesSpotlight.
    return IslandMotionEasing::describe(HeroMomentsStyle::clipboardCardAnimation(false));
}

QVariantList ClipboardItemCardPolicy::footerScrimColors(bool enhanced, bool document) const
{
    // Each colour is boxed in a QVariant so that QML receives a plain list, in the order the
    // policy returns its stops.
    QVariantList colors;
    for (const QColor& color : ClipboardCardFooterScrimPolicy::gradientStops(enhanced, document))
        colors.append(QVariant::fromValue(color));
    return colors;
}

double ClipboardItemCardPolicy::footerTopPadding(bool enhanced, bool document) const
{
    return ClipboardCardFooterScrimPolicy::topPadding(enhanced, document);
}

double ClipboardItemCardPolicy::footerRequiredHeight(bool hasFilename, bool document, bool enhanced) const
{
    // The order here is filename, document, enhanced, whereas the other two footer methods take
    // enhanced before document. All are bools, so swapped arguments would compile without
    // complaint.
    return ClipboardCardFooterScrimPolicy::requiredOverlayHeight(hasFilename, document, enhanced);
}
