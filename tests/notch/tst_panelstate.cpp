/*
 * Checks the decision rules that move the island between its panel states, without a window or a
 * timer. The predicates are run over the full list of states, and the transition policy is driven
 * by a table that gives a start state, a trigger and a context, plus either the expected
 * transition or none. Further checks cover the counter that makes older motion steps stale, and
 * the durations and curves of the normal and reduced motion profiles. No test leaves state behind
 * for another, so they can run singly or in any order.
 */
#include "features/notch/IslandMotionProfile.h"
#include "features/notch/MotionGeneration.h"
#include "features/notch/PanelMotionGuard.h"
#include "features/notch/PanelTransitionPolicy.h"

#include <QtTest>

using Guard = PanelMotionGuard;
using Trigger = PanelTransitionTrigger;
using Progress = PanelTransition::Progress;
using OptionalTransition = std::optional<PanelTransition>;

// Qt Test stores the cells of a data table as meta types, so these declarations let addColumn and
// QFETCH carry the three types. The macro has to stand at global scope, which is why it comes
// before the anonymous namespace.
Q_DECLARE_METATYPE(PanelTransitionContext)
Q_DECLARE_METATYPE(OptionalTransition)
Q_DECLARE_METATYPE(Trigger)

namespace {
// Builds a context from named departures, so a row states only what is unusual about it. For
// instance {{"visible", false}, {"screen", false}} changes two fields and leaves the rest at their
// defaults. If a key is given twice, the later value wins.
PanelTransitionContext context(std::initializer_list<std::pair<const char*, bool>> changes)
{
    // The rows rely on these defaults describing the ordinary case: window shown, on the active
    // desktop, screen available, generation current, not pinned, explicit reason. Changing a
    // default in the context type changes the meaning of the rows that don't name that field.
    PanelTransitionContext c;
    for (const auto& [name, value] : changes) {
        // Wrapping the name makes == compare the characters. Comparing two const char* values
        // would compare addresses.
        const QByteArray key(name);
        if (key == "visible")
            c.panelVisible = value;
        else if (key == "onActiveSpace")
            c.isOnActiveSpace = value;
        else if (key == "hover")
            c.reason = value ? PanelPresentationReason::Hover : PanelPresentationReason::Explicit;
        else if (key == "pinned")
            c.isPinnedOpen = value;
        else if (key == "screen")
            c.screenAvailable = value;
        else if (key == "current")
            c.generationCurrent = value;
        else if (key == "reminderPayload")
            c.hasReminderPayload = value;
        else
            qFatal("unknown context key %s", name);
    }
    return c;
}

// Shortens the expected results in the table. The arguments are passed on by position, so their
// order has to follow that of the fields; the last one becomes takesMotionGeneration. A phase of
// std::nullopt stands for a transition that names no phase.
PanelTransition to(PanelState state, std::optional<IslandMotionPhase> phase, Progress progress, bool generation)
{
    return PanelTransition{state, phase, progress, generation};
}

// Joins the names in list order, so a failed comparison prints readable states. An empty list
// gives an empty string.
QString stateList(const QList<PanelState>& states)
{
    QStringList names;
    for (PanelState s : states)
        names << PanelStates::name(s);
    return names.join(',');
}
} // namespace

