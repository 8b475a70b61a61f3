// The island's derived presentation values: what the root view, the shell and the continuity
// effects draw for each panel state, phase and progress.
#include "features/notch/NotchGeometry.h"
#include "features/notch/NotchMetricsSettings.h"
#include "features/notch/NotchPanelModel.h"
#include "views/IslandContinuityEffectValues.h"
#include "views/IslandDismissContentMotion.h"
#include "views/IslandHeaderStripPolicy.h"
#include "views/IslandPixelScale.h"
#include "views/NotchIslandShellValues.h"
#include "views/NotchPanelPresentation.h"
#include "views/NotchPanelPresentationValues.h"
#include "views/NotchTeaserGlowPulse.h"
#include "views/TeaserGlowShape.h"
#include "views/TeaserNotchGlowLayers.h"

#include <QtTest>

namespace {
// Builds a 1920 by 1080 screen whose visible frame is 30 shorter. With a notch, the two top areas
// leave a gap from x 855 to 1065, which makes the notch 210 wide and 38 high.
NotchGeometry screen(bool notch)
{
    NotchGeometry g = NotchGeometry::plain({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
    if (notch) {
        g.safeAreaInsets.top = 38;
        // The y of 1042 is 1080 - 38, because these coordinates grow upwards from the bottom of
        // the screen.
        g.auxiliaryTopLeftArea = ScreenRect{0, 1042, 855, 38};
        g.auxiliaryTopRightArea = ScreenRect{1065, 1042, 855, 38};
    }
    return g;
}

NotchPresentationMetrics metrics(bool notch, bool expanded = true, double externalTopInset = 0)
{
    return NotchPresentationMetrics::make(screen(notch), NotchMetricsSettings{}, expanded, externalTopInset);
}

// Fills only what the panel values need for a state. Strips, Reduce Motion and the rest keep their
// defaults, and tests that need them change the returned struct before passing it to make().
NotchPanelPresentationValues::Inputs inputs(PanelState state, IslandMotionPhase phase, double progress, bool notch)
{
    NotchPanelPresentationValues::Inputs in;
    in.state = state;
    in.motionPhase = phase;
    in.progress = progress;
    // The collapsed state is the one that gets metrics for the closed size. The others, pills
    // included, are measured against the open island.
    in.metrics = metrics(notch, state != PanelState::Collapsed);
    return in;
}

// Unlike inputs(), this uses the open metrics for every state, and the motion profile without
// Reduce Motion. The top inset goes in through the metrics.
NotchIslandShellValues shell(PanelState state, IslandMotionPhase phase, double progress, bool notch,
                             double externalTopInset = 0)
{
    NotchIslandShellValues::Inputs in;
    in.metrics = metrics(notch, true, externalTopInset);
    in.state = state;
    in.motionPhase = phase;
    in.launchProgress = progress;
    in.motionProfile = IslandMotionProfile::make(false);
    return NotchIslandShellValues::make(in);
}
} // namespace

// Each test builds a plain input struct, calls a static make() or resolve() and compares the
// result, so most need no event loop. The two that use NotchPanelPresentation are the exception:
// they check when its signals are sent. QCOMPARE is fuzzy for doubles, but an expected 0.0 matches
// nothing except an exact zero.
class TestIslandPresentationValues : public QObject {
    Q_OBJECT

private slots:
    void contentHeightLeavesRoomForTheStrip_data()
    {
        QTest::addColumn<double>("expandedHeight");
        QTest::addColumn<double>("withStrip");
        QTest::addColumn<double>("withoutStrip");
        // The fixed parts take 88 (380 - 292) and a strip takes 40 more (292 - 252).
        QTest::newRow("regular") << 380.0 << 252.0 << 292.0;
        // Without a strip 100 - 88 leaves 12. With one, 100 - 128 would be -28, and the height
        // stops at 0 instead of going negative.
        QTest::newRow("too small for a strip") << 100.0 << 0.0 << 12.0;
        QTest::newRow("too small for anything") << 40.0 << 0.0 << 0.0;
    }
    void contentHeightLeavesRoomForTheStrip()
    {
        QFETCH(double, expandedHeight);
        QFETCH(double, withStrip);
        QFETCH(double, withoutStrip);
        QCOMPARE(NotchPanelPresentationValues::contentHeightFor(expandedHeight, true), withStrip);
        QCOMPARE(NotchPanelPresentationValues::contentHeightFor(expandedHeight, false), withoutStrip);
    }

    // The rows pin the order of the choice: help wins over everything, the command strip comes
    // before the update strip, and an update strip needs a version that is not blank, a mode other
    // than the mirror and no dismissal.
    void stripChoice_data()
    {
        QTest::addColumn<PanelContentMode>("mode");
        QTest::addColumn<bool>("commandStrip");
        QTest::addColumn<bool>("guideTip");
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QString>("identity");
        const auto live = PanelContentMode::forTab(PanelTab::Live);
        QTest::newRow("help hides every strip") << live << true << false << true << "2.1" << false << "";
        QTest::newRow("command strip") << live << true << false << false << "2.1" << false << "commands";
        // Dismissed is true here and the strip still shows, because a dismissal applies to the
        // update strip and not to the commands.
        QTest::newRow("guide tip") << live << true << true << false << "" << true << "commands-tip";
        // The mirror keeps the command strip. The next row shows that the update strip is the one
        // it leaves out.
        QTest::newRow("commands in the mirror") << PanelContentMode::mirror() << true << false << false << "" << true
                                                << "commands";
        QTest::newRow("no update strip in the mirror") << PanelContentMode::mirror() << false << false << false
                                                       << "2.1" << false << "";
        // The version is trimmed before it becomes part of the identity, so the same release with
        // stray white space is not taken for a different strip.
        QTest::newRow("update, trimmed") << live << false << false << false << "  2.1\n"
                                         << false << "update:2.1";
        QTest::newRow("blank version") << live << false << false << false << "   " << false << "";
        QTest::newRow("dismissed") << live << false << false << false << "2.1" << true << "";
    }
    void stripChoice()
    {
        QFETCH(PanelContentMode, mode);
        QFETCH(bool, commandStrip);
        QFETCH(bool, guideTip);
        QFETCH(bool, help);
        QFETCH(QString, version);
        QFETCH(bool, dismissed);
        QFETCH(QString, identity);
        const auto kind = IslandHeaderStripPolicy::resolve(mode, commandStrip, guideTip, help, version, dismissed);
        // No strip is compared as a null QString, which Qt treats as equal to the empty string in
        // the rows.
        QCOMPARE(kind ? kind->identity() : QString(), identity);
        QCOMPARE(IslandHeaderStripPolicy::updateStripAccessibilityLabel(QStringLiteral("2.1")),
                 QStringLiteral("Kalvor 2.1 is available. Update"));
    }

    void stripShrinksTheContentByForty()
    {
        auto in = inputs(PanelState::Expanded, IslandMotionPhase::Expanded, 1, false);
        const double without = NotchPanelPresentationValues::make(in).contentHeight;
        in.showsCommandStrip = true;
        QCOMPARE(NotchPanelPresentationValues::make(in).contentHeight, without - 40);
        // Cleared first, so that the 40 measured next comes from the update strip alone.
        in.showsCommandStrip = false;
        in.availableUpdateVersion = QStringLiteral("2.1");
        in.isUpdateStripDismissed = false;
        QCOMPARE(NotchPanelPresentationValues::make(in).contentHeight, without - 40);
    }

    // The scale comes from the listed screen that matches the island's frame, then from the
    // fallback in the third argument, and is 2.0 when there is neither.
    void pixelScaleOfTheIslandsScreen()
    {
        const ScreenRect island{0, 0, 1920, 1080};
        QCOMPARE(IslandPixelScale::resolve(island, {{{0, 0, 1920, 1080}, 1.5}}, 2.0), 1.5);
        // This screen starts at x 1920, where the island's screen ends. Sharing an edge is not a
        // match, so its 1.0 is passed over for the fallback 3.0.
        QCOMPARE(IslandPixelScale::resolve(island, {{{1920, 0, 1920, 1080}, 1.0}}, 3.0), 3.0);
        QCOMPARE(IslandPixelScale::resolve(island, {}, std::nullopt), 2.0);
    }

    // The value is multiplied by the scale, rounded and divided again. At scale 2, 10.25 becomes
    // 20.5, rounds to 21 and gives 10.5, while 10.24 becomes 20.48, rounds to 20 and gives 10. For
    // -0.25 the product -0.5 rounds away from zero to -1, which gives -0.5.
    void pixelAlignment_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("aligned");
        QTest::newRow("up to the half pixel") << 10.25 << 10.5;
        QTest::newRow("down") << 10.24 << 10.0;
        QTest::newRow("negative half away from zero") << -0.25 << -0.5;
    }
    void pixelAlignment()
    {
        QFETCH(double, value);
        QFETCH(double, aligned);
        QCOMPARE(IslandPixelScale::pixelAligned(value, 2), aligned);
    }

    void successPillMorphsOnlyOutOfANotch()
    {
        auto notched = inputs(PanelState::QuickTaskSuccess, IslandMotionPhase::Bloom, 0.5, true);
        const auto onNotch = NotchPanelPresentationValues::make(notched);
        QVERIFY(onNotch.usesMorphCompactPillShell);
        // On a notch the pill's content fades with the morphing shell, so both opacities must be
        // the same value, whatever it is at this progress.
        QCOMPARE(onNotch.contentOpacity, onNotch.morphCompactPillContentOpacity);
        QCOMPARE(onNotch.headerOpacity, 0.0);
        QVERIFY(!onNotch.shellAtmosphere);

        // Without a notch the content opacity goes by the phase alone. Progress is held at 0.5 in
        // all four cases, and the content is either fully hidden or fully shown.
        for (auto [phase, opacity] : {std::pair{IslandMotionPhase::Bloom, 0.0}, {IslandMotionPhase::Settle, 1.0}, {IslandMotionPhase::Expanded, 1.0}, {IslandMotionPhase::Contract, 0.0}}) {
            const auto plain = NotchPanelPresentationValues::make(inputs(PanelState::QuickTaskSuccess, phase, 0.5, false));
            QVERIFY(!plain.usesMorphCompactPillShell);
            QCOMPARE(plain.contentOpacity, opacity);
        }
    }

    void pointerIsBlockedWhileTheIslandMorphs_data()
    {
        QTest::addColumn<PanelState>("state");
        QTest::addColumn<IslandMotionPhase>("phase");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("early launch") << PanelState::Expanding << IslandMotionPhase::Bloom << 0.5 << true;
        QTest::newRow("just before 0.94") << PanelState::Expanding << IslandMotionPhase::Bloom << 0.9399 << true;
        QTest::newRow("from 0.94") << PanelState::Expanding << IslandMotionPhase::Settle << 0.94 << false;
        // Closing blocks the pointer even at progress 1, where the island still has its full size,
        // so a late click cannot land on content that is about to go.
        QTest::newRow("whole dismissal") << PanelState::Dismissing << IslandMotionPhase::Contract << 1.0 << true;
        QTest::newRow("open") << PanelState::Expanded << IslandMotionPhase::Expanded << 1.0 << false;
    }
    void pointerIsBlockedWhileTheIslandMorphs()
    {
        QFETCH(PanelState, state);
        QFETCH(IslandMotionPhase, phase);
        QFETCH(double, progress);
        QFETCH(bool, blocked);
        // The inputs are for a notched screen in every row, so state, phase and progress are what
        // differ between them.
        QCOMPARE(NotchPanelPresentationValues::make(inputs(state, phase, progress, true)).blocksPointerDuringContinuityMorph,
                 blocked);
    }

    void reduceMotionNeverScalesTheShell()
    {
        // The bloom scale applies to a growing island on a notched screen outside the continuity
        // launch (the seed phase here) and never with Reduce Motion.
        auto in = inputs(PanelState::Expanding, IslandMotionPhase::Seed, 0.5, true);
        const auto moving = NotchPanelPresentationValues::make(in);
        QVERIFY(moving.shellScaleX > 1);
        // The width must grow, while the height only has to differ from 1, so a bloom that
        // flattens the shell passes as well as one that stretches it.
        QVERIFY(moving.shellScaleY != 1);
        in.reduceMotion = true;
        const auto still = NotchPanelPresentationValues::make(in);
        QCOMPARE(still.shellScaleX, 1.0);
        QCOMPARE(still.shellScaleY, 1.0);
        // Reduce Motion also takes the overshoot out of the profile, so the settling step has
        // nothing to stretch.
        QCOMPARE(still.motionProfile.settleOvershootScale, 1.0);
    }

    // The open island's growth and closing frames move the shell and its opacity, not the
    // panel's values: what is bound to those is left alone while the island moves (a flag or
    // two may flip on the way). The closing frames are the last ones, where the shell fades.
    void motionFramesLeaveThePanelValuesAlone()
    {
        NotchPanelModel model;
        model.setMetrics(metrics(false));
        NotchPanelPresentation presentation;
        presentation.setModel(&model);
        // One presentation goes through both directions, as in the application. The second pass
        // starts from the state the first one left behind.
        for (const bool opening : {true, false}) {
            model.setStateAndMotionPhase(opening ? PanelState::Expanding : PanelState::Dismissing,
                                         opening ? IslandMotionPhase::Bloom : IslandMotionPhase::Contract);
            // Set before the spies exist, so the jump to the starting progress is not counted as a
            // frame.
            model.setLaunchMorphProgress(opening ? 0.05 : 0.14);
            QSignalSpy panel(&presentation, &NotchPanelPresentation::panelChanged);
            QSignalSpy shellOpacity(&presentation, &NotchPanelPresentation::shellOpacityChanged);
            for (int frame = 1; frame <= 8; ++frame)
                model.setLaunchMorphProgress(opening ? 0.05 + frame * 0.1 : 0.14 - frame * 0.015);
            // Opening runs from 0.15 to 0.85 and closing from 0.125 down to 0.02. A panel signal
            // for each frame would count 8, well above the two allowed here.
            QVERIFY2(panel.count() <= 2, qPrintable(QString::number(panel.count())));
            // The shell keeps one opacity during the growth and changes it on every one of the
            // eight closing frames.
            QCOMPARE(shellOpacity.count(), opening ? 0 : 8);
        }
    }

    // A state and phase change, as the controller makes them in one step, reach the views once,
    // at the end of the turn; an explicit recompute() catches up at once.
    void aStateChangeIsTakenInOnceAtTheEndOfTheTurn()
    {
        NotchPanelModel model;
        model.setMetrics(metrics(false));
        // Set before setModel(), so the presentation takes in the expanded state as its starting
        // point and the spy below counts only later changes.
        model.setStateAndMotionPhase(PanelState::Expanded, IslandMotionPhase::Expanded);
        NotchPanelPresentation presentation;
        presentation.setModel(&model);
        QCOMPARE(presentation.state(), QStringLiteral("expanded"));
        QSignalSpy mode(&presentation, &NotchPanelPresentation::modeChanged);
        model.setStateAndMotionPhase(PanelState::Dismissing, IslandMotionPhase::Contract);
        // Still 0, because the event loop has not run since the change. QTRY_COMPARE below runs it
        // and lets the postponed update through.
        QCOMPARE(mode.count(), 0);
        QTRY_COMPARE(mode.count(), 1);
        QCOMPARE(presentation.state(), QStringLiteral("dismissing"));
        QCOMPARE(presentation.motionPhase(), QStringLiteral("contract"));
        QVERIFY(presentation.values().isExpandedIslandDismissing);

        model.setStateAndMotionPhase(PanelState::Collapsed, IslandMotionPhase::Seed);
        // The model change has already scheduled an update for the end of the turn. recompute()
        // does the work now, and the processEvents() below gives the scheduled one its chance to
        // run. The count must end at 2, not 3, so it may not signal the same change again.
        presentation.recompute();
        QCOMPARE(presentation.state(), QStringLiteral("collapsed"));
        QCoreApplication::processEvents();
        QCOMPARE(mode.count(), 2);
    }

    // The first case has both the state and the phase expanded. Each of the others changes just
    // one of them, which shows that neither is enough alone.
    void settledOnlyWhenStateAndPhaseAreExpanded()
    {
        QVERIFY(NotchPanelPresentationValues::make(inputs(PanelState::Expanded, IslandMotionPhase::Expanded, 1, true))
                    .isPanelSettled);
        QVERIFY(!NotchPanelPresentationValues::make(inputs(PanelState::Expanding, IslandMotionPhase::Expanded, 1, true))
                     .isPanelSettled);
        QVERIFY(!NotchPanelPresentationValues::make(inputs(PanelState::Expanded, IslandMotionPhase::Settle, 1, true))
                     .isPanelSettled);
    }

    // The metrics are changed in place, so nothing but the inset differs between the two results.
    // An inset of exactly 4 still gets the stronger 1.12, and 4.5 is already past the limit and
    // gets 1.0.
    void atmosphereMultiplierFollowsTheTopInset()
    {
        auto in = inputs(PanelState::Expanded, IslandMotionPhase::Expanded, 1, false);
        in.metrics.externalTopInset = 4;
        QCOMPARE(NotchPanelPresentationValues::make(in).shellAtmosphereOpacityMultiplier, 1.12);
        in.metrics.externalTopInset = 4.5;
        QCOMPARE(NotchPanelPresentationValues::make(in).shellAtmosphereOpacityMultiplier, 1.0);
        // The canvas moves down by the inset only while the island is open or closing.
        QCOMPARE(NotchPanelPresentationValues::make(in).canvasTopInset, 4.5);
        // Only the state changes here. The inset is still 4.5, yet a growing island reports 0.
        in.state = PanelState::Expanding;
        QCOMPARE(NotchPanelPresentationValues::make(in).canvasTopInset, 0.0);
    }

    // The reminder draws its own pill, so shadow, rim, sheen, top fill and glow are all off. The
    // pill size must still be filled in, because the shell has no other size to morph to.
    void reminderShellHasNoChrome()
    {
        const auto s = shell(PanelState::TaskReminder, IslandMotionPhase::Expanded, 1, false);
        QVERIFY(s.isTaskReminderShell);
        QCOMPARE(s.shellShadowOpacity, 0.0);
        QVERIFY(!s.drawsCompressionShadow);
        QVERIFY(!s.drawsJewelRim);
        QVERIFY(!s.drawsBloomSheen);
        QCOMPARE(s.topEdgeFill, NotchIslandShellValues::TopEdgeFill::None);
        QCOMPARE(s.teaserGlowOpacity, 0.0);
        QVERIFY(!s.compositingEnabled);
        QVERIFY(!s.morphCompactPillShellSize.isEmpty());
    }

    // The success pill is not a reminder shell, and so it keeps a shadow and a rim at full
    // strength. It is told apart by its state, since both tests use the same phase, progress and
    // screen.
    void successPillWithoutNotchIsAPlainCapsule()
    {
        const auto s = shell(PanelState::QuickTaskSuccess, IslandMotionPhase::Expanded, 1, false);
        QVERIFY(!s.isTaskReminderShell);
        QCOMPARE(s.shellShadowOpacity, 0.34);
        QCOMPARE(s.shellShadowRadius, 14.0);
        QCOMPARE(s.shellShadowY, 8.0);
        QVERIFY(s.drawsJewelRim);
        QCOMPARE(s.jewelRimStrength, 1.0);
    }

    void notchedScreensShowNoRimAtmosphereOrTopFill()
    {
        // The phase and progress stay the same for the three states, so it is the notch that turns
        // the rim and the top fill off, not the moment of the motion.
        for (PanelState state : {PanelState::Expanded, PanelState::Dismissing, PanelState::Expanding}) {
            const auto s = shell(state, IslandMotionPhase::Expanded, 1, true);
            QVERIFY(!s.drawsJewelRim);
            QCOMPARE(s.topEdgeFill, NotchIslandShellValues::TopEdgeFill::None);
        }
    }

    void growingWithoutNotchIsOpaqueAndFlat()
    {
        const auto s = shell(PanelState::Expanding, IslandMotionPhase::Bloom, 0.5, false);
        QVERIFY(s.usesExternalLaunchFill);
        QCOMPARE(s.shellShadowOpacity, 0.0);
        QVERIFY(!s.compositingEnabled);
        // During the launch the fill at the top edge is 12 high, against the 3 of the seal that an
        // open or closing island draws.
        QCOMPARE(s.topEdgeFill, NotchIslandShellValues::TopEdgeFill::LaunchFlush);
        QCOMPARE(s.topEdgeFillHeight, 12.0);
    }

    // Of the two states before an opening, the glow alone casts no shadow. Teasing casts one that
    // is weaker and tighter than the pill's: 0.28, 10 and 4 against 0.34, 14 and 8.
    void teaserShadows()
    {
        QCOMPARE(shell(PanelState::ApproachGlow, IslandMotionPhase::Seed, 0, false).shellShadowOpacity, 0.0);
        const auto teasing = shell(PanelState::Teasing, IslandMotionPhase::Seed, 0, false);
        QCOMPARE(teasing.shellShadowOpacity, 0.28);
        QCOMPARE(teasing.shellShadowRadius, 10.0);
        QCOMPARE(teasing.shellShadowY, 4.0);
    }

    void dismissalKeepsItsChromeAndShrinksItsShadow()
    {
        // Progress runs from 1 down to 0 while closing, so 0.97 is just after the start. The
        // chrome must still look the same as on the open island, or it would jump on the first
        // closing frame.
        const auto early = shell(PanelState::Dismissing, IslandMotionPhase::Contract, 0.97, false);
        QVERIFY(early.continuityChromeHoldsExpanded);
        QCOMPARE(early.shellShadowOpacity, 0.45);
        QCOMPARE(early.jewelRimStrength, 1.0);
        QCOMPARE(early.continuityAccentChromeOpacity, 1.0);
        QCOMPARE(early.topEdgeFill, NotchIslandShellValues::TopEdgeFill::SettledSeal);
        QCOMPARE(early.topEdgeFillHeight, 3.0);
        QVERIFY(early.compressionShadowOpacity > 0);

        const auto mid = shell(PanelState::Dismissing, IslandMotionPhase::Contract, 0.4, false);
        // Checked as a range, because what matters is that the shadow is on its way from 0.45 to
        // 0. The rim does not shrink with it and is still at full strength.
        QVERIFY(mid.shellShadowOpacity > 0 && mid.shellShadowOpacity < 0.45);
        QCOMPARE(mid.jewelRimStrength, 1.0);
        QVERIFY(mid.compressionShadowOpacity > 0);
        QCOMPARE(shell(PanelState::Dismissing, IslandMotionPhase::Contract, 0, false).shellShadowOpacity, 0.0);
        // A top inset means the island sits below a fullscreen application's chrome: no seal.
        QCOMPARE(shell(PanelState::Expanded, IslandMotionPhase::Expanded, 1, false, 6).topEdgeFill,
                 NotchIslandShellValues::TopEdgeFill::None);
    }

    void sheenNeverShowsWithTheShippedProfiles()
    {
        // Uses a case in which a sheen would be most expected: a notched screen, a growing island,
        // halfway through the bloom. Neither the normal nor the Reduce Motion profile may draw it.
        for (bool reduce : {false, true}) {
            NotchIslandShellValues::Inputs in;
            in.metrics = metrics(true);
            in.state = PanelState::Expanding;
            in.motionPhase = IslandMotionPhase::Bloom;
            in.launchProgress = 0.5;
            in.motionProfile = IslandMotionProfile::make(reduce);
            QVERIFY(!NotchIslandShellValues::make(in).drawsBloomSheen);
        }
    }

    // The seed radius is first raised to at least 12 and then capped at half the seed height. In
    // the last row the cap is 20 / 2 = 10, which wins over the minimum of 12. In the first two it
    // is 16 and changes nothing.
    void silhouetteMaskStartsAtTheSeed_data()
    {
        QTest::addColumn<double>("seedRadius");
        QTest::addColumn<double>("seedHeight");
        QTest::addColumn<double>("bottomRadius");
        QTest::newRow("seed radius kept") << 15.0 << 32.0 << 15.0;
        QTest::newRow("raised to 12") << 8.0 << 32.0 << 12.0;
        QTest::newRow("capped at half the height") << 15.0 << 20.0 << 10.0;
    }
    void silhouetteMaskStartsAtTheSeed()
    {
        QFETCH(double, seedRadius);
        QFETCH(double, seedHeight);
        QFETCH(double, bottomRadius);
        IslandContinuityEffectValues::Inputs in;
        in.progress = 0;
        in.seedSize = {200, seedHeight};
        in.expandedSize = {580, 380};
        in.seedCornerRadius = seedRadius;
        in.expandedCornerRadius = 28;
        const auto v = IslandContinuityEffectValues::make(in);
        QCOMPARE(v.maskSize, in.seedSize);
        QCOMPARE(v.maskBottomCornerRadius, bottomRadius);
        // The mask is fully open at 0.94 already, so the rest of the launch is left for settling.
        // The seal at the top then spans the whole open width.
        in.progress = 0.94;
        const auto full = IslandContinuityEffectValues::make(in);
        QCOMPARE(full.maskSize, in.expandedSize);
        QCOMPARE(full.maskBottomCornerRadius, 28.0);
        QCOMPARE(full.topSealWidth, 580.0);
    }

    // The stretch lives between 0.94 and 1 and is zero at both ends, so it neither starts nor
    // stops with a jump. The peak is at the middle, (0.94 + 1) / 2 = 0.97.
    void settleStretchesOnlyAtTheEndOfALaunch()
    {
        IslandContinuityEffectValues::Inputs in;
        in.seedSize = {200, 32};
        in.expandedSize = {580, 380};
        in.isLaunching = true;
        in.settleOvershoot = 1.004;
        for (double p : {0.0, 0.5, 0.94, 1.0}) {
            in.progress = p;
            QCOMPARE(IslandContinuityEffectValues::make(in).settleScaleY, 1.0);
        }
        in.progress = 0.97;
        // A little under the full 1.004, which leaves room for rounding at the peak.
        QVERIFY(IslandContinuityEffectValues::make(in).settleScaleY > 1.0039);
        // An overshoot of 1.0, which is what Reduce Motion gives, leaves the height alone even at
        // the peak.
        in.settleOvershoot = 1.0;
        QCOMPARE(IslandContinuityEffectValues::make(in).settleScaleY, 1.0);
    }

    // With no width or no height there is no open size to measure the silhouette against. The
    // content then keeps its scale and opacity and gets no blur, even at a progress of 0.3, where
    // a valid size would change it.
    void degenerateOpenSizeLeavesTheContentAlone()
    {
        for (QSizeF expanded : {QSizeF(0, 380), QSizeF(580, 0)}) {
            QCOMPARE(IslandDismissContentMotion::contentScale(0.3, {200, 32}, expanded, false), 1.0);
            QCOMPARE(IslandDismissContentMotion::opacity(0.3, {200, 32}, expanded, false), 1.0);
            QCOMPARE(IslandDismissContentMotion::blurRadius(0.3, {200, 32}, expanded, false), 0.0);
        }
    }

    // At progress 1 the content is sharp, and at 0 it is blurred by 3 and fully transparent. The
    // last argument switches to Reduce Motion, which drops blur and scaling.
    void dismissContentFadesWithTheSilhouette()
    {
        const QSizeF seed(200, 32), open(580, 380);
        QCOMPARE(IslandDismissContentMotion::blurRadius(1, seed, open, false), 0.0);
        QCOMPARE(IslandDismissContentMotion::blurRadius(0, seed, open, false), 3.0);
        QCOMPARE(IslandDismissContentMotion::opacity(0, seed, open, false), 0.0);
        // With Reduce Motion only a fade, following the progress itself.
        QCOMPARE(IslandDismissContentMotion::blurRadius(0, seed, open, true), 0.0);
        QCOMPARE(IslandDismissContentMotion::contentScale(0.2, seed, open, true), 1.0);
        // The fade has not begun at 0.9, is halfway at 0.61 and is complete by 0.3, so the content
        // is gone well before the progress reaches 0.
        QCOMPARE(IslandDismissContentMotion::opacity(0.9, seed, open, true), 1.0);
        QCOMPARE(IslandDismissContentMotion::opacity(0.3, seed, open, true), 0.0);
        QCOMPARE(IslandDismissContentMotion::opacity(0.61, seed, open, true), 0.5);
    }

    // One cycle lasts 3 s, with a rise of 2 s and a fall of 1 s. At 2.5 s half of the fall is
    // done, which gives 0.5, and 5 s is 2 s into the second cycle, so it is a peak again.
    void teaserPulse_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("pulse");
        QTest::newRow("cycle start") << 0.0 << 0.0;
        QTest::newRow("peak") << 2.0 << 1.0;
        QTest::newRow("next cycle") << 3.0 << 0.0;
        QTest::newRow("later peak") << 5.0 << 1.0;
        QTest::newRow("half way down") << 2.5 << 0.5;
        // A time that is not a number gives the resting value, so NaN does not spread into the
        // widths and radii of the glow.
        QTest::newRow("not a time") << qQNaN() << 0.0;
    }
    void teaserPulse()
    {
        QFETCH(double, time);
        QFETCH(double, pulse);
        QCOMPARE(NotchTeaserGlowPulse::progress(time), pulse);
    }

