/*
 * Turns one snapshot of inputs into the values the island's root view applies, without touching
 * the model or keeping anything between calls. make() fills a fresh value from top to bottom: the
 * state predicates come first, then the motion profile and header strip, then geometry, pill
 * morph, opacities and atmosphere. Later steps read fields set by earlier ones, so the blocks
 * cannot be reordered freely. The remaining functions are small rules that make() uses, or readers
 * that turn its optional strip and atmosphere into plain colours and strings.
 */
#include "NotchPanelPresentationValues.h"

#include "IslandHeaderStripPolicy.h"
#include "IslandPixelScale.h"
#include "features/notch/CompactTaskPillNotchPolicy.h"
#include "features/notch/IslandContinuityMorphPolicy.h"
#include "features/notch/NotchGrowthCurve.h"
#include "features/notch/NotchHeaderLayoutMetrics.h"
#include "features/notch/TaskReminderMotionPolicy.h"

#include <algorithm>

QSizeF NotchPanelPresentationValues::continuitySeed(const NotchPresentationMetrics& metrics)
{
    return metrics.hasHardwareNotch ? metrics.dismissTargetSize : metrics.teaserSize;
}

double NotchPanelPresentationValues::contentHeightFor(double expandedHeight, bool hasStrip)
{
    return NotchPresentationMetrics::contentHeightFor(expandedHeight, hasStrip);
}

// Without a notch the inset applies in Expanded and Dismissing alone; Expanding, the teasers and
// the pills get 0.
double NotchPanelPresentationValues::canvasTopInsetFor(const NotchPresentationMetrics& metrics, PanelState state)
{
    if (metrics.hasHardwareNotch)
        return 0;
    return state == PanelState::Expanded || state == PanelState::Dismissing ? metrics.externalTopInset : 0.0;
}

