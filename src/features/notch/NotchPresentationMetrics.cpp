/*
 * Lays out the island for one screen and then answers how its shell is drawn at a given state,
 * motion phase and progress. The layout is built once by make; the two pill builders start from
 * its collapsed result and replace the window frame and pill sizes. The drawing queries only read
 * the finished value, and most branch on whether the screen has a notch. Shell size and canvas
 * size are worked out separately and combined into the shell's position, so a change to one
 * usually needs a matching change in the other.
 */
#include "NotchPresentationMetrics.h"

#include "CompactTaskPillNotchPolicy.h"
#include "NotchGrowthCurve.h"
#include "QuickTaskCompactPillSizing.h"
#include "TaskReminderShellPolicy.h"

#include <algorithm>
#include <cmath>

namespace {
using Phase = IslandMotionPhase;

// Free space to the left, right and top of the open shell. The bottom gets none: the shell ends
// flush with its canvas.
constexpr double canvasPadding = 12;

// A missing phase counts as late here, while isShrinkPhase, which lists the same three phases,
// answers false for it. The two are not interchangeable.
bool isLatePhase(std::optional<Phase> phase)
{
    return !phase || *phase == Phase::ContentExit || *phase == Phase::Contract || *phase == Phase::FadeOut;
}

bool isGrowthPhase(std::optional<Phase> phase)
{
    return phase && (*phase == Phase::Bloom || *phase == Phase::Settle || *phase == Phase::Expanded);
}

bool isShrinkPhase(std::optional<Phase> phase)
{
    return phase && (*phase == Phase::ContentExit || *phase == Phase::Contract || *phase == Phase::FadeOut);
}

bool is(std::optional<Phase> phase, Phase value)
{
    return phase && *phase == value;
}

// The width grows by the padding twice, the height once: 620 by 360 becomes 644 by 372.
QSizeF padded(QSizeF size)
{
    return {size.width() + 2 * canvasPadding, size.height() + canvasPadding};
}

// Negative, infinite and NaN insets all become 0, so they cannot spoil the heights they are added
// to.
double safeInset(double inset)
{
    return std::isfinite(inset) ? std::max(inset, 0.0) : 0.0;
}
} // namespace

// --- Building -------------------------------------------------------------------------------------

NotchPresentationMetrics NotchPresentationMetrics::make(const NotchGeometry& geometry,
                                                        const NotchMetricsSettings& unsafeSettings, bool expanded,
                                                        double externalTopInset)
{
    // Every settings value below is read from this fitted copy, not from the argument.
    const NotchMetricsSettings s =
        unsafeSettings.fittedTo(geometry.screenFrame.width, geometry.screenFrame.height);
    const bool notched = geometry.hasHardwareNotch();
    const ScreenRect notch = geometry.estimatedNotchRect();
    // Only the branch without a notch uses this margin: twice in the width, once in the height,
    // the same proportions as the canvas padding.
    const double e = expanded ? 12 : 0;

    NotchPresentationMetrics m;
    m.screenFrame = geometry.screenFrame;
    m.hasHardwareNotch = notched;
    m.expandedSize = {s.panelWidth, s.expandedPanelHeight};
    m.expandedCornerRadius = s.expandedCornerRadius;
    m.quickTaskSuccessSize = quickTaskSuccessSizeFor(notched);
    m.quickTaskReminderSize = {notched ? 334.0 : 342.0, 100.0};
    m.topInset = 0;
    m.horizontalInset = 0;
    m.compactPillNotchClearance = 0;
    m.passiveTeaserUsesLaunchHost = false;

    double windowWidth = 0;
    double windowHeight = 0;
    if (notched) {
        m.collapsedSize = {s.collapsedPanelWidth, s.collapsedPanelHeight};
        m.teaserSize = m.collapsedSize;
        // Slightly larger than the notch, so the silhouette the shell grows from covers it with 2
        // to spare in each dimension.
        m.dismissTargetSize = {notch.width + 2, notch.height + 2};
        m.collapsedCornerRadius = s.collapsedCornerRadius;
        m.teaserCornerRadius = s.collapsedCornerRadius;
        m.externalTopInset = 0;
        m.notchExclusionWidth = headerGap(true, notch.width);
        // With a notch the window itself changes size: the collapsed pill when closed, and the
        // padded panel when open, for example 644 by 372 for a 620 by 360 panel.
        windowWidth = expanded ? s.panelWidth + 24 : s.collapsedPanelWidth;
        windowHeight = expanded ? s.expandedPanelHeight + 12 : s.collapsedPanelHeight;
    } else {
        m.collapsedSize = {s.nonNotchedCollapsedPanelWidth, s.nonNotchedCollapsedPanelHeight};
        m.teaserSize = {s.externalTeaserWidth, s.externalTeaserHeight};
        m.dismissTargetSize = m.teaserSize;
        m.collapsedCornerRadius = 11;
        m.teaserCornerRadius = 11;
        m.externalTopInset = safeInset(externalTopInset);
        m.notchExclusionWidth = headerGap(false, 0);
        // Without a notch even the collapsed window has the full panel size; expanding adds only
        // the margin. A 620 by 360 panel with an inset of 30 gives 620 by 390 collapsed and 644 by
        // 402 expanded.
        windowWidth = s.panelWidth + 2 * e;
        windowHeight = s.expandedPanelHeight + m.externalTopInset + e;
    }
    m.headerNotchGap = m.notchExclusionWidth;
    // The top inset comes from the desktop, not the settings; the window still stays on the screen.
    if (std::isfinite(geometry.screenFrame.height) && geometry.screenFrame.height > 0)
        windowHeight = std::min(windowHeight, geometry.screenFrame.height);
    // The origin is bottom-left, so subtracting the height from the top edge pins the window to
    // the top of the screen. On a screen spanning 0 to 1000, a height of 372 puts the window's y
    // at 628.
    m.windowFrame = {geometry.screenFrame.midX() - windowWidth / 2, geometry.screenFrame.maxY() - windowHeight,
                     windowWidth, windowHeight};
    return m;
}

