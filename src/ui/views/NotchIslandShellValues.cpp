/*
 * Derives one complete set of shell drawing values from the panel state, motion phase and launch
 * progress. The work is done by make, which fills a fresh struct from top to bottom: the
 * classifying flags come first, and the outline, shadow, rim, overlay and top-edge sections read
 * them, so the order of the sections matters. Values that follow progress come from the policy and
 * curve types, while the fixed opacities and radii are picked here by state.
 */
#include "NotchIslandShellValues.h"

#include "NotchShellTopFlushPolicy.h"
#include "features/notch/CompactTaskPillNotchPolicy.h"
#include "features/notch/IslandContinuityMorphPolicy.h"
#include "features/notch/NotchGrowthCurve.h"
#include "features/notch/NotchLaunchShellShapePolicy.h"
#include "features/notch/TaskReminderShellPolicy.h"

#include <algorithm>

NotchIslandShellValues NotchIslandShellValues::make(const Inputs& in)
{
    NotchIslandShellValues v;
    const NotchPresentationMetrics& m = in.metrics;
    const PanelState state = in.state;
    const IslandMotionPhase phase = in.motionPhase;
    const double p = in.launchProgress;
    const bool notch = m.hasHardwareNotch;

    v.isCompactTaskPill = PanelStates::isCompactTaskPill(state);
    // The compact pill counts as expanded too, so code that treats the two differently must test
    // for the pill first.
    v.isExpanded = state == PanelState::Expanded || state == PanelState::Expanding || state == PanelState::Dismissing
                   || v.isCompactTaskPill;
    v.isTaskReminderShell = CompactTaskPillNotchPolicy::usesMorphShell(state, notch);
    v.continuitySilhouetteIsIdentity = IslandContinuityMorphPolicy::launchSilhouetteProgress(p) >= 1;
    // While a dismissal's silhouette progress is still at least 1, the shell keeps the look of the
    // expanded state. Once progress falls below that, the ordinary dismissal values take over.
    v.continuityChromeHoldsExpanded = !v.isCompactTaskPill && !v.isTaskReminderShell
                                      && state == PanelState::Dismissing && v.continuitySilhouetteIsIdentity;
    v.suppressesLaunchDepth = NotchShellTopFlushPolicy::suppressesDepthDuringLaunch(state, notch);
    // Depth appears only after its curve has reached 0.85. Until then an expanding shell gets no
    // shadow below.
    v.showsLaunchDepth = !v.suppressesLaunchDepth && NotchGrowthCurve::depthOpacity(p) >= 0.85;
    v.usesMorphCompositingBypass = !notch && state == PanelState::Expanding;
    v.usesClippedShadow = v.isTaskReminderShell;
    v.topEdgeChromeState = v.continuityChromeHoldsExpanded ? PanelState::Expanded : state;

    // Outline.
    const NotchShellShapeMetrics shape = NotchLaunchShellShapePolicy::shapeMetrics(m, state, phase, p);
    v.topCornerRadius = shape.topCornerRadius;
    v.bottomCornerRadius = shape.bottomCornerRadius;
    if (v.isTaskReminderShell)
        v.morphCompactPillShellSize =
            TaskReminderShellPolicy::shellSize(m, state, p, phase == IslandMotionPhase::Contract);

    // Depth shadow; d shrinks the dismissal shadow with the silhouette.
    if (state == PanelState::Dismissing && !v.isCompactTaskPill && !v.isTaskReminderShell)
        v.continuityDismissShadowProgress =
            v.continuityChromeHoldsExpanded ? 1.0 : IslandContinuityMorphPolicy::launchSilhouetteProgress(p);
    // At a silhouette progress of 0.5 the dismissal shadow is 0.225 opacity, radius 14 and offset
    // 9, half of the expanded 0.45, 28 and 18.
    const double d = v.continuityDismissShadowProgress;
    const auto shadow = [&](double opacity, double radius, double y) {
        v.shellShadowOpacity = opacity;
        v.shellShadowRadius = radius;
        v.shellShadowY = y;
    };
    // The order of these cases decides the result. States without a shadow come first, the held
    // chrome precedes the shrinking dismissal, and the pill precedes isExpanded, which is also
    // true for it.
    if (v.isTaskReminderShell || state == PanelState::ApproachGlow
        || (state == PanelState::Expanding && !v.showsLaunchDepth))
        shadow(0, 0, 0);
    else if (v.continuityChromeHoldsExpanded)
        shadow(0.45, 28, 18);
    else if (state == PanelState::Dismissing)
        shadow(0.45 * d, 28 * d, 18 * d);
    else if (v.isCompactTaskPill)
        shadow(0.34, 14, 8);
    else if (v.isExpanded)
        shadow(0.45, 28, 18);
    else
        shadow(0.28, 10, 4);

    // Jewel rim.
    if (v.isTaskReminderShell || notch || state == PanelState::Teasing || state == PanelState::ApproachGlow)
        v.jewelRimTargetOpacity = 0;
    else if (v.isCompactTaskPill)
        v.jewelRimTargetOpacity = 0.14;
    else if (state == PanelState::Expanding || state == PanelState::Expanded || state == PanelState::Dismissing
             || v.continuityChromeHoldsExpanded)
        v.jewelRimTargetOpacity = 0.11;
    else
        v.jewelRimTargetOpacity = 0.06;
    // Only an expanding shell fades its rim in with progress; in other states the rim stands at
    // its target at once.
    v.jewelRimRevealMultiplier = state == PanelState::Expanding && !v.continuityChromeHoldsExpanded
                                     ? NotchGrowthCurve::jewelRimOpacity(p)
                                     : 1.0;
    v.borderOpacity = v.jewelRimTargetOpacity * v.jewelRimRevealMultiplier;
    v.drawsJewelRim = v.jewelRimTargetOpacity > 0 && !v.isTaskReminderShell;
    // Expressed relative to the 0.11 of the expanded shell: the resting 0.06 gives about 0.55, and
    // the pill's 0.14 would give 1.27 and is capped at 1.
    v.jewelRimStrength = std::min(v.borderOpacity / 0.11, 1.0);
    v.continuityAccentChromeOpacity =
        v.continuityChromeHoldsExpanded || (state == PanelState::Dismissing && !v.isCompactTaskPill)
            ? 1.0
            : NotchGrowthCurve::jewelRimOpacity(p);

    // Body and overlays.
    v.usesExternalLaunchFill = !v.isTaskReminderShell && v.suppressesLaunchDepth;
    v.shellFillOpacity = m.shellFillOpacity(state, phase);
    // The atmosphere needs a palette and is left out where the external launch fill is used, as
    // well as for the reminder shell.
    v.drawsAtmosphere = !v.usesExternalLaunchFill && in.hasAtmosphere && !v.isTaskReminderShell
                        && NotchShellTopFlushPolicy::usesTopAccentChrome(notch);
    v.drawsCompressionShadow = !v.isTaskReminderShell;
    const bool compressionVisible = state == PanelState::Expanded || v.continuityChromeHoldsExpanded
                                    || state == PanelState::Dismissing || v.showsLaunchDepth;
    // The shadow can be enabled for drawing and still have zero opacity, as in a resting shell.
    v.compressionShadowOpacity = !compressionVisible ? 0.0 : notch ? 0.34
                                                                   : 0.24;
    v.compressionShadowHeight = notch ? 28 : 20;
    v.drawsBloomSheen = in.motionProfile.showsSheen && state == PanelState::Expanding
                        && phase == IslandMotionPhase::Bloom && notch;
    // The radius stays 0 when there is no sheen to draw.
    if (v.drawsBloomSheen)
        v.bloomSheenCornerRadius =
            NotchLaunchShellShapePolicy::shapeMetrics(m, PanelState::Expanding, IslandMotionPhase::Bloom, p)
                .bottomCornerRadius;
    // Compositing is off while an island without a notch expands, and for the reminder shell in
    // any phase.
    v.compositingEnabled = !v.usesMorphCompositingBypass && !v.isTaskReminderShell;

    // Top-edge fills, outside the clip.
    if (NotchShellTopFlushPolicy::usesTopFlushFill(v.topEdgeChromeState, notch)) {
        // The launch fill takes precedence over the settled seal, so at most one is chosen. If
        // neither applies, the defaults of None and height 0 remain.
        v.topEdgeFill = TopEdgeFill::LaunchFlush;
        v.topEdgeFillHeight = 12;
    } else if (NotchShellTopFlushPolicy::usesSettledTopEdgeSeal(v.topEdgeChromeState, notch, m.externalTopInset)) {
        v.topEdgeFill = TopEdgeFill::SettledSeal;
        v.topEdgeFillHeight = NotchShellTopFlushPolicy::settledTopEdgeSealHeight(notch);
    }

    v.teaserGlowOpacity = m.teaserGlowOpacity(state, phase);
    return v;
}

QString NotchIslandShellValues::topEdgeFillName() const
{
    // Each enumerator is listed without a default, so a compiler can warn when a new one has no
    // name here.
    switch (topEdgeFill) {
    case TopEdgeFill::LaunchFlush:
        return QStringLiteral("launchFlush");
    case TopEdgeFill::SettledSeal:
        return QStringLiteral("settledSeal");
    case TopEdgeFill::None:
        break;
    }
    return QStringLiteral("none");
}