NotchPanelPresentationValues NotchPanelPresentationValues::make(const Inputs& in)
{
    NotchPanelPresentationValues v;
    const PanelState state = in.state;
    const IslandMotionPhase phase = in.motionPhase;
    const double p = in.progress;
    const NotchPresentationMetrics& m = in.metrics;

    // State predicates.
    v.isCompactTaskPill = PanelStates::isCompactTaskPill(state);
    v.isQuickTaskSuccess = state == PanelState::QuickTaskSuccess;
    v.isTaskReminder = state == PanelState::TaskReminder;
    v.usesMorphCompactPillShell = CompactTaskPillNotchPolicy::usesMorphShell(state, m.hasHardwareNotch);
    // A pill counts as leaving by its motion phase, Contract, whatever its state is; the open
    // island below goes by the Dismissing state instead.
    v.isMorphCompactPillDismissing = v.usesMorphCompactPillShell && phase == IslandMotionPhase::Contract;
    v.isExpandedIslandDismissing =
        state == PanelState::Dismissing && !v.usesMorphCompactPillShell && !v.isCompactTaskPill;
    // Holds while the state is still Expanding, even if the phase has already reached Expanded,
    // and ends when the state itself becomes Expanded. The Seed phase is left out, so the
    // continuity morph does not start there.
    v.isExpandedIslandContinuityLaunching =
        !v.usesMorphCompactPillShell && !v.isCompactTaskPill && state == PanelState::Expanding
        && (phase == IslandMotionPhase::Bloom || phase == IslandMotionPhase::Settle
            || phase == IslandMotionPhase::Expanded);
    v.usesExpandedIslandContinuityMorph = v.isExpandedIslandDismissing || v.isExpandedIslandContinuityLaunching;
    v.isExpandedIslandDismissContentActive =
        v.isExpandedIslandDismissing && IslandContinuityMorphPolicy::launchSilhouetteProgress(p) < 1;
    v.isPassiveTeaserVisible = state == PanelState::ApproachGlow || state == PanelState::Teasing;
    // A dismissal blocks the pointer for its whole length, a launch only until progress reaches
    // 0.94: at 0.93 the island still blocks, at 0.94 it takes input though it is still growing.
    v.blocksPointerDuringContinuityMorph =
        v.isExpandedIslandDismissing || (v.isExpandedIslandContinuityLaunching && p < 0.94);
    v.isHeaderVisuallyExpanded = NotchHeaderLayoutMetrics::isVisuallyExpanded(state, phase, p);
    v.showsHeader = m.shouldRenderHeader(state, phase, p);
    v.shouldRenderContent = m.shouldRenderContent(state, phase, p);
    // Both must agree: the state can be Expanded while the phase is still on its way, and the
    // reverse.
    v.isPanelSettled = state == PanelState::Expanded && phase == IslandMotionPhase::Expanded;

    // Motion profile and strip first: the geometry depends on them.
    v.motionProfile = IslandMotionProfile::make(in.reduceMotion);
    // An empty result means no strip. The content height below depends on that, so this has to be
    // resolved before the geometry.
    v.headerStripKind = IslandHeaderStripPolicy::resolve(in.contentMode, in.showsCommandStrip,
                                                         in.showsCommandStripGuideTip, in.showsShortcutHelp,
                                                         in.availableUpdateVersion, in.isUpdateStripDismissed);

    // Geometry.
    v.shellCanvasSize = m.shellCanvasSize(state, phase, p);
    v.shellCanvasFrame = m.shellFrameInCanvas(state, phase, p);
    v.canvasTopInset = canvasTopInsetFor(m, state);
    // A zero or negative scale is replaced by 2, the default in Inputs, before the offset is
    // aligned with it.
    v.pixelScale = in.pixelScale > 0 ? in.pixelScale : 2;
    // The morphing pill is tested first, so it keeps its fractional offset in whatever state it
    // is. The open island and the passive teasers snap to the pixel grid.
    if (v.usesMorphCompactPillShell)
        v.shouldPixelSnapShellOffset = false;
    else if (state == PanelState::Expanded || state == PanelState::Expanding || v.isExpandedIslandDismissing)
        v.shouldPixelSnapShellOffset = true;
    else
        v.shouldPixelSnapShellOffset = v.isPassiveTeaserVisible;
    const QPointF origin = v.shellCanvasFrame.topLeft();
    // Only the offset is aligned. shellCanvasFrame keeps its unrounded origin, so the two can
    // differ by a fraction of a pixel.
    v.shellOffset = v.shouldPixelSnapShellOffset ? QPointF(IslandPixelScale::pixelAligned(origin.x(), v.pixelScale),
                                                           IslandPixelScale::pixelAligned(origin.y(), v.pixelScale))
                                                 : origin;
    // The continuity morph already covers Expanding in the phases Bloom, Settle and Expanded, so
    // for the island this scale is left with the other phases of Expanding, such as Seed, on a
    // notch. Everywhere else both scales stay exactly 1.
    const bool bloomScales = !v.isCompactTaskPill && !in.reduceMotion && m.hasHardwareNotch
                             && !v.usesExpandedIslandContinuityMorph && state == PanelState::Expanding;
    v.shellScaleX = bloomScales ? NotchGrowthCurve::widthBloomScale(p) : 1.0;
    v.shellScaleY = bloomScales ? NotchGrowthCurve::scale(p, v.motionProfile.settleOvershootScale) : 1.0;
    v.contentHeight = contentHeightFor(m.expandedSize.height(), v.headerStripKind.has_value());
    v.continuitySeedSize = continuitySeed(m);

    // Compact pill morph; at rest outside the pills, so that the open island's growth and closing
    // frames do not change these values (and everything bound to them) for nothing.
    const bool pillMotion = v.usesMorphCompactPillShell || v.isCompactTaskPill;
    // Outside the pills the three calls below get a constant 1 and a dismissing flag that is
    // false, so their results stay equal from frame to frame.
    const double pillProgress = pillMotion ? p : 1.0;
    v.morphCompactPillContentOpacity = TaskReminderMotionPolicy::contentOpacity(pillProgress, v.isMorphCompactPillDismissing);
    v.morphCompactPillContentScale = TaskReminderMotionPolicy::contentScale(pillProgress, v.isMorphCompactPillDismissing);
    v.morphCompactPillContentOffset = TaskReminderMotionPolicy::contentOffsetY(pillProgress, v.isMorphCompactPillDismissing);

    // Opacities.
    if (v.usesMorphCompactPillShell)
        v.shellOpacity = TaskReminderMotionPolicy::shellOpacity(p, v.isMorphCompactPillDismissing);
    else if (state == PanelState::Dismissing && phase == IslandMotionPhase::Contract)
        v.shellOpacity = NotchGrowthCurve::dismissShellOpacity(p);
    else
        v.shellOpacity = m.shellOpacity(state, phase);

    // The order decides: a compact pill has no header at all, either half of the continuity morph
    // holds it at 1 regardless of progress, and only the remaining cases follow the reveal curve.
    if (v.isCompactTaskPill)
        v.headerOpacity = 0;
    else if (v.isExpandedIslandDismissing || v.isExpandedIslandContinuityLaunching)
        v.headerOpacity = 1;
    else
        v.headerOpacity = m.headerRevealOpacity(state, p);

    // A morphing pill fades its content along the curve computed above. A compact pill without
    // that shell switches instead: 0 until Settle, then 1, with no steps between.
    if (v.usesMorphCompactPillShell)
        v.contentOpacity = v.morphCompactPillContentOpacity;
    else if (v.isCompactTaskPill)
        v.contentOpacity = phase == IslandMotionPhase::Settle || phase == IslandMotionPhase::Expanded ? 1 : 0;
    else if (v.isExpandedIslandDismissing || v.isExpandedIslandContinuityLaunching)
        v.contentOpacity = 1;
    else
        v.contentOpacity = v.shouldRenderContent ? 1 : 0;

    // Shell atmosphere.
    if (!v.usesMorphCompactPillShell && !v.isCompactTaskPill) {
        // Dismissing counts as an expanded shell, so the atmosphere is resolved the same way until
        // the island is gone. Pills skip this block and keep an empty atmosphere, which
        // atmosphereColor() reports as transparent.
        const bool expandedShell =
            state == PanelState::Expanded || state == PanelState::Expanding || v.isExpandedIslandDismissing;
        v.shellAtmosphere = NotchShellAtmosphere::resolved(in.contentMode.selectedTab(), expandedShell, in.cinemaPrimary);
    }
    v.shellAtmosphereOpacityMultiplier = m.externalTopInset <= 4 ? 1.12 : 1.0;
    return v;
}

// The computed opacity replaces whatever alpha the accent carries. The clamp is needed because the
// multiplier can be above 1: an opacity of 0.5 times 1.12 gives 0.56, while 0.9 times 1.12 gives
// 1.008 and is cut to 1.
QColor NotchPanelPresentationValues::atmosphereColor(bool leading) const
{
    if (!shellAtmosphere)
        return QColor(0, 0, 0, 0);
    const NotchShellAtmosphere& a = *shellAtmosphere;
    QColor color = leading ? a.leadingAccent : a.trailingAccent;
    const double opacity = (leading ? a.leadingOpacity : a.trailingOpacity) * shellAtmosphereOpacityMultiplier;
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

// Any kind other than Update is reported as "commands", so a new kind needs its own case here. No
// strip gives an empty string.
QString NotchPanelPresentationValues::headerStripKindName() const
{
    if (!headerStripKind)
        return {};
    return headerStripKind->kind == IslandHeaderStripKind::Kind::Update ? QStringLiteral("update")
                                                                        : QStringLiteral("commands");
}

QString NotchPanelPresentationValues::updateStripAccessibilityLabel() const
{
    return IslandHeaderStripPolicy::updateStripAccessibilityLabel(headerStripVersion());
}