NotchPresentationMetrics NotchPresentationMetrics::makeQuickTaskSuccess(const NotchGeometry& geometry,
                                                                        const NotchMetricsSettings& settings,
                                                                        const QString& title)
{
    const double clearance = CompactTaskPillNotchPolicy::clearance(geometry);
    const bool notched = geometry.hasHardwareNotch();
    const QSizeF pill = QuickTaskCompactPillSizing::successPillSize(title, notched, clearance);
    // The collapsed layout supplies the radii and remaining sizes; its window frame is overwritten
    // next. The inset of 0 leaves the pill flush with the screen's top.
    NotchPresentationMetrics m = make(geometry, settings, false, 0);
    m.windowFrame = {geometry.screenFrame.midX() - pill.width() / 2, geometry.screenFrame.maxY() - pill.height(),
                     pill.width(), pill.height()};
    m.quickTaskSuccessSize = pill;
    // Here the reminder size is the general one with the notch clearance added, not one fitted to
    // a text.
    m.quickTaskReminderSize = quickTaskReminderSizeFor(notched, clearance);
    m.compactPillNotchClearance = clearance;
    return m;
}

NotchPresentationMetrics NotchPresentationMetrics::makeTaskReminder(const NotchGeometry& geometry,
                                                                    const NotchMetricsSettings& settings,
                                                                    const QString& title, const QString& dueLabel)
{
    const double clearance = CompactTaskPillNotchPolicy::clearance(geometry);
    const bool notched = geometry.hasHardwareNotch();
    const QSizeF pill = QuickTaskCompactPillSizing::reminderPillSize(title, dueLabel, notched, clearance);
    // Only the reminder size is fitted here; quickTaskSuccessSize keeps the general value from
    // make.
    NotchPresentationMetrics m = make(geometry, settings, false, 0);
    m.windowFrame = {geometry.screenFrame.midX() - pill.width() / 2, geometry.screenFrame.maxY() - pill.height(),
                     pill.width(), pill.height()};
    m.quickTaskReminderSize = pill;
    m.compactPillNotchClearance = clearance;
    return m;
}

QSizeF NotchPresentationMetrics::quickTaskSuccessSizeFor(bool hasHardwareNotch)
{
    return {hasHardwareNotch ? 278.0 : 286.0, 58.0};
}

// The clearance adds height only on a notched screen: 32 gives 334 by 132. Without a notch it is
// ignored.
QSizeF NotchPresentationMetrics::quickTaskReminderSizeFor(bool hasHardwareNotch, double notchClearance)
{
    if (!hasHardwareNotch)
        return {342, 100};
    return {334, safeInset(notchClearance) + 100};
}

// The strip costs 40 more than the header alone: a height of 360 leaves 272 without it and 232
// with it. Heights too small for the fixed parts, and NaN, give 0 instead of a negative size.
double NotchPresentationMetrics::contentHeightFor(double expandedHeight, bool hasStrip)
{
    const double height = expandedHeight - (hasStrip ? 128 : 88);
    return height > 0 ? height : 0.0;
}

