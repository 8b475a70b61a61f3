/*
 * Checks the numbers that drive the island's growing and shrinking: easing curves at chosen
 * progress values, and the sizes, opacities, reveal decisions and corner radii derived from them.
 * The first tests call the static curve functions directly, and the later ones build a metrics
 * value for a screen with or without a notch and ask it about a panel state, a motion phase and
 * sometimes a progress. Sizes, opacities and radii by state and phase run from data tables, one
 * row per case. The tests share no mutable state, so they can run in any order or alone. Many
 * expected values depend on each other, so changing one curve constant can move several tests at
 * once.
 */
#include "NotchTestScreens.h"
#include "features/notch/IslandContinuityMorphPolicy.h"
#include "features/notch/NotchGrowthCurve.h"
#include "features/notch/NotchHeaderLayoutMetrics.h"
#include "features/notch/NotchLaunchShellShapePolicy.h"
#include "features/notch/NotchPresentationMetrics.h"
#include "features/notch/NotchShellShapeMetrics.h"
#include "features/notch/TaskReminderMotionPolicy.h"
#include "features/notch/TaskReminderShellPolicy.h"

#include <QtTest>
#include <cmath>
#include <optional>

using Curve = NotchGrowthCurve;
using Morph = IslandContinuityMorphPolicy;
using Pill = TaskReminderMotionPolicy;
using Phase = IslandMotionPhase;
using OptionalPhase = std::optional<IslandMotionPhase>;

// Lets the data tables store and fetch an optional phase as a column value. An empty
// OptionalPhase() in a row means the caller gives no phase, which the metrics answer differently
// from Seed.
Q_DECLARE_METATYPE(OptionalPhase)

namespace {
// The default tolerance is half a unit in the third decimal, so an expected value rounded to three
// places still matches. A NaN on either side makes the comparison false and so fails the check.
bool near(double a, double b, double tolerance = 5e-4)
{
    return std::abs(a - b) <= tolerance;
}

// A 34 pt inset is used instead of the helper's default 38. The tables below rely on what follows
// from it: a 212 × 36 silhouette, a 262 × 46 teaser and pills of 334 × 100 and 278 × 58.
NotchPresentationMetrics notchedMetrics()
{
    return NotchPresentationMetrics::make(NotchTestScreens::notched(34), {}, true, 0);
}

// Without a notch the same calls give a 210 × 36 teaser and pills of 342 × 100 and 286 × 58, so
// expected sizes can't be shared between the two screens.
NotchPresentationMetrics plainMetrics()
{
    return NotchPresentationMetrics::make(NotchTestScreens::external(), {}, true, 0);
}
} // namespace