// Qt Test runs the private slots as separate tests and finds the rows for a slot by the suffix
// _data, so transitions_data and transitions must be renamed together.
class PanelStateTest : public QObject {
    Q_OBJECT
private slots:
    // Each predicate, over every state, visible and hidden, on and off the active desktop.
    void guardPredicates()
    {
        // Each list gathers the states its predicate accepts, in the order of PanelStates::all.
        // The expected strings further down therefore fix that order too: reordering the states
        // breaks them even if no predicate has changed.
        QList<PanelState> frameAvailable, expandedOrVisible, teaserAllowedWhileShown, keepsFrame, passive;
        for (PanelState s : PanelStates::all) {
            if (Guard::activePanelFrameAvailable(true, s))
                frameAvailable << s;
            if (Guard::isExpandedOrVisible(true, s, true))
                expandedOrVisible << s;
            if (Guard::allowsPassiveTeaserTransition(true, s, true))
                teaserAllowedWhileShown << s;
            if (Guard::keepsExpandedOuterFrame(true, s))
                keepsFrame << s;
            if (Guard::isPassiveTeaserState(s))
                passive << s;

            // From here on come the rules that hold whatever the state is. A hidden window offers
            // no frame, and a window off the active desktop can't be interacted with; on the
            // active desktop, interaction depends on the frame alone.
            QVERIFY(!Guard::activePanelFrameAvailable(false, s));
            QVERIFY(!Guard::isVisibleForInteraction(true, s, false));
            QCOMPARE(Guard::isVisibleForInteraction(true, s, true), Guard::activePanelFrameAvailable(true, s));
            QVERIFY(!Guard::isExpandedOrVisible(false, s, true));
            QVERIFY(!Guard::isExpandedOrVisible(true, s, false));
            // A hover is redundant in exactly the states that count as expanded or visible. That
            // explains the table: a hover over Expanded is ignored, while one over Dismissing
            // presents again.
            QCOMPARE(Guard::shouldIgnoreRedundantHoverPresentation(true, s, true), Guard::isExpandedOrVisible(true, s, true));
            // When the window is hidden or on another desktop, the teaser is allowed from every
            // state. Only a window shown here makes the state matter, which is the case collected
            // in teaserAllowedWhileShown.
            QVERIFY(Guard::allowsPassiveTeaserTransition(false, s, true));
            QVERIFY(Guard::allowsPassiveTeaserTransition(true, s, false));
            QVERIFY(!Guard::keepsExpandedOuterFrame(false, s));
            // Off the active desktop everything but Collapsed is collapsed at once; Collapsed is
            // left out because there is nothing to undo. On the active desktop the answer is no
            // for every state.
            QCOMPARE(Guard::shouldHardCollapseForSpaceChange(s, false), s != PanelState::Collapsed);
            QVERIFY(!Guard::shouldHardCollapseForSpaceChange(s, true));
            // A presentation starts with Expanding even from Expanded, so presenting again replays
            // the growth.
            QCOMPARE(Guard::presentationState(s), PanelState::Expanding);
        }
        // Dismissing is in this list because the frame is still there while the island shrinks.
        // The teaser states and Collapsed are not.
        QCOMPARE(stateList(frameAvailable), QString("quickTaskSuccess,taskReminder,expanding,expanded,dismissing"));
        // A toggle during a dismissal presents again: dismissing is not "expanded or visible".
        QCOMPARE(stateList(expandedOrVisible), QString("quickTaskSuccess,taskReminder,expanding,expanded"));
        QCOMPARE(stateList(teaserAllowedWhileShown), QString("approachGlow,teasing"));
        // The pills have an available frame but don't keep the expanded outer one, so this list is
        // shorter than frameAvailable.
        QCOMPARE(stateList(keepsFrame), QString("expanding,expanded,dismissing"));
        QCOMPARE(stateList(passive), QString("approachGlow,teasing"));
        QVERIFY(PanelStates::isCompactTaskPill(PanelState::QuickTaskSuccess));
        QVERIFY(PanelStates::isCompactTaskPill(PanelState::TaskReminder));
        QVERIFY(!PanelStates::isCompactTaskPill(PanelState::Expanded));
    }