// A notch 200 wide gives a gap of 228; without a notch the 28 remains as a plain gap.
double NotchPresentationMetrics::headerGap(bool hasHardwareNotch, double notchWidth)
{
    return hasHardwareNotch ? notchWidth + 28 : 28;
}

// Describes a notched island, so queries on it take the notched branches. Fields not set here keep
// their defaults of 0 or false, and both header gaps are equal, as in make.
NotchPresentationMetrics NotchPresentationMetrics::fallback()
{
    NotchPresentationMetrics m;
    m.screenFrame = {};
    m.windowFrame = {0, 0, 620, 360};
    m.collapsedSize = {262, 46};
    m.teaserSize = {262, 46};
    m.quickTaskSuccessSize = {278, 58};
    m.quickTaskReminderSize = {334, 100};
    m.dismissTargetSize = {210, 34};
    m.expandedSize = {620, 360};
    m.collapsedCornerRadius = 15;
    m.teaserCornerRadius = 15;
    m.expandedCornerRadius = 28;
    m.hasHardwareNotch = true;
    m.notchExclusionWidth = 254;
    m.headerNotchGap = 254;
    return m;
}

// --- Frames ---------------------------------------------------------------------------------------

double NotchPresentationMetrics::topInsetFor(PanelState) const
{
    return hasHardwareNotch ? 0 : externalTopInset;
}

ScreenRect NotchPresentationMetrics::externalLaunchHostWindowFrame() const
{
    // For a 620 by 360 panel without inset this is 644 by 384. The first 12 lie above the screen,
    // so a shell drawn 12 below the window's top starts at the screen's edge; the last 12 are
    // spare room below it.
    const double width = expandedSize.width() + 24;
    const double height = expandedSize.height() + 12 + topInsetFor(PanelState::Expanding) + 12;
    return {screenFrame.midX() - width / 2, screenFrame.maxY() + 12 - height, width, height};
}

// Any state other than TaskReminder gets the success size, even one that is no pill, so the state
// has to be checked beforehand.
QSizeF NotchPresentationMetrics::compactTaskPillSize(PanelState state) const
{
    return state == PanelState::TaskReminder ? quickTaskReminderSize : quickTaskSuccessSize;
}

bool NotchPresentationMetrics::isMorphPill(PanelState state) const
{
    return PanelStates::isCompactTaskPill(state) && CompactTaskPillNotchPolicy::usesMorphShell(state, hasHardwareNotch);
}

QSizeF NotchPresentationMetrics::baseSize() const
{
    return hasHardwareNotch ? dismissTargetSize : teaserSize;
}

// --- Shell size -----------------------------------------------------------------------------------

QSizeF NotchPresentationMetrics::shellSize(PanelState state, std::optional<IslandMotionPhase> phase) const
{
    // With no progress given, the morph is answered at one of its ends: 0 in Seed, Contract and
    // FadeOut, 1 otherwise. The last argument is set for Contract alone, which separates it from
    // the other two.
    if (isMorphPill(state)) {
        if (is(phase, Phase::Seed) || is(phase, Phase::FadeOut))
            return TaskReminderShellPolicy::shellSize(*this, state, 0, false);
        if (is(phase, Phase::Contract))
            return TaskReminderShellPolicy::shellSize(*this, state, 0, true);
        return TaskReminderShellPolicy::shellSize(*this, state, 1, false);
    }
    switch (state) {
    case PanelState::Collapsed:
        return dismissTargetSize;
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        return teaserSize;
    case PanelState::Expanded:
        return expandedSize;
    case PanelState::Expanding:
        if (is(phase, Phase::Seed))
            return baseSize();
        if (isGrowthPhase(phase))
            return expandedSize;
        // Reached with a late phase or none: a notched screen then assumes the open size, another
        // screen the starting size.
        return hasHardwareNotch ? expandedSize : dismissTargetSize;
    case PanelState::Dismissing:
        // The shell reports its full size through all three shrink phases and drops to the small
        // one only outside them.
        return isShrinkPhase(phase) ? expandedSize : dismissTargetSize;
    case PanelState::QuickTaskSuccess: // a plain pill on a screen without a notch
        if (is(phase, Phase::Seed) || is(phase, Phase::Contract) || is(phase, Phase::FadeOut))
            return teaserSize;
        return quickTaskSuccessSize;
    case PanelState::TaskReminder: // always a morph pill; handled above
        break;
    }
    return quickTaskReminderSize;
}