// On failure this prints the expression's source text and its value to ten digits, so a near miss
// can be told from a wrong curve. Both arguments appear twice in the expansion, so pass
// expressions without side effects. The check returns from the enclosing function, which must
// therefore return void.
#define QVERIFY_NEAR(actual, expected)   \
    QVERIFY2(near((actual), (expected)), \
             qPrintable(QStringLiteral("%1 = %2, expected %3").arg(#actual).arg((actual), 0, 'g', 10).arg(expected)))

// QtTest runs each private slot as a test, except that a slot ending in _data fills the rows for
// the slot of the same name. A failed check leaves its slot at once, so later checks in that slot,
// or in that row, are not reached.
class GrowthCurvesTest : public QObject {
    Q_OBJECT
private slots:
    void launchCurvesAtKnownPoints()
    {
        // Height leads width: half way through, the height has covered 0.905 of its growth and the
        // width only 0.756.
        QVERIFY_NEAR(Curve::heightProgress(0.5), 0.905);
        QVERIFY_NEAR(Curve::widthProgress(0.5), 0.756);
        QVERIFY_NEAR(Curve::widthBloomScale(0.5), 1.003);
        QVERIFY_NEAR(Curve::expandedSizeFraction(0.5), 0.905);
        // The width stands still for the first fifth of the progress, and a negative progress
        // counts as the start.
        for (double p : {-1.0, 0.0, 0.1, 0.2})
            QCOMPARE(Curve::widthProgress(p), 0.0);
        // Progress past the end is held at 1, and a NaN falls back to the start so that it can't
        // spread into sizes.
        QCOMPARE(Curve::heightProgress(2.0), 1.0);
        QCOMPARE(Curve::heightProgress(qQNaN()), 0.0);
        QCOMPARE(Curve::jewelRimOpacity(1.0), 1.0);
        // The depth effect belongs to the end of the launch: it is still fully absent at 0.85.
        QCOMPARE(Curve::depthOpacity(0.85), 0.0);
        QCOMPARE(Curve::depthOpacity(1.0), 1.0);
    }

    void settleOvershoot()
    {
        // Half way the scale is still just under 1; it passes 1 only near the end, reaches the
        // settle value at 0.97 and is back at exactly full size at 1.
        QVERIFY_NEAR(Curve::scale(0.5, 1.004), 0.995);
        QVERIFY_NEAR(Curve::scale(0.97, 1.004), 1.004);
        QVERIFY_NEAR(Curve::scale(1.0, 1.004), 1.0);
        // The scale adds the settle term whatever its sign; the silhouette settle only overshoots.
        QVERIFY(Curve::scale(0.97, 0.996) < 0.997);
        // The silhouette version never goes below 1 here: a settle value of 1.0 or 0.996 leaves it
        // at 1, and at 0.5 even 1.004 has no effect yet.
        QCOMPARE(Morph::launchSettleScale(0.97, 1.0), 1.0);
        QCOMPARE(Morph::launchSettleScale(0.97, 0.996), 1.0);
        QVERIFY_NEAR(Morph::launchSettleScale(0.97, 1.004), 1.004);
        QCOMPARE(Morph::launchSettleScale(0.5, 1.004), 1.0);
    }

    void silhouetteAndDismissOpacity()
    {
        // The silhouette is complete at 0.94, before the launch ends. 0.47 is half of that, and
        // 0.875 is 1 − 0.5³, an ease-out that does most of its growth early.
        QCOMPARE(Morph::launchSilhouetteProgress(0.94), 1.0);
        QCOMPARE(Morph::launchSilhouetteProgress(0.47), 0.875);
        // Both sides use the same silhouette progress: 200 + 400 × 0.875 = 550 and 40 + 360 ×
        // 0.875 = 355.
        QCOMPARE(Morph::launchShellSize({200, 40}, {600, 400}, 0.47), QSizeF(550, 355));
        // The shell is opaque again by 0.2 and half faded at 0.07, so the fade is confined to the
        // smallest progress values. Negative progress gives 0, not a negative opacity.
        QVERIFY_NEAR(Curve::dismissShellOpacity(0.07), 0.5);
        QCOMPARE(Curve::dismissShellOpacity(0.2), 1.0);
        QCOMPARE(Curve::dismissShellOpacity(-1), 0.0);
    }

    void contentFollowsTheSilhouette()
    {
        const QSizeF seed(212, 36);
        const QSizeF expanded(580, 380);
        QCOMPARE(Morph::launchContentOpacity(0, seed, expanded, false), 0.0);
        QCOMPARE(Morph::launchContentOpacity(1, seed, expanded, false), 1.0);
        // With the last argument true the content doesn't follow the silhouette: it has full
        // opacity and full scale even at progress 0.
        QCOMPARE(Morph::launchContentOpacity(0, seed, expanded, true), 1.0);
        QCOMPARE(Morph::launchContentScale(0, seed, expanded, true), 1.0);
        // The content is scaled by the smaller of the two side ratios so that it fits the seed: 36
        // / 380 ≈ 0.095 wins over 212 / 580 ≈ 0.366.
        QVERIFY_NEAR(Morph::launchContentScale(0, seed, expanded, false), 36.0 / 380.0);
        // A degenerate panel never divides by zero.
        QCOMPARE(Morph::launchContentScale(0.5, seed, QSizeF(0, 380), false), 1.0);
        // A negative side is handled like a zero one: the content is shown in full instead of
        // vanishing.
        QCOMPARE(Morph::launchContentOpacity(0.5, seed, QSizeF(580, -1), false), 1.0);
    }

    void inverseLookup()
    {
        // The inverse of the size curve: the fraction is 0.905 at 0.5, so 0.92 is reached slightly
        // later, at 0.527.
        QVERIFY_NEAR(Curve::launchProgressForExpandedSizeFraction(0.92), 0.527);
        // A fraction of zero or less gives a tiny positive progress, 2⁻³², and not 0. The
        // comparison is relative, so an exact 0 would fail here.
        QCOMPARE(Curve::launchProgressForExpandedSizeFraction(0), std::ldexp(1.0, -32));
        QCOMPARE(Curve::launchProgressForExpandedSizeFraction(-4), std::ldexp(1.0, -32));
        QVERIFY_NEAR(Curve::liveSectionRevealStart(), 0.527);
        // The state outranks the progress: an expanded panel is ready even at 0, and a dismissing
        // one is refused even at 1.
        QVERIFY(Curve::isLiveSectionRevealReady(PanelState::Expanded, 0));
        QVERIFY(!Curve::isLiveSectionRevealReady(PanelState::Dismissing, 1));
        // The width condition holds from ≈ 0.629, later than the size threshold.
        QVERIFY(!Curve::isLiveSectionRevealReady(PanelState::Expanding, 0.6));
        QVERIFY(Curve::isLiveSectionRevealReady(PanelState::Expanding, 0.64));
    }

    void reminderPillMotion()
    {
        // Unlike the launch, the pill's width leads its height. The corner blend has the same
        // value as the height progress, so the corners round as the pill gets taller.
        QVERIFY_NEAR(Pill::presentWidthProgress(0.5), 0.9637);
        QVERIFY_NEAR(Pill::presentHeightProgress(0.5), 0.8257);
        QVERIFY_NEAR(Pill::cornerRadiusBlend(0.5, false), 0.8257);
        // While the pill appears its content waits: at 0.5 it is still invisible, at 0.94 scale
        // and 3 pt above its place.
        QCOMPARE(Pill::contentOpacity(0.5, false), 0.0);
        QCOMPARE(Pill::contentScale(0.5, false), 0.94);
        QCOMPARE(Pill::contentOffsetY(0.5, false), -3.0);
        // Opacity, scale and offset share one ramp. At its middle the opacity is 0.5, the scale is
        // 0.94 + 0.06 × 0.5 = 0.97 and the offset is −3 + 3 × 0.5 = −1.5.
        QVERIFY_NEAR(Pill::contentOpacity(0.76, false), 0.5);
        QVERIFY_NEAR(Pill::contentScale(0.76, false), 0.97);
        QVERIFY_NEAR(Pill::contentOffsetY(0.76, false), -1.5);
        // The ramp is finished by 0.9 and stays finished, including for a progress far out of
        // range.
        for (double p : {0.9, 1.0, 7.0}) {
            QCOMPARE(Pill::contentOpacity(p, false), 1.0);
            QCOMPARE(Pill::contentScale(p, false), 1.0);
            QCOMPARE(Pill::contentOffsetY(p, false), 0.0);
        }
        // The true flag selects the other direction, the one the Contract phase uses in the size
        // table below. Content is then still opaque at 0.5, and as progress falls it reaches half
        // opacity at 0.16, before the shell does at 0.14.
        QCOMPARE(Pill::contentOpacity(0.5, true), 1.0);
        QCOMPARE(Pill::shellOpacity(0.5, true), 1.0);
        QVERIFY_NEAR(Pill::contentOpacity(0.16, true), 0.5);
        QVERIFY_NEAR(Pill::shellOpacity(0.14, true), 0.5);
        QCOMPARE(Pill::contentOpacity(0, true), 0.0);
        QCOMPARE(Pill::shellOpacity(0, true), 0.0);
        QCOMPARE(Pill::shellOpacity(-3, false), 1.0);
        const QSizeF seed(212, 36);
        const QSizeF target(334, 134);
        // Both directions must meet the seed and the target exactly, or the pill would jump where
        // the motion starts or ends.
        QCOMPARE(Pill::shellSize(seed, target, 0, true), seed);
        QCOMPARE(Pill::shellSize(seed, target, -1, false), seed);
        QCOMPARE(Pill::shellSize(seed, target, 1, true), target);
        QCOMPARE(Pill::shellSize(seed, target, 1, false), target);
        QCOMPARE(Pill::presentAnimation(true), MotionCurve::easeInOut(0.38));
        QCOMPARE(Pill::dismissAnimation(false), MotionCurve::springWith(0.44, 0.92, 0.1));
    }

    void reminderPillCornersOnANotchedScreen()
    {
        NotchPresentationMetrics m = notchedMetrics();
        // Overrides the default height of 100, so that the full-grown radius is no longer set by
        // the 0.2 × height cap.
        m.quickTaskReminderSize = QSizeF(334, 134);
        // At progress 0 the pill is the notch silhouette and the target cap (0.2 × 36) beats the
        // teaser radius 15.
        QCOMPARE(TaskReminderShellPolicy::shellSize(m, PanelState::TaskReminder, 0, false), QSizeF(212, 36));
        QVERIFY_NEAR(TaskReminderShellPolicy::shapeMetrics(m, PanelState::TaskReminder, 0, false).bottomCornerRadius,
                     7.2);
        // The cap would allow 0.2 × 134 = 26.8 here, so the pill's own radius of 22 holds.
        QCOMPARE(TaskReminderShellPolicy::shapeMetrics(m, PanelState::TaskReminder, 1, false),
                 (NotchShellShapeMetrics{0, 22}));
        // The general launch policy has to agree with the reminder policy for this state.
        QCOMPARE(NotchLaunchShellShapePolicy::shapeMetrics(m, PanelState::TaskReminder, Phase::Bloom, 1),
                 (NotchShellShapeMetrics{0, 22}));
        // The shell is centred across the canvas and flush with its top: (334 − 212) / 2 = 61.
        QCOMPARE(TaskReminderShellPolicy::shellFrameInCanvas({212, 36}, {334, 134}), QRectF(61, 0, 212, 36));
    }

    void pillsOnAScreenWithoutANotch()
    {
        const NotchPresentationMetrics m = plainMetrics();
        // The reminder grows from a teaser-high sliver at least 148 pt wide.
        QVERIFY_NEAR(TaskReminderShellPolicy::seedSize(m, PanelState::TaskReminder).width(), 0.44 * 342);
        QCOMPARE(TaskReminderShellPolicy::seedSize(m, PanelState::TaskReminder).height(), 36.0);
        NotchPresentationMetrics narrow = m;
        narrow.quickTaskReminderSize = QSizeF(300, 100);
        // 0.44 × 300 = 132 is under the minimum, so the width becomes 148. The default pill gives
        // 150.48 and is not affected.
        QCOMPARE(TaskReminderShellPolicy::seedSize(narrow, PanelState::TaskReminder), QSizeF(148, 36));
        // The success pill is a plain pill here, not a morph.
        QVERIFY(!m.isMorphPill(PanelState::QuickTaskSuccess));
        QVERIFY(m.isMorphPill(PanelState::TaskReminder));
        QCOMPARE(m.shellSize(PanelState::QuickTaskSuccess, Phase::Settle), QSizeF(286, 58));
        QCOMPARE(m.shellSize(PanelState::QuickTaskSuccess, Phase::Seed), QSizeF(210, 36));
        // A plain pill ignores the progress: contracting at 0.3 already gives the teaser size,
        // with nothing in between.
        QCOMPARE(m.shellCanvasSize(PanelState::QuickTaskSuccess, Phase::Contract, 0.3), QSizeF(210, 36));
        QCOMPARE(NotchLaunchShellShapePolicy::shapeMetrics(m, PanelState::QuickTaskSuccess, Phase::Settle, 1),
                 (NotchShellShapeMetrics{0, 20}));
    }

    void shellSizeByStateAndPhase_data()
    {
        QTest::addColumn<bool>("notched");
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<OptionalPhase>("phase");
        // The first size is the answer for state and phase alone, the second the answer when a
        // progress of 0.5 is also given. Rows must stream their values in column order and with
        // the exact column type, hence the explicit OptionalPhase.
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSizeF>("sizeAtHalfProgress");
        const QSizeF expanded(580, 380);
        const QSizeF notchTarget(212, 36);
        const QSizeF teaser(210, 36);
        QTest::newRow("collapsed") << true << PanelState::Collapsed << OptionalPhase() << notchTarget << notchTarget;
        QTest::newRow("teaser notched") << true << PanelState::ApproachGlow << OptionalPhase(Phase::Seed)
                                        << QSizeF(262, 46) << QSizeF(262, 46);
        QTest::newRow("teasing plain") << false << PanelState::Teasing << OptionalPhase() << teaser << teaser;
        QTest::newRow("expanded") << false << PanelState::Expanded << OptionalPhase(Phase::Seed) << expanded << expanded;
        // Seed keeps the starting size even when a progress of 0.5 is passed.
        QTest::newRow("expanding seed notched") << true << PanelState::Expanding << OptionalPhase(Phase::Seed)
                                                << notchTarget << notchTarget;
        QTest::newRow("expanding seed plain") << false << PanelState::Expanding << OptionalPhase(Phase::Seed) << teaser
                                              << teaser;
        QTest::newRow("expanding bloom") << false << PanelState::Expanding << OptionalPhase(Phase::Bloom) << expanded
                                         << expanded;
        QTest::newRow("expanding contract notched") << true << PanelState::Expanding << OptionalPhase(Phase::Contract)
                                                    << expanded << expanded;
        // Without a notch the phase-only size falls back to the silhouette, the progress form does not.
        QTest::newRow("expanding contract plain") << false << PanelState::Expanding << OptionalPhase(Phase::Contract)
                                                  << teaser << expanded;
        QTest::newRow("expanding no phase plain") << false << PanelState::Expanding << OptionalPhase() << teaser
                                                  << expanded;
        // A dismissing panel keeps its full layout size through Contract and FadeOut; only Seed
        // returns it to the silhouette.
        QTest::newRow("dismissing contract") << true << PanelState::Dismissing << OptionalPhase(Phase::Contract)
                                             << expanded << expanded;
        QTest::newRow("dismissing fadeOut") << false << PanelState::Dismissing << OptionalPhase(Phase::FadeOut)
                                            << expanded << expanded;
        QTest::newRow("dismissing seed notched") << true << PanelState::Dismissing << OptionalPhase(Phase::Seed)
                                                 << notchTarget << notchTarget;
        // The second size is computed with the pill's own function, so this row proves that the
        // metrics use that curve, while the curve's values are pinned in the pill motion test.
        // Seed and Settle share it: once a progress is given, those two phases make no difference.
        QTest::newRow("success pill notched seed") << true << PanelState::QuickTaskSuccess << OptionalPhase(Phase::Seed)
                                                   << notchTarget
                                                   << Pill::shellSize(notchTarget, {278, 58}, 0.5, false);
        QTest::newRow("success pill notched settle")
            << true << PanelState::QuickTaskSuccess << OptionalPhase(Phase::Settle) << QSizeF(278, 58)
            << Pill::shellSize(notchTarget, {278, 58}, 0.5, false);
        // Contract takes the other curve, hence true, and without a progress it is already at the
        // silhouette.
        QTest::newRow("reminder contract") << true << PanelState::TaskReminder << OptionalPhase(Phase::Contract)
                                           << notchTarget << Pill::shellSize(notchTarget, {334, 100}, 0.5, true);
    }
    void shellSizeByStateAndPhase()
    {
        QFETCH(bool, notched);
        QFETCH(PanelState, state);
        QFETCH(OptionalPhase, phase);
        QFETCH(QSizeF, size);
        QFETCH(QSizeF, sizeAtHalfProgress);
        const NotchPresentationMetrics m = notched ? notchedMetrics() : plainMetrics();
        QCOMPARE(m.shellSize(state, phase), size);
        QCOMPARE(m.shellSize(state, phase, 0.5), sizeAtHalfProgress);
    }

    void canvasAndFrame()
    {
        const NotchPresentationMetrics plain = plainMetrics();
        // The launch canvas is the 580 × 380 panel plus 12 pt at the left, right and top, and
        // nothing below. It keeps that size whatever the phase, so the shell moves inside a fixed
        // area.
        QCOMPARE(plain.shellCanvasSize(PanelState::Expanding, Phase::Bloom, 0.2), QSizeF(604, 392));
        QCOMPARE(plain.shellCanvasSize(PanelState::Dismissing, Phase::Seed, 0.2), QSizeF(604, 392));
        QCOMPARE(plain.shellCanvasSize(PanelState::Collapsed, Phase::Seed, 0.2), QSizeF(210, 36));
        QCOMPARE(plain.shellCanvasSize(PanelState::TaskReminder, Phase::Seed, 0.2), QSizeF(342, 100));
        QCOMPARE(plain.shellFrameInCanvas(PanelState::Expanded, Phase::Expanded, 1), QRectF(12, 12, 580, 380));
        // A shell smaller than the canvas is centred across it: (604 − 210) / 2 = 197. The top
        // stays at 12 for every launch size.
        QCOMPARE(plain.shellFrameInCanvas(PanelState::Expanding, Phase::Seed, 0), QRectF(197, 12, 210, 36));
        QCOMPARE(plain.shellFrameInCanvas(PanelState::ApproachGlow, Phase::Seed, 0), QRectF(0, 0, 210, 36));

        // A teaser drawn inside the launch-sized window sits where the launch will start.
        NotchPresentationMetrics hosted = plain;
        hosted.passiveTeaserUsesLaunchHost = true;
        for (PanelState teaser : {PanelState::ApproachGlow, PanelState::Teasing}) {
            QCOMPARE(hosted.shellCanvasSize(teaser, Phase::Seed, 1), QSizeF(604, 392));
            QCOMPARE(hosted.shellFrameInCanvas(teaser, Phase::Seed, 1), QRectF(197, 12, 210, 36));
        }
        // On a notched screen the launch-host flag changes nothing: the teaser keeps its own 262 ×
        // 46 canvas.
        NotchPresentationMetrics notchedHosted = notchedMetrics();
        notchedHosted.passiveTeaserUsesLaunchHost = true;
        QCOMPARE(notchedHosted.shellCanvasSize(PanelState::ApproachGlow, Phase::Seed, 1), QSizeF(262, 46));
    }

    void opacities_data()
    {
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<OptionalPhase>("phase");
        QTest::addColumn<bool>("notched");
        // Values in the rows are written 0.0 and 1.0 because an integer literal would not match a
        // double column.
        QTest::addColumn<double>("shell");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("glow");
        QTest::newRow("collapsed") << PanelState::Collapsed << OptionalPhase() << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("glow plain") << PanelState::ApproachGlow << OptionalPhase(Phase::Seed) << false << 1.0 << 0.0
                                    << 1.0;
        // On a notched screen both teaser states draw nothing, whereas on a plain one the approach
        // glow has a shell and a glow but no fill.
        QTest::newRow("glow notched") << PanelState::ApproachGlow << OptionalPhase(Phase::Seed) << true << 0.0 << 0.0
                                      << 0.0;
        QTest::newRow("teasing plain") << PanelState::Teasing << OptionalPhase() << false << 1.0 << 1.0 << 1.0;
        QTest::newRow("teasing notched") << PanelState::Teasing << OptionalPhase() << true << 0.0 << 0.0 << 0.0;
        QTest::newRow("expanding bloom") << PanelState::Expanding << OptionalPhase(Phase::Bloom) << false << 1.0 << 1.0
                                         << 0.0;
        QTest::newRow("expanding late plain") << PanelState::Expanding << OptionalPhase(Phase::FadeOut) << false
                                              << 0.08 << 0.08 << 0.0;
        QTest::newRow("expanding none notched") << PanelState::Expanding << OptionalPhase() << true << 1.0 << 1.0
                                                << 0.0;
        QTest::newRow("expanded") << PanelState::Expanded << OptionalPhase() << false << 1.0 << 1.0 << 0.0;
        QTest::newRow("dismissing contract") << PanelState::Dismissing << OptionalPhase(Phase::Contract) << true << 1.0
                                             << 1.0 << 0.0;
        QTest::newRow("dismissing fadeOut") << PanelState::Dismissing << OptionalPhase(Phase::FadeOut) << true << 0.0
                                            << 0.0 << 0.0;
        QTest::newRow("pill seed notched") << PanelState::TaskReminder << OptionalPhase(Phase::Seed) << true << 0.0
                                           << 0.0 << 0.0;
        QTest::newRow("pill seed plain") << PanelState::QuickTaskSuccess << OptionalPhase(Phase::Seed) << false << 1.0
                                         << 1.0 << 0.0;
        QTest::newRow("pill none") << PanelState::TaskReminder << OptionalPhase() << true << 1.0 << 1.0 << 0.0;
        // Shell and fill are separate here: the contracting pill's shell is at 0.42 while its fill
        // stays full.
        QTest::newRow("pill contract") << PanelState::QuickTaskSuccess << OptionalPhase(Phase::Contract) << true << 0.42
                                       << 1.0 << 0.0;
        QTest::newRow("pill fadeOut") << PanelState::TaskReminder << OptionalPhase(Phase::FadeOut) << false << 0.0
                                      << 0.0 << 0.0;
    }
    void opacities()
    {
        QFETCH(PanelState, state);
        QFETCH(OptionalPhase, phase);
        QFETCH(bool, notched);
        QFETCH(double, shell);
        QFETCH(double, fill);
        QFETCH(double, glow);
        const NotchPresentationMetrics m = notched ? notchedMetrics() : plainMetrics();
        QCOMPARE(m.shellOpacity(state, phase), shell);
        QCOMPARE(m.shellFillOpacity(state, phase), fill);
        QCOMPARE(m.teaserGlowOpacity(state, phase), glow);
    }

    void revealRules()
    {
        const NotchPresentationMetrics m = plainMetrics();
        // With neither phase nor progress the header stays hidden; a high enough progress alone is
        // sufficient. Its threshold lies at 0.88.
        QVERIFY(!m.shouldRenderHeader(PanelState::Expanding, std::nullopt, std::nullopt));
        QVERIFY(m.shouldRenderHeader(PanelState::Expanding, std::nullopt, 0.9));
        QVERIFY(!m.shouldRenderHeader(PanelState::Expanding, Phase::Contract, 0.87));
        QVERIFY(m.shouldRenderHeader(PanelState::Expanding, Phase::Contract, 0.88));
        // Content comes in earlier than the header, at about 0.629, where the width condition of
        // the live sections is met.
        QVERIFY(!m.shouldRenderContent(PanelState::Expanding, Phase::Contract, 0.62));
        QVERIFY(m.shouldRenderContent(PanelState::Expanding, Phase::Contract, 0.64));
        // When the progress is missing the phase decides: Contract refuses and Bloom accepts. Seed
        // refuses even at full progress.
        QVERIFY(!m.shouldRenderContent(PanelState::Expanding, Phase::Contract, std::nullopt));
        QVERIFY(!m.shouldRenderContent(PanelState::Expanding, Phase::Seed, 1.0));
        QVERIFY(m.shouldRenderContent(PanelState::Expanding, Phase::Bloom, std::nullopt));
        QVERIFY(m.shouldRenderContent(PanelState::Dismissing, Phase::Contract, std::nullopt));
        QVERIFY(!m.shouldRenderContent(PanelState::Dismissing, Phase::FadeOut, 1.0));
        QVERIFY(!m.shouldRenderContent(PanelState::TaskReminder, Phase::Expanded, 1.0));
        QCOMPARE(m.contentRevealOpacity(PanelState::Expanded, std::nullopt, std::nullopt), 1.0);
        QCOMPARE(m.headerRevealOpacity(PanelState::Expanding, 0.87), 0.0);
        QCOMPARE(m.headerRevealOpacity(PanelState::Expanding, 0.88), 1.0);
        QCOMPARE(m.headerRevealOpacity(PanelState::Dismissing, 1.0), 0.0);
        QVERIFY(m.shouldBeginLiveSectionReveal(PanelState::Expanded, std::nullopt, std::nullopt));
        // The progress assumed for a phase when the caller has none. States outside a motion count
        // as fully grown.
        QCOMPARE(NotchPresentationMetrics::defaultGrowthProgress(PanelState::Expanding, Phase::Seed), 0.0);
        QCOMPARE(NotchPresentationMetrics::defaultGrowthProgress(PanelState::Expanding, Phase::Bloom), 0.5);
        QCOMPARE(NotchPresentationMetrics::defaultGrowthProgress(PanelState::Dismissing, Phase::Contract), 0.5);
        QCOMPARE(NotchPresentationMetrics::defaultGrowthProgress(PanelState::Collapsed, std::nullopt), 1.0);
        QVERIFY(NotchHeaderLayoutMetrics::isVisuallyExpanded(PanelState::Expanding, Phase::Settle, std::nullopt));
        // Unlike the content rule, Seed doesn't veto here: the same phase gives false at 0.5 and
        // true at 0.9.
        QVERIFY(!NotchHeaderLayoutMetrics::isVisuallyExpanded(PanelState::Expanding, Phase::Seed, 0.5));
        QVERIFY(NotchHeaderLayoutMetrics::isVisuallyExpanded(PanelState::Expanding, Phase::Seed, 0.9));
        QVERIFY(NotchHeaderLayoutMetrics::isVisuallyExpanded(PanelState::Dismissing, Phase::ContentExit, std::nullopt));
        QVERIFY(!NotchHeaderLayoutMetrics::isVisuallyExpanded(PanelState::Dismissing, Phase::FadeOut, 1.0));
    }

    void cornerRadii_data()
    {
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<OptionalPhase>("phase");
        QTest::addColumn<double>("progress");
        // The resting radius comes from state and phase alone, the moving one from the launch
        // policy with the row's progress. They differ where the shape is in the middle of a morph
        // or capped by its height.
        QTest::addColumn<double>("resting");
        QTest::addColumn<double>("moving");
        // Notched screen, collapsed and teaser radius 15, expanded 28.
        QTest::newRow("collapsed") << PanelState::Collapsed << OptionalPhase() << 0.0 << 15.0 << 15.0;
        QTest::newRow("teaser") << PanelState::ApproachGlow << OptionalPhase(Phase::Seed) << 0.0 << 15.0 << 15.0;
        QTest::newRow("expanded") << PanelState::Expanded << OptionalPhase() << 1.0 << 28.0 << 28.0;
        QTest::newRow("expanding seed") << PanelState::Expanding << OptionalPhase(Phase::Seed) << 0.0 << 15.0 << 15.0;
        // The launch morph blends by the silhouette progress (0.875 at 0.47): 15 + 13 × 0.875.
        QTest::newRow("expanding bloom") << PanelState::Expanding << OptionalPhase(Phase::Bloom) << 0.47 << 28.0
                                         << 26.375;
        // Only the seed and bloom morph follows the progress; a late phase has the full radius
        // even at 0.2.
        QTest::newRow("expanding late") << PanelState::Expanding << OptionalPhase(Phase::FadeOut) << 0.2 << 28.0
                                        << 28.0;
        QTest::newRow("dismissing contract") << PanelState::Dismissing << OptionalPhase(Phase::Contract) << 0.3 << 28.0
                                             << 28.0;
        QTest::newRow("dismissing seed") << PanelState::Dismissing << OptionalPhase(Phase::Seed) << 0.0 << 15.0 << 15.0;
        // A pill's moving radius is capped at a fifth of its height: 0.2 × 36 = 7.2 here and 0.2 ×
        // 58 = 11.6 once settled. The 100 pt reminder reaches 0.2 × 100 = 20.
        QTest::newRow("success seed") << PanelState::QuickTaskSuccess << OptionalPhase(Phase::Seed) << 0.0 << 15.0
                                      << 7.2;
        QTest::newRow("success settle") << PanelState::QuickTaskSuccess << OptionalPhase(Phase::Settle) << 1.0 << 20.0
                                        << 11.6;
        QTest::newRow("reminder") << PanelState::TaskReminder << OptionalPhase(Phase::Expanded) << 1.0 << 20.0 << 20.0;
    }
    void cornerRadii()
    {
        QFETCH(PanelState, state);
        QFETCH(OptionalPhase, phase);
        QFETCH(double, progress);
        QFETCH(double, resting);
        QFETCH(double, moving);
        const NotchPresentationMetrics m = notchedMetrics();
        QVERIFY_NEAR(NotchShellShapeMetrics::resolve(m, state, phase).bottomCornerRadius, resting);
        const NotchShellShapeMetrics shape = NotchLaunchShellShapePolicy::shapeMetrics(m, state, phase, progress);
        // The top corners stay square in every row, since the shell hangs from the screen's top
        // edge.
        QCOMPARE(shape.topCornerRadius, 0.0);
        QVERIFY_NEAR(shape.bottomCornerRadius, moving);
    }
};

// The test class is declared in this .cpp, so its moc output must be included after it; QtTest
// finds the slots through that meta-object.
QTEST_MAIN(GrowthCurvesTest)
#include "tst_growthcurves.moc"
