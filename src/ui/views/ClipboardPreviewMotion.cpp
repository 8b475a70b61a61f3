/*
 * Takes the preview's curves and transition from the island's shared tokens and turns them into
 * maps that QML can read. Each invokable passes its reduceMotion flag to the matching static and
 * converts what comes back, so a change to a static reaches the view too. Nothing is kept between
 * calls, so they can come in any order.
 */
#include "ClipboardPreviewMotion.h"

#include "components/IslandMotionEasing.h"
#include "components/IslandOverlayTransition.h"
#include "components/IslandStateTransitionTokens.h"

MotionCurve ClipboardPreviewMotion::openAnimation(bool reduceMotion)
{
    return IslandStateTransitionTokens::overlayAnimation(reduceMotion);
}

MotionCurve ClipboardPreviewMotion::closeAnimation(bool reduceMotion)
{
    return IslandStateTransitionTokens::overlayAnimation(reduceMotion);
}

MotionCurve ClipboardPreviewMotion::listVisibilityAnimation(bool reduceMotion)
{
    return IslandStateTransitionTokens::overlayAnimation(reduceMotion);
}

IslandTransition ClipboardPreviewMotion::transition(bool reduceMotion)
{
    return IslandOverlayTransition::quickLook(reduceMotion);
}

QVariantMap ClipboardPreviewMotion::openCurve(bool reduceMotion) const
{
    return IslandMotionEasing::describe(openAnimation(reduceMotion));
}

QVariantMap ClipboardPreviewMotion::closeCurve(bool reduceMotion) const
{
    return IslandMotionEasing::describe(closeAnimation(reduceMotion));
}

QVariantMap ClipboardPreviewMotion::listVisibilityCurve(bool reduceMotion) const
{
    return IslandMotionEasing::describe(listVisibilityAnimation(reduceMotion));
}

QVariantMap ClipboardPreviewMotion::insertion(bool reduceMotion) const
{
    // Only the insertion half of the transition is read. The keys are plain strings, so a renamed
    // one still compiles and has to be matched by hand wherever the map is read.
    const IslandTransitionStep step = transition(reduceMotion).insertion;
    return {{QStringLiteral("offsetX"), step.offsetX}, {QStringLiteral("offsetY"), step.offsetY}, {QStringLiteral("scale"), step.scale}, {QStringLiteral("fades"), step.fades}};
}