QSizeF NotchPresentationMetrics::shellSize(PanelState state, std::optional<IslandMotionPhase> phase,
                                           double launchProgress) const
{
    // Progress matters to morph pills only; the panel steps from its base size to full size as
    // soon as Seed is over. Unlike the overload above, a late or missing phase while expanding
    // gives the full size on every screen.
    if (isMorphPill(state))
        return TaskReminderShellPolicy::shellSize(*this, state, launchProgress, is(phase, Phase::Contract));
    if (state == PanelState::Expanding)
        return is(phase, Phase::Seed) ? baseSize() : expandedSize;
    if (state == PanelState::Dismissing)
        return isShrinkPhase(phase) ? expandedSize : baseSize();
    return shellSize(state, phase);
}

QSizeF NotchPresentationMetrics::shellCanvasSize(PanelState state, std::optional<IslandMotionPhase> phase,
                                                 double growthProgress) const
{
    // The canvas takes the size of the launch canvas although the shell is only a teaser. The same
    // condition stands in shellFrameInCanvas and must stay equal to this one. The builders leave
    // the flag false, so it has to be set on the finished metrics.
    if (passiveTeaserUsesLaunchHost && !hasHardwareNotch && (state == PanelState::ApproachGlow || state == PanelState::Teasing))
        return padded(expandedSize);
    switch (state) {
    case PanelState::TaskReminder:
        return quickTaskReminderSize;
    case PanelState::QuickTaskSuccess:
        // With a notch the canvas stays at the final pill size while the shell morphs inside it;
        // without one it follows the shell.
        if (hasHardwareNotch)
            return quickTaskSuccessSize;
        return shellSize(PanelState::QuickTaskSuccess, phase, growthProgress);
    case PanelState::Expanding:
    case PanelState::Dismissing:
        // Fixed for the whole launch and dismissal, so the canvas does not resize when the shell
        // changes between base and full size.
        return padded(expandedSize);
    case PanelState::Expanded:
        return padded(shellSize(state, phase, growthProgress));
    case PanelState::Collapsed:
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        break;
    }
    // Canvas and shell are equal in the remaining states, so the shell's offset in it is 0.
    return shellSize(state, phase, growthProgress);
}

QRectF NotchPresentationMetrics::shellFrameInCanvas(PanelState state, std::optional<IslandMotionPhase> phase,
                                                    double launchProgress) const
{
    // Places the teaser exactly where the launch's Seed phase will draw the shell, so starting the
    // launch does not move it. The recursion ends after one step because Expanding fails this
    // test.
    if (passiveTeaserUsesLaunchHost && !hasHardwareNotch && (state == PanelState::ApproachGlow || state == PanelState::Teasing))
        return shellFrameInCanvas(PanelState::Expanding, Phase::Seed, 0);
    const QSizeF shell = shellSize(state, phase, launchProgress);
    const QSizeF canvas = shellCanvasSize(state, phase, launchProgress);
    const bool panel =
        state == PanelState::Expanding || state == PanelState::Expanded || state == PanelState::Dismissing;
    // Centred horizontally, and lowered by the padding for panel states only. With the fallback
    // metrics, Seed puts the 210 by 34 silhouette in a 644 by 372 canvas at x 217, y 12.
    return {(canvas.width() - shell.width()) / 2, panel ? canvasPadding : 0.0, shell.width(), shell.height()};
}

// --- Opacities ------------------------------------------------------------------------------------

double NotchPresentationMetrics::shellOpacity(PanelState state, std::optional<IslandMotionPhase> phase) const
{
    switch (state) {
    case PanelState::Collapsed:
        return 0;
    case PanelState::ApproachGlow:
    case PanelState::Teasing:
        return hasHardwareNotch ? 0 : 1;
    case PanelState::Expanding:
        // Seed, Bloom, Settle and Expanded are fully opaque. A late or missing phase falls through
        // to a value that depends on the notch.
        if (phase && !isLatePhase(phase))
            return 1;
        return hasHardwareNotch ? 1 : 0.08;
    case PanelState::Expanded:
        return 1;
    case PanelState::Dismissing:
        return (is(phase, Phase::ContentExit) || is(phase, Phase::Contract)) ? 1 : 0;
    case PanelState::QuickTaskSuccess:
    case PanelState::TaskReminder:
        // On a notched screen the pill starts invisible; elsewhere it is opaque from its first
        // phase.
        if (is(phase, Phase::Seed))
            return hasHardwareNotch ? 0 : 1;
        if (is(phase, Phase::Contract))
            return 0.42;
        if (is(phase, Phase::FadeOut))
            return 0;
        return 1;
    }
    return 0;
}