    void motionStepGuards()
    {
        // A step is applied only if its two generation numbers match, the window is shown and the
        // state is among those the step allows. The next three checks each spoil one of these
        // conditions, for example 5 against 4 for a step that has been overtaken.
        QVERIFY(Guard::canApplyMotionStep(4, 4, true, PanelState::Expanding, {PanelState::Expanding}));
        QVERIFY(!Guard::canApplyMotionStep(5, 4, true, PanelState::Expanding, {PanelState::Expanding}));
        QVERIFY(!Guard::canApplyMotionStep(4, 4, false, PanelState::Expanding, {PanelState::Expanding}));
        QVERIFY(!Guard::canApplyMotionStep(4, 4, true, PanelState::Expanded, {PanelState::Expanding}));
        // An empty set of allowed states permits nothing; it does not mean "any state".
        QVERIFY(!Guard::canApplyMotionStep(4, 4, true, PanelState::Expanding, {}));
        // The teardown runs whether or not the window is still shown.
        QVERIFY(Guard::shouldFinalizeDismissTeardown(2, 2, PanelState::Dismissing));
        // A newer generation, 3 against 2, means something else has started since, so finishing
        // the old teardown would collapse the new presentation.
        QVERIFY(!Guard::shouldFinalizeDismissTeardown(3, 2, PanelState::Dismissing));
        QVERIFY(!Guard::shouldFinalizeDismissTeardown(2, 2, PanelState::Expanding));
        // The reset needs all four conditions at once: the first flag false, Dismissing, the
        // fade-out phase and an opacity of zero. The checks after it change one condition at a
        // time.
        QVERIFY(Guard::canResetFrameAfterOrderOut(false, PanelState::Dismissing, IslandMotionPhase::FadeOut, 0.0));
        // There is no tolerance: even 1e-9 blocks the reset. NaN is here because its comparisons
        // are false, so a guard written as "refuse if opacity > 0" would let it through.
        for (double opacity : {1e-9, 0.5, 1.0, qQNaN()})
            QVERIFY(!Guard::canResetFrameAfterOrderOut(false, PanelState::Dismissing, IslandMotionPhase::FadeOut, opacity));
        QVERIFY(!Guard::canResetFrameAfterOrderOut(true, PanelState::Dismissing, IslandMotionPhase::FadeOut, 0.0));
        QVERIFY(!Guard::canResetFrameAfterOrderOut(false, PanelState::Dismissing, IslandMotionPhase::Contract, 0.0));
    }