    // The second argument is the pulse, 0 at rest and 1 at the peak. The outer line grows from 10
    // to 13 and the innermost checked here from 0.9 to 1.45, while the blur of the second layer
    // grows by 34 percent, from 4.4 to 5.896.
    void teaserGlowLayersBreathe()
    {
        const auto rest = TeaserNotchGlowLayers::make(1, 0);
        QCOMPARE(rest[0].lineWidth, 10.0);
        QCOMPARE(rest[1].blurRadius, 4.4);
        QCOMPARE(rest[4].lineWidth, 0.9);
        // The expected alpha is 0.4608. QColor stores its channels as 16-bit integers, so the
        // value comes back slightly rounded and needs this tolerance.
        QVERIFY(std::abs(rest[3].color.alphaF() - 0.72 * 0.64) < 1e-4);
        const auto peak = TeaserNotchGlowLayers::make(1, 1);
        QCOMPARE(peak[0].lineWidth, 13.0);
        QCOMPARE(peak[4].lineWidth, 1.45);
        QVERIFY(std::abs(peak[1].blurRadius - 4.4 * 1.34) < 1e-9);
    }

    void teaserOutline()
    {
        QCOMPARE(TeaserGlowShape::curveRadius(QRectF(0, 0, 180, 32), 20), 14.75);
        const QPainterPath path = TeaserGlowShape::path(QRectF(0, 0, 180, 32), 20);
        // The outline starts 12 above the rectangle, so the shape reaches beyond the bounds it was
        // given, and whatever draws it must allow for that.
        QCOMPARE(path.boundingRect().top(), -12.0);
        // Narrower than 5 pt: a single vertical line, no curve.
        QCOMPARE(TeaserGlowShape::curveRadius(QRectF(0, 0, 4, 32), 20), 0.0);
        // From 10 to 20 the frame grows by 8 and the band by 10, so the space around the band
        // shrinks from 6 to 4. The band must stay lower than its frame in both cases.
        QCOMPARE(IslandBloomSheenPath::frameHeight(10), 40.0);
        QCOMPARE(IslandBloomSheenPath::bandHeight(10), 34.0);
        QCOMPARE(IslandBloomSheenPath::frameHeight(20), 48.0);
        QCOMPARE(IslandBloomSheenPath::bandHeight(20), 44.0);
    }
};

// The tests compute values, paths and colours and draw nothing, so a core application is enough.
// It still provides the event loop that the end-of-turn update relies on.
QTEST_GUILESS_MAIN(TestIslandPresentationValues)
#include "tst_islandpresentationvalues.moc"