// Differs from shellOpacity in two cases: the fill is absent during ApproachGlow, and it stays at
// 1 while a contracting pill's shell is at 0.42.
double NotchPresentationMetrics::shellFillOpacity(PanelState state, std::optional<IslandMotionPhase> phase) const
{
    switch (state) {
    case PanelState::ApproachGlow:
        return 0;
    case PanelState::QuickTaskSuccess:
    case PanelState::TaskReminder:
        if (is(phase, Phase::Contract))
            return 1;
        return shellOpacity(state, phase);
    default:
        return shellOpacity(state, phase);
    }
}

double NotchPresentationMetrics::teaserGlowOpacity(PanelState state, std::optional<IslandMotionPhase>) const
{
    return (!hasHardwareNotch && (state == PanelState::ApproachGlow || state == PanelState::Teasing)) ? 1 : 0;
}

// --- Growth progress and reveal rules -------------------------------------------------------------

double NotchPresentationMetrics::defaultGrowthProgress(PanelState state, std::optional<IslandMotionPhase> phase)
{
    if (state == PanelState::Expanding) {
        if (is(phase, Phase::Seed))
            return 0;
        if (is(phase, Phase::Bloom))
            return 0.5;
        return 1;
    }
    if (state == PanelState::Dismissing)
        return is(phase, Phase::Contract) ? 0.5 : 1;
    return 1;
}

// The late test is passed as a callable so that it runs only when the island is expanding in a
// late phase or without one. In Bloom, Settle and Expanded the parts are rendered whatever the
// progress is.
template<typename LateReady>
bool NotchPresentationMetrics::rendersPanelParts(PanelState state, std::optional<IslandMotionPhase> phase,
                                                 LateReady lateReady) const
{
    switch (state) {
    case PanelState::Expanded:
        return true;
    case PanelState::Expanding:
        if (is(phase, Phase::Seed))
            return false;
        if (isGrowthPhase(phase))
            return true;
        return lateReady();
    case PanelState::Dismissing:
        // The parts stay for the same two phases in which shellOpacity keeps the dismissing shell
        // visible.
        return is(phase, Phase::ContentExit) || is(phase, Phase::Contract);
    default:
        return false;
    }
}

bool NotchPresentationMetrics::shouldRenderContent(PanelState state, std::optional<IslandMotionPhase> phase,
                                                   std::optional<double> g) const
{
    // A missing progress counts as not ready, and testing it first keeps the empty optional from
    // being read. The state can be fixed to Expanding because the callable is reached in no other.
    return rendersPanelParts(state, phase, [&] {
        return g && NotchGrowthCurve::isLiveSectionRevealReady(PanelState::Expanding, *g);
    });
}

bool NotchPresentationMetrics::shouldRenderHeader(PanelState state, std::optional<IslandMotionPhase> phase,
                                                  std::optional<double> g) const
{
    // The threshold is inclusive: 0.88 passes and 0.87 does not. It must match the one in
    // headerRevealOpacity.
    return rendersPanelParts(state, phase, [&] { return g && *g >= 0.88; });
}

// Takes no phase, so it can differ from shouldRenderHeader: in Bloom at progress 0.5 the header is
// rendered but has opacity 0, and it turns opaque in one step at 0.88. While dismissing it is 0.
double NotchPresentationMetrics::headerRevealOpacity(PanelState state, double growthProgress) const
{
    if (state == PanelState::Expanded)
        return 1;
    if (state == PanelState::Expanding)
        return growthProgress >= 0.88 ? 1 : 0;
    return 0;
}

double NotchPresentationMetrics::contentRevealOpacity(PanelState state, std::optional<IslandMotionPhase> phase,
                                                      std::optional<double> growthProgress) const
{
    // Content has no partial opacity here; it switches together with the rendering rule.
    return shouldRenderContent(state, phase, growthProgress) ? 1 : 0;
}

bool NotchPresentationMetrics::shouldBeginLiveSectionReveal(PanelState state, std::optional<IslandMotionPhase> phase,
                                                            std::optional<double> growthProgress) const
{
    // Tied to the rendering rule, so the reveal cannot begin before the content is there to be
    // shown.
    return shouldRenderContent(state, phase, growthProgress);
}