    // The rows are grouped by trigger: teaser, presentation, growth, dismissal, teardown, pills,
    // desktop change and permission prompt. Within a group, neighbouring rows mostly differ in one
    // condition, so a failing row points at the rule that moved.
    void transitions_data()
    {
        QTest::addColumn<PanelState>("from");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<PanelTransitionContext>("context");
        QTest::addColumn<OptionalTransition>("expected");
        // An empty optional means that the policy ignores the trigger, which is different from a
        // transition that leads back to the same state.
        const OptionalTransition ignored;
        const auto teaser = to(PanelState::ApproachGlow, IslandMotionPhase::Seed, Progress::Zero, false);
        const auto present = to(PanelState::Expanding, IslandMotionPhase::Bloom, Progress::ZeroThenAnimateToOne, true);
        const auto shrink = to(PanelState::Dismissing, IslandMotionPhase::Contract, Progress::AnimateToZero, true);
        // Three ways to end in Collapsed. collapseNow leaves the progress alone and takes no
        // generation. pillDismissal hands the progress to the pill's own sequence and takes a
        // generation, which makes earlier steps stale. hardCollapse sets the seed phase and zero
        // progress and takes a generation as well.
        const auto collapseNow = to(PanelState::Collapsed, std::nullopt, Progress::Unchanged, false);
        const auto pillDismissal = to(PanelState::Collapsed, std::nullopt, Progress::SetByPillSequence, true);
        const auto hardCollapse = to(PanelState::Collapsed, IslandMotionPhase::Seed, Progress::Zero, true);

        QTest::newRow("teaser from collapsed") << PanelState::Collapsed << Trigger::ShowTeaser
                                               << context({{"visible", false}}) << OptionalTransition(teaser);
        QTest::newRow("teaser again while shown") << PanelState::ApproachGlow << Trigger::ShowTeaser << context({})
                                                  << OptionalTransition(teaser);
        QTest::newRow("teaser over the open island") << PanelState::Expanded << Trigger::ShowTeaser << context({})
                                                     << ignored;
        // Collapsed is not one of the states that allow a teaser while the window is shown, so
        // only the hidden window in the first row gets one.
        QTest::newRow("teaser over a shown collapsed window") << PanelState::Collapsed << Trigger::ShowTeaser
                                                              << context({}) << ignored;
        QTest::newRow("teaser without a screen") << PanelState::Collapsed << Trigger::ShowTeaser
                                                 << context({{"visible", false}, {"screen", false}}) << ignored;
        QTest::newRow("teaser fade ends") << PanelState::Teasing << Trigger::TeaserHideFinished << context({})
                                          << OptionalTransition(to(PanelState::Collapsed, IslandMotionPhase::Seed,
                                                                   Progress::Zero, false));
        // A fade that ends late must not hide a newer teaser: the state alone would still fit, so
        // the stale generation has to stop it.
        QTest::newRow("teaser fade superseded") << PanelState::ApproachGlow << Trigger::TeaserHideFinished
                                                << context({{"current", false}}) << ignored;
        QTest::newRow("teaser fade after a presentation") << PanelState::Expanding << Trigger::TeaserHideFinished
                                                          << context({}) << ignored;

        // A hover does not re-open what is already showing; the teaser and a dismissal do not count.
        QTest::newRow("hover over a pill") << PanelState::QuickTaskSuccess << Trigger::Present
                                           << context({{"hover", true}}) << ignored;
        QTest::newRow("hover while expanded") << PanelState::Expanded << Trigger::Present << context({{"hover", true}})
                                              << ignored;
        QTest::newRow("hover over the teaser") << PanelState::ApproachGlow << Trigger::Present
                                               << context({{"hover", true}}) << OptionalTransition(present);
        QTest::newRow("hover while dismissing") << PanelState::Dismissing << Trigger::Present
                                                << context({{"hover", true}}) << OptionalTransition(present);
        // Off the active desktop the pill doesn't count as visible, so the same hover that is
        // ignored here presents the island there.
        QTest::newRow("hover over a pill on another desktop") << PanelState::TaskReminder << Trigger::Present
                                                              << context({{"hover", true}, {"onActiveSpace", false}})
                                                              << OptionalTransition(present);
        QTest::newRow("explicit while expanded restarts") << PanelState::Expanded << Trigger::Present << context({})
                                                          << OptionalTransition(present);
        QTest::newRow("explicit replaces a pill") << PanelState::TaskReminder << Trigger::Present << context({})
                                                  << OptionalTransition(present);
        QTest::newRow("no screen to present on") << PanelState::Collapsed << Trigger::Present
                                                 << context({{"screen", false}}) << ignored;

        QTest::newRow("growth finishes") << PanelState::Expanding << Trigger::LaunchGrowthFinished << context({})
                                         << OptionalTransition(to(PanelState::Expanded, IslandMotionPhase::Expanded,
                                                                  Progress::One, false));
        QTest::newRow("stale growth finish") << PanelState::Expanding << Trigger::LaunchGrowthFinished
                                             << context({{"current", false}}) << ignored;
        // The generation is current and the window shown in this row, so the state alone has to
        // reject the finish. Otherwise an island that is shrinking would jump to Expanded.
        QTest::newRow("growth finish after a dismissal") << PanelState::Dismissing << Trigger::LaunchGrowthFinished
                                                         << context({}) << ignored;
        QTest::newRow("growth finish on a hidden window") << PanelState::Expanding << Trigger::LaunchGrowthFinished
                                                          << context({{"visible", false}}) << ignored;

        QTest::newRow("dismiss expanded") << PanelState::Expanded << Trigger::Dismiss << context({})
                                          << OptionalTransition(shrink);
        QTest::newRow("dismiss while expanding") << PanelState::Expanding << Trigger::Dismiss
                                                 << context({{"hover", true}}) << OptionalTransition(shrink);
        QTest::newRow("dismiss the teaser") << PanelState::Teasing << Trigger::Dismiss << context({})
                                            << OptionalTransition(shrink);
        // Pinning holds the island open against a hover exit only. The next row has the same pin
        // with an explicit reason and shrinks.
        QTest::newRow("hover exit of a pinned island") << PanelState::Expanded << Trigger::Dismiss
                                                       << context({{"hover", true}, {"pinned", true}}) << ignored;
        QTest::newRow("explicit dismissal of a pinned island") << PanelState::Expanded << Trigger::Dismiss
                                                               << context({{"pinned", true}})
                                                               << OptionalTransition(shrink);
        QTest::newRow("dismiss while dismissing") << PanelState::Dismissing << Trigger::Dismiss << context({})
                                                  << ignored;
        QTest::newRow("dismiss a hidden island") << PanelState::Expanded << Trigger::Dismiss
                                                 << context({{"visible", false}}) << OptionalTransition(collapseNow);
        // While shown, a second dismissal is ignored; hidden, it collapses at once. Visibility
        // therefore has to be looked at before the rule that ignores Dismissing, or a hidden
        // island would stay in that state.
        QTest::newRow("dismiss a hidden dismissal") << PanelState::Dismissing << Trigger::Dismiss
                                                    << context({{"visible", false}}) << OptionalTransition(collapseNow);
        QTest::newRow("dismiss collapsed") << PanelState::Collapsed << Trigger::Dismiss << context({})
                                           << OptionalTransition(collapseNow);
        QTest::newRow("dismiss a pill") << PanelState::TaskReminder << Trigger::Dismiss << context({})
                                        << OptionalTransition(pillDismissal);
        // Unlike the hidden island above, a hidden pill still leaves through the pill sequence,
        // because the pill rule applies whether or not the window is shown.
        QTest::newRow("dismiss a hidden pill") << PanelState::QuickTaskSuccess << Trigger::Dismiss
                                               << context({{"visible", false}}) << OptionalTransition(pillDismissal);
        QTest::newRow("hover exit of a pinned pill") << PanelState::QuickTaskSuccess << Trigger::Dismiss
                                                     << context({{"hover", true}, {"pinned", true}}) << ignored;

        // The window is already hidden in this row, so the teardown must not require visibility,
        // unlike the end of the growth.
        QTest::newRow("teardown") << PanelState::Dismissing << Trigger::DismissTeardown << context({{"visible", false}})
                                  << OptionalTransition(to(PanelState::Collapsed, IslandMotionPhase::Seed,
                                                           Progress::Zero, false));
        QTest::newRow("teardown after a new presentation") << PanelState::Expanding << Trigger::DismissTeardown
                                                           << context({}) << ignored;
        QTest::newRow("stale teardown") << PanelState::Dismissing << Trigger::DismissTeardown
                                        << context({{"current", false}}) << ignored;

        QTest::newRow("success pill over the island") << PanelState::Expanded << Trigger::ShowQuickTaskSuccess
                                                      << context({})
                                                      << OptionalTransition(to(PanelState::QuickTaskSuccess, std::nullopt,
                                                                               Progress::SetByPillSequence, true));
        QTest::newRow("reminder over the teaser") << PanelState::ApproachGlow << Trigger::PresentTaskReminder
                                                  << context({})
                                                  << OptionalTransition(to(PanelState::TaskReminder, std::nullopt,
                                                                           Progress::SetByPillSequence, true));
        // Reminders give way to the open island and to another pill, whereas the success pill
        // replaces the island.
        QTest::newRow("reminder never replaces the island") << PanelState::Expanded << Trigger::PresentTaskReminder
                                                            << context({}) << ignored;
        QTest::newRow("reminder never replaces a pill") << PanelState::QuickTaskSuccess << Trigger::PresentTaskReminder
                                                        << context({}) << ignored;
        // The end of the sequence takes no generation, in contrast to pillDismissal, which starts
        // it and does.
        QTest::newRow("pill timeout ends") << PanelState::QuickTaskSuccess << Trigger::CompactPillDismissed
                                           << context({})
                                           << OptionalTransition(to(PanelState::Collapsed, std::nullopt,
                                                                    Progress::SetByPillSequence, false));
        QTest::newRow("pill timeout after a presentation") << PanelState::Expanding << Trigger::CompactPillDismissed
                                                           << context({}) << ignored;

        QTest::newRow("left on another desktop") << PanelState::Expanded << Trigger::HardCollapseOffActiveSpace
                                                 << context({{"onActiveSpace", false}})
                                                 << OptionalTransition(hardCollapse);
        QTest::newRow("collapsed on another desktop") << PanelState::Collapsed << Trigger::HardCollapseOffActiveSpace
                                                      << context({{"onActiveSpace", false}}) << ignored;
        QTest::newRow("still on this desktop") << PanelState::Expanded << Trigger::HardCollapseOffActiveSpace
                                               << context({}) << ignored;

        QTest::newRow("permission prompt over a reminder") << PanelState::TaskReminder
                                                           << Trigger::DismissReminderForPermissionsFlow << context({})
                                                           << OptionalTransition(to(PanelState::Collapsed,
                                                                                    IslandMotionPhase::Seed,
                                                                                    Progress::Zero, false));
        QTest::newRow("permission prompt over a success pill") << PanelState::QuickTaskSuccess
                                                               << Trigger::DismissReminderForPermissionsFlow
                                                               << context({}) << OptionalTransition(collapseNow);
        QTest::newRow("permission prompt over the island") << PanelState::Expanded
                                                           << Trigger::DismissReminderForPermissionsFlow << context({})
                                                           << ignored;
        // The payload counts as well as the state: Dismissing is no reminder pill, yet a payload
        // that is still present gets the same reset as a real one.
        QTest::newRow("permission prompt with a stray reminder payload")
            << PanelState::Dismissing << Trigger::DismissReminderForPermissionsFlow
            << context({{"reminderPayload", true}})
            << OptionalTransition(to(PanelState::Collapsed, IslandMotionPhase::Seed, Progress::Zero, false));
    }
    void transitions()
    {
        QFETCH(PanelState, from);
        QFETCH(Trigger, trigger);
        // This local hides the helper function of the same name for the rest of the slot.
        QFETCH(PanelTransitionContext, context);
        QFETCH(OptionalTransition, expected);
        const OptionalTransition actual = PanelTransitionPolicy::transition(from, trigger, context);
        // This has to come first: QCOMPARE leaves the slot on a mismatch, so the dereferences of
        // actual below are reached only when both sides hold a value.
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(PanelStates::name(actual->to), PanelStates::name(expected->to));
            QCOMPARE(IslandMotionPhases::name(actual->phase), IslandMotionPhases::name(expected->phase));
            // Compared as int so that a failure prints the two values.
            QCOMPARE(int(actual->progress), int(expected->progress));
            QCOMPARE(actual->takesMotionGeneration, expected->takesMotionGeneration);
        }
    }

    // A dismissal request while dismissing is ignored: nothing leads from dismissing to dismissing.
    void dismissingNeverRestartsItself()
    {
        for (PanelState from : PanelStates::all) {
            // Walks the triggers by number, which needs consecutive enumerators with these two at
            // the ends. A trigger added outside that range would not be covered.
            for (int t = int(Trigger::ShowTeaser); t <= int(Trigger::DismissReminderForPermissionsFlow); ++t) {
                for (bool visible : {false, true}) {
                    PanelTransitionContext c;
                    c.panelVisible = visible;
                    const auto result = PanelTransitionPolicy::transition(from, Trigger(t), c);
                    // Only results that start from Dismissing are checked, since other states may
                    // lead there: Expanded with Dismiss does. An ignored trigger gives no result
                    // and passes.
                    if (from == PanelState::Dismissing && result)
                        QVERIFY(result->to != PanelState::Dismissing);
                }
            }
        }
    }

    // The counter starts at 0 and the first number handed out is 1, so 0 is never the number of a
    // started motion. Taking 2 makes 1 stale, and that is how later motions cancel the steps of
    // earlier ones.
    void generationsOnlyGrow()
    {
        MotionGeneration generation;
        QCOMPARE(generation.current(), qint64(0));
        const qint64 first = generation.next();
        const qint64 second = generation.next();
        QCOMPARE(first, qint64(1));
        QCOMPARE(second, qint64(2));
        QVERIFY(!generation.isCurrent(first));
        QVERIFY(generation.isCurrent(second));
    }

    void motionProfiles()
    {
        const IslandMotionProfile normal = IslandMotionProfile::make(false);
        // Reduced motion has no settle step: its duration is 0 and the overshoot scale is exactly
        // 1, so the size never passes its target. The remaining durations are shorter than the
        // normal ones.
        const IslandMotionProfile reduced = IslandMotionProfile::make(true);
        QCOMPARE(normal.openDuration, 0.38);
        QCOMPARE(normal.settleDuration, 0.14);
        QCOMPARE(normal.dismissDuration, 0.52);
        QCOMPARE(normal.contentRevealDelay, 0.09);
        QCOMPARE(normal.contentExitDuration, 0.10);
        QCOMPARE(normal.fadeOutDuration, 0.12);
        QCOMPARE(normal.settleOvershootScale, 1.004);
        QVERIFY(!normal.showsSheen && !normal.reduceMotion);
        QCOMPARE(reduced.openDuration, 0.22);
        QCOMPARE(reduced.settleDuration, 0.0);
        QCOMPARE(reduced.dismissDuration, 0.22);
        QCOMPARE(reduced.contentRevealDelay, 0.04);
        QCOMPARE(reduced.contentExitDuration, 0.06);
        QCOMPARE(reduced.fadeOutDuration, 0.04);
        QCOMPARE(reduced.settleOvershootScale, 1.0);
        QVERIFY(!reduced.showsSheen && reduced.reduceMotion);

        // Equal only when all nine fields are.
        QVERIFY(normal == IslandMotionProfile::make(false));
        // One change per field, so a field left out of operator== is caught. The last three assign
        // a value instead of adding to it, and work only because the normal profile holds
        // something else: 1.004, false and false. A new field needs an entry here.
        const QList<std::function<void(IslandMotionProfile&)>> changes{
            [](auto& p) { p.openDuration += 0.01; }, [](auto& p) { p.settleDuration += 0.01; },
            [](auto& p) { p.dismissDuration += 0.01; }, [](auto& p) { p.contentRevealDelay += 0.01; },
            [](auto& p) { p.contentExitDuration += 0.01; }, [](auto& p) { p.fadeOutDuration += 0.01; },
            [](auto& p) { p.settleOvershootScale = 1.0; }, [](auto& p) { p.showsSheen = true; },
            [](auto& p) { p.reduceMotion = true; }};
        for (const auto& change : changes) {
            // Each change starts from a fresh copy. If they piled up, the first difference would
            // hide a later field that the comparison forgets.
            IslandMotionProfile changed = normal;
            change(changed);
            QVERIFY(!(changed == normal));
        }

        // The normal growth spring gets 94 percent of the open duration, 0.38 * 0.94 = 0.3572,
        // while the dismissal spring below uses its 0.52 unscaled. Reduced motion swaps both
        // springs for plain easing over the full 0.22.
        QCOMPARE(normal.launchGrowthAnimation(), MotionCurve::springWith(0.38 * 0.94, 0.9, 0.08));
        QCOMPARE(reduced.launchGrowthAnimation(), MotionCurve::easeOut(0.22));
        QCOMPARE(normal.dismissGrowthAnimation(), MotionCurve::springWith(0.52, 0.92, 0.04));
        QCOMPARE(reduced.dismissGrowthAnimation(), MotionCurve::easeInOut(0.22));
    }
};

// Supplies main() with an application object. The class is declared in a .cpp file, so the moc
// output has to be included after it for Q_OBJECT to link.
QTEST_MAIN(PanelStateTest)
#include "tst_panelstate.moc"
